#pragma once

// What the control tests share: GDI+ started as a host starts it, the test theme and the input
// state reset around each test, the host's language, and a parent window that records the
// notifications its children send it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "foundation/tests/fake_application.h"
#include "platform/win32/input.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/window.h"

namespace controls_test {

class ControlTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The host application answering the language a test sets, while it lives.
class HostApplication {
public:
    explicit HostApplication(WORD language);
    ~HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;
    FakeApplication& application() { return m_application; }

private:
    FakeApplication m_application;
};

struct Notification {
    UINT message;  // WM_NOTIFY or WM_COMMAND
    UINT code;
    HWND from;
};

// A top-level window that records WM_NOTIFY and WM_COMMAND; `answer` may reply to one.
class RecordingParent {
public:
    using Answer = std::function<std::optional<LRESULT>(UINT message, WPARAM, LPARAM)>;

    RecordingParent(int x, int y, int width, int height);
    ~RecordingParent();
    RecordingParent(const RecordingParent&) = delete;
    RecordingParent& operator=(const RecordingParent&) = delete;

    HWND window() const { return m_window; }
    void answer(Answer answer) { m_answer = std::move(answer); }
    // The codes recorded for `message`, in order.
    std::vector<UINT> codes(UINT message) const;
    int count(UINT message, UINT code) const;
    void clear() { m_log.clear(); }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    Answer m_answer;
    std::vector<Notification> m_log;
};

// A window's picture, and whether any pixel of `area` has `colour`.
standin::Image Picture(HWND window);
// The visible balloons of the process.
int Balloons();
bool Shows(const standin::Image& image, const RECT& area, COLORREF colour);

}  // namespace controls_test
