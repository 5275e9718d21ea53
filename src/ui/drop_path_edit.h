// The source path box as a target for files dropped from the shell: the
// first dropped file whose name can be read becomes the box's text (the
// others are ignored), unless the box already names it, in any letter case:
// dropping the same file again changes nothing and resets no page.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "ui/window/attached_control.h"

// The longest name taken, in characters.
constexpr size_t kDroppedPathCharacters = 259;

class DropPathEdit : public AttachedControl {
 protected:
  MessageResult HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void OnDrop(HWND box, HDROP drop);
};
