// The link control.
#include "ui/hyper_link.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "ui/model/link_color.h"
#include "ui/window/dialog.h"

namespace {

const wchar_t kColorKey[] = L"Software\\Microsoft\\Internet Explorer\\Settings";
constexpr UINT_PTR kTipId = 1;

// One colour value, or nothing when it is missing, no string, too long or
// not in the red,green,blue form.
std::optional<LinkColor> ReadColorValue(HKEY key, const wchar_t* name) {
  wchar_t data[kLinkColorValueCharacters] = {};
  DWORD type = 0;
  DWORD bytes = sizeof data;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return LinkColorFromValue(type == REG_SZ || type == REG_EXPAND_SZ, data, bytes);
}

// The styles of a static that draws no text: an icon, a rectangle, a frame,
// an owner-drawn, bitmap or metafile control.
bool DrawsNoText(LONG style) {
  LONG kind = style & 0xFF;
  return (kind >= SS_ICON && kind <= SS_WHITEFRAME) ||
         (kind >= SS_OWNERDRAW && kind <= SS_ENHMETAFILE);
}

const std::wstring kNoText;

}  // namespace

bool OpenLinkWithShell(HWND owner, const wchar_t* target) {
  auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"open", target, nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

// NOTE: the key is opened for reading only: a user who may read but not
// write it still gets the colours.
LinkColors ReadLinkColors() {
  LinkColors colors = {kDefaultLinkColor, kDefaultVisitedColor};
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kColorKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return colors;
  }
  if (auto link = ReadColorValue(key, L"Anchor Color")) colors.link = *link;
  if (auto visited = ReadColorValue(key, L"Anchor Color Visited")) colors.visited = *visited;
  RegCloseKey(key);
  return colors;
}

HyperLink::~HyperLink() {
  if (tip_) DestroyWindow(tip_);
  if (own_link_font_ && link_font_) DeleteObject(link_font_);
}

void HyperLink::Init() {
  HWND window = Window();
  if (!window) return;
  wchar_t class_name[8] = {};
  GetClassNameW(window, class_name, 7);
  LONG style = GetWindowLongW(window, GWL_STYLE);
  if (_wcsicmp(class_name, L"static") == 0) {
    // Without it a static lets the mouse through to its parent.
    SetWindowLongW(window, GWL_STYLE, style | SS_NOTIFY);
    if (DrawsNoText(style)) paint_label_ = false;
  }
  cursor_ = LoadCursorW(nullptr, IDC_HAND);
  if (paint_label_) {
    normal_font_ = reinterpret_cast<HFONT>(SendMessageW(GetParent(window), WM_GETFONT, 0, 0));
    if (!normal_font_) normal_font_ = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    if (!link_font_) CreateLinkFont();
  }
  tip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, ModuleInstance(), nullptr);
  if (!label_) {
    int length = GetWindowTextLengthW(window);
    if (length > 0) {
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      text.resize(static_cast<size_t>(GetWindowTextW(window, &text[0], length + 1)));
      label_ = text;
    }
  }
  ComputeLinkRect();
  if (target_) {
    RegisterTip();
  } else if (label_) {
    SetTarget(*label_);
  }
  if (paint_label_) colors_ = ReadLinkColors();
}

void HyperLink::CreateLinkFont() {
  LOGFONTW description = {};
  if (!GetObjectW(normal_font_, sizeof description, &description)) return;
  description.lfUnderline = TRUE;
  link_font_ = CreateFontIndirectW(&description);
  own_link_font_ = link_font_ != nullptr;
}

void HyperLink::SetLabel(const std::wstring& label) {
  label_ = label;
  ComputeLinkRect();
  if (Window()) SetWindowTextW(Window(), label.c_str());
  // The tip covers where the text now lies.
  if (tip_registered_) RegisterTip();
}

void HyperLink::SetTarget(const std::wstring& target) {
  target_ = target;
  if (!label_) ComputeLinkRect();
  RegisterTip();
}

// NOTE: the tool is replaced, not added again: the tip shows the target set
// last.
void HyperLink::RegisterTip() {
  if (!tip_ || !target_) return;
  TTTOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = Window();
  tool.uId = kTipId;
  if (tip_registered_) SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip_, TTM_ACTIVATE, TRUE, 0);
  tool.rect = link_rect_;
  tool.hinst = ModuleInstance();
  tool.lpszText = const_cast<wchar_t*>(target_->c_str());
  tip_registered_ = SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}

bool HyperLink::Activate() {
  if (!target_ || !open_(Window(), target_->c_str())) return false;
  visited_ = true;
  if (Window()) RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return true;
}

const std::wstring& HyperLink::Label() const { return label_ ? *label_ : kNoText; }
const std::wstring& HyperLink::Target() const { return target_ ? *target_ : kNoText; }

COLORREF HyperLink::TextColor() const {
  if (Window() && !IsWindowEnabled(Window())) return GetSysColor(COLOR_GRAYTEXT);
  return visited_ ? colors_.visited : colors_.link;
}

const std::wstring* HyperLink::ShownText() const {
  if (label_) return &*label_;
  if (target_) return &*target_;
  return nullptr;
}

