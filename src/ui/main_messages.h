// The main dialog's own messages (the page messages are in
// page_messages.h).
#pragma once

#include <windows.h>

// Posted by the worker thread when its job has ended. wParam 0.
constexpr UINT MD_JOB_FINISHED = WM_USER + 4;
// Sent by the dialog to itself to close; wParam: the dialog's result.
constexpr UINT MD_END = WM_USER + 6;
