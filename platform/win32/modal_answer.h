#pragma once

#include <vector>

#include "platform/win32/modal_loop.h"

namespace win32_detail {

// Runs a modal loop: pumps what waits, then answers with the test's handler, the next preset of
// the loop's kind, or `fallback`.
INT_PTR modal_answer(const standin::ModalLoop& loop, INT_PTR fallback);

// The modal dialogs the calling thread runs, innermost last; the message pump offers each
// message to the innermost one's keyboard interface first.
std::vector<HWND>& running_dialogs();

}  // namespace win32_detail