UINT HyperLink::Alignment() const {
  LONG kind = GetWindowLongW(Window(), GWL_STYLE) & SS_TYPEMASK;
  if (kind == SS_CENTER) return DT_CENTER;
  if (kind == SS_RIGHT) return DT_RIGHT;
  return DT_LEFT;
}

// The text measured with the link font where the control's alignment puts
// it; the whole client area when the control draws no text of ours.
void HyperLink::ComputeLinkRect() {
  HWND window = Window();
  if (!window) return;
  RECT client;
  GetClientRect(window, &client);
  if (!paint_label_) {
    link_rect_ = client;
    return;
  }
  const std::wstring* text = ShownText();
  if (!text) return;
  RECT measured = client;
  HDC dc = GetDC(window);
  HGDIOBJ previous = SelectObject(dc, link_font_ ? link_font_ : normal_font_);
  UINT alignment = Alignment();
  DrawTextW(dc, text->c_str(), static_cast<int>(text->size()), &measured,
            DT_CALCRECT | DT_WORDBREAK | alignment);
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  int free_width = client.right - measured.right;
  int shift = alignment == DT_CENTER ? free_width / 2 : alignment == DT_RIGHT ? free_width : 0;
  OffsetRect(&measured, shift, 0);
  link_rect_ = measured;
}

void HyperLink::Paint(HDC dc) {
  HWND window = Window();
  RECT client;
  GetClientRect(window, &client);
  // The page's background (the themed tab texture) behind the text.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
      GetParent(window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
      reinterpret_cast<LPARAM>(window)));
  if (brush) FillRect(dc, &client, brush);
  SetBkMode(dc, TRANSPARENT);
  COLORREF previous_color = SetTextColor(dc, TextColor());
  HGDIOBJ previous_font = SelectObject(dc, link_font_ ? link_font_ : normal_font_);
  if (const std::wstring* text = ShownText()) {
    RECT rect = link_rect_;
    DrawTextW(dc, text->c_str(), static_cast<int>(text->size()), &rect,
              DT_WORDBREAK | Alignment());
  }
  if (GetFocus() == window) DrawFocusRect(dc, &link_rect_);
  SetTextColor(dc, previous_color);
  SelectObject(dc, previous_font);
}

bool HyperLink::InLink(LPARAM point) const {
  POINT at = {GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  return PtInRect(&link_rect_, at) != FALSE;
}

MessageResult HyperLink::HandleMouse(UINT message, LPARAM lparam) {
  HWND window = Window();
  if (tip_) {
    MSG record = {};
    record.hwnd = window;
    record.message = message;
    record.lParam = lparam;
    SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&record));
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (target_ && InLink(lparam)) {
        SetCursor(cursor_);
        return Handled(0);
      }
      return NotHandled();
    // NOTE: a second click soon after the first comes as a double click;
    // it presses the link all the same.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!InLink(lparam)) return NotHandled();
      SetFocus(window);
      SetCapture(window);
      return Handled(0);
    case WM_LBUTTONUP:
      if (GetCapture() != window) return NotHandled();
      ReleaseCapture();
      // A press that leaves the text before it is released opens nothing.
      if (InLink(lparam)) Activate();
      return Handled(0);
    default:
      return NotHandled();
  }
}

MessageResult HyperLink::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return HandleMouse(message, lparam);
  switch (message) {
    case WM_ERASEBKGND:
      return paint_label_ ? Handled(1) : NotHandled();
    case WM_PAINT: {
      if (!paint_label_) return NotHandled();
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      Paint(dc);
      EndPaint(window, &paint);
      return Handled(0);
    }
    case WM_PRINTCLIENT:
      if (!paint_label_) return NotHandled();
      Paint(reinterpret_cast<HDC>(wparam));
      return Handled(0);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (paint_label_) InvalidateRect(window, nullptr, TRUE);
      return NotHandled();
    case WM_ENABLE:
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return Handled(0);
    case WM_SETFONT:
      normal_font_ = reinterpret_cast<HFONT>(wparam);
      if (lparam) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return Handled(0);
    case WM_GETFONT:
      return Handled(reinterpret_cast<LRESULT>(normal_font_));
    case WM_GETDLGCODE: {
      // NOTE: Enter is asked for too: the dialog manager would take it as
      // its default button and the link would never see it.
      const MSG* key = reinterpret_cast<const MSG*>(lparam);
      if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
        return Handled(DLGC_WANTCHARS | DLGC_WANTMESSAGE);
      }
      return Handled(DLGC_WANTCHARS);
    }
    case WM_CHAR:
      if (wparam == VK_RETURN || wparam == VK_SPACE) Activate();
      return Handled(0);
    case WM_SETCURSOR: {
      POINT at;
      GetCursorPos(&at);
      ScreenToClient(window, &at);
      if (target_ && PtInRect(&link_rect_, at)) {
        SetCursor(cursor_);
        return Handled(TRUE);
      }
      return NotHandled();
    }
    case WM_UPDATEUISTATE:
      return Handled(0);
    case WM_DESTROY:
      if (tip_) DestroyWindow(tip_);
      tip_ = nullptr;
      tip_registered_ = false;
      return NotHandled();
    default:
      return NotHandled();
  }
}
