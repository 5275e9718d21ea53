// A static control of a dialog turned into a link: its text drawn underlined
// in the browser's link colours (the visited colour once opened), a hand
// cursor and a tooltip with the target over the text, the focus rectangle,
// and the target opened by a click on the text or by Enter or Space while it
// has the focus.
//
//   link_.Attach(GetDlgItem(page, IDC_HOMEPAGE_LINK));
//   link_.Init();
//   link_.SetLabel(L"https://...");
//   link_.SetTarget(L"https://...");
//
// A static that draws a picture or a frame keeps its own drawing and only
// gets the link's behaviour. The colours are read at Init from the current
// user's "Anchor Color" and "Anchor Color Visited" values under
// Software\Microsoft\Internet Explorer\Settings, "red,green,blue" texts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ui/window/attached_control.h"

// Opens a link's target; false when it could not.
using LinkOpener = bool (*)(HWND owner, const wchar_t* target);
// The shell's verb "open", shown normally.
bool OpenLinkWithShell(HWND owner, const wchar_t* target);

struct LinkColors {
  COLORREF link;
  COLORREF visited;
};
// The colours that the registry gives, or the built-in blue and purple.
LinkColors ReadLinkColors();

class HyperLink : public AttachedControl {
 public:
  explicit HyperLink(LinkOpener open = &OpenLinkWithShell) : open_(open) {}
  ~HyperLink() override;

  // After a successful Attach: the style, cursor, fonts, tooltip and colours.
  void Init();
  void SetLabel(const std::wstring& label);
  void SetTarget(const std::wstring& target);
  // Opens the target; once it opened, the link shows in the visited colour.
  bool Activate();

  const std::wstring& Label() const;
  const std::wstring& Target() const;
  bool Visited() const { return visited_; }
  COLORREF TextColor() const;
  const LinkColors& Colors() const { return colors_; }
  HWND TipWindow() const { return tip_; }
  // Where the text lies, in the control's client coordinates.
  RECT LinkRect() const { return link_rect_; }

 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  MessageResult HandleMouse(UINT message, LPARAM lparam);
  void Paint(HDC dc);
  void CreateLinkFont();
  void ComputeLinkRect();
  void RegisterTip();
  bool InLink(LPARAM point) const;
  const std::wstring* ShownText() const;
  UINT Alignment() const;

  LinkOpener open_;
  std::optional<std::wstring> label_;
  std::optional<std::wstring> target_;
  HCURSOR cursor_ = nullptr;
  HFONT link_font_ = nullptr;
  HFONT normal_font_ = nullptr;
  bool own_link_font_ = false;
  LinkColors colors_ = {RGB(0, 0, 255), RGB(128, 0, 128)};
  RECT link_rect_ = {};
  HWND tip_ = nullptr;
  bool tip_registered_ = false;
  bool paint_label_ = true;
  bool visited_ = false;
};
