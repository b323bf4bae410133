#pragma once

// What a window hands the host's message loop: a filter that sees each message before it is
// translated and dispatched (answering TRUE when it took it), and an idle handler that runs
// when the queue is empty.

#include "platform/win32/messages.h"

namespace WTL {

class CMessageFilter {
public:
    virtual BOOL PreTranslateMessage(MSG* message) = 0;

protected:
    ~CMessageFilter() = default;
};

class CIdleHandler {
public:
    virtual BOOL OnIdle() = 0;

protected:
    ~CIdleHandler() = default;
};

}  // namespace WTL
