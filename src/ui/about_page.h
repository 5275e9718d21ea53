// The "About" page (dialog 100): the product with its version and build
// date, the interface's and the core's versions, the homepage and support
// links (HyperLink), and two notices.
#pragma once

#include <string>
#include <utility>

#include "ui/hyper_link.h"
#include "ui/page.h"
#include "ui/resource_ids.h"

// The addresses of the two links and what opens them. The program's come
// from the build (TRIMLET_HOMEPAGE_ADDRESS, TRIMLET_SUPPORT_ADDRESS).
struct AboutLinks {
  std::wstring homepage;  // opened as it is
  std::wstring support;   // an e-mail address, opened as "mailto:" + it
  LinkOpener open = &OpenLinkWithShell;

  static AboutLinks Program();
};

class AboutPage : public Page {
 public:
  AboutPage(ResourceTextPool* texts, AboutLinks links)
      : Page(IDD_ABOUT_PAGE, texts),
        links_(std::move(links)),
        homepage_(links_.open),
        support_(links_.open) {}

  HyperLink& Homepage() { return homepage_; }
  // The side of the program's icon shown: 32 pixels at 96 DPI, scaled to
  // the page's DPI (at the start and on PM_DPI_CHANGED).
  int IconSize() const { return icon_size_; }
  HyperLink& Support() { return support_; }
  // The version text, as the page shows it.
  static std::wstring VersionText(ResourceTextPool& texts);

 protected:
  bool OnInitDialog() override;
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnDestroy() override;

 private:
  void ShowIcon(int dpi);

  AboutLinks links_;
  HICON icon_ = nullptr;
  int icon_size_ = 0;
  HyperLink homepage_;
  HyperLink support_;
};
