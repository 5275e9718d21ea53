// What a message handler answers: whether it handled the message, and the
// result for the window system. A handler that leaves a message passes it on
// down its chain: a derived class's handler to its base's, a dialog's to the
// reflection and then to the dialog manager, an attached control's to the
// control's previous window procedure.
#pragma once

#include <windows.h>

struct MessageResult {
  bool handled;
  LRESULT value;
};

inline constexpr MessageResult Handled(LRESULT value = 0) { return {true, value}; }
inline constexpr MessageResult NotHandled() { return {false, 0}; }
