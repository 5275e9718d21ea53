// The program's dialog (dialog 101): the source path, the tab control with
// the pages, and Start, Stop and Exit.
//
// So far it shows the General and Media pages and closes through Exit or the
// window's close box; the source path, the job (Start, Stop, the Output
// page) and the About page come next.
#pragma once

#include <memory>

#include "ui/model/resource_text_pool.h"
#include "ui/page_host.h"
#include "ui/resource_ids.h"
#include "ui/window/dialog.h"

class MainDialog : public Dialog {
 public:
  MainDialog() : Dialog(IDD_MAIN) {}

  PageHost& Pages() { return pages_; }
  ResourceTextPool* Texts() { return texts_.get(); }

 protected:
  bool OnInitDialog() override;
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  MessageResult OnCommand(WORD id, WORD code, HWND control) override;
  void OnDestroy() override;

 private:
  void CentreOverOwner();
  void SetIcons();
  void AddPages();

  std::unique_ptr<ResourceTextPool> texts_;
  PageHost pages_;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
};
