/*
 * Decides whether an action of a walk failed, by comparing what shows before it with what shows
 * after. An observer attached to the document counts its analysis notifications; balloon windows
 * are found by their class and read by having them print into a bitmap while a watcher collects
 * the text. before_action notes balloons and count, before_last_input renews only the count, and
 * check_action throws on a new balloon or on an analysis that left no loops. The calls belong in
 * that order, and the module must outlive the object, which keeps a reference to it.
 */
#include "app/walk_outcome.h"

#include "app/analysis_methods.h"
#include "app/analyzer_settings.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "host/message_class_guids.h"
#include "kymora/hostobjects/counted_object.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

#include <algorithm>
#include <stdexcept>

namespace app {

// The document's notifications that it analysed (HostMsgGUID_3A7D80F0, 52), counted.
class WalkOutcome::AnalysisCount final : public kymora::hostobjects::CountedObject<IObserver> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IObserver ? static_cast<IObserver*>(this) : nullptr;
        if (*object == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT OnAttached(ISubject* subject) override { return subject->Subscribe(this, analysed_, 0); }
    HRESULT OnEvent(ISubject*, ULONG id, ULONG, const void*) override
    {
        if (id == analysed_)
            ++count;
        return S_OK;
    }

    unsigned long count = 0;

private:
    const ULONG analysed_ = message_id(HostMsgGUID_3A7D80F0, 52);
};

namespace {

constexpr LONG OnlineModeId = 35;

// The texts a window draws as it prints itself, top to bottom and left to right, joined by
// spaces.
std::wstring printed_text(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen, since a fresh memory DC would give a monochrome one;
    // the minimum of 1 covers an empty client area.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max<int>(area.right, 1), std::max<int>(area.bottom, 1));
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    std::vector<standin::DrawnText> drawn;
    // The watcher writes to the local `drawn`, so it is taken away again right after the print.
    // SendMessageW returns only when the window has handled WM_PRINT, so the texts are collected
    // by then.
    standin::set_text_watcher([&](const standin::DrawnText& text) { drawn.push_back(text); });
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    standin::set_text_watcher({});
    // GDI does not delete a bitmap that a DC still has selected, so the previous one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // The sort is stable, so texts at the same spot keep the order they were drawn in.
    std::stable_sort(drawn.begin(), drawn.end(), [](const standin::DrawnText& a, const standin::DrawnText& b) {
        return a.box.top != b.box.top ? a.box.top < b.box.top : a.box.left < b.box.left;
    });
    std::wstring text;
    for (const standin::DrawnText& line : drawn)
        text += (text.empty() ? L"" : L" ") + line.text;
    return text;
}

std::wstring window_text(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // GetWindowTextW also writes a terminator, hence one more character; the resize then cuts the
    // text to what was copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// "TITLE: TEXT" of a balloon: its window holds the title, and its face shows the title first.
std::string balloon_words(HWND balloon, const std::wstring& painted)
{
    const std::wstring title = window_text(balloon);
    // With the title "Sample" and the painted text "Sample No selection", the title and the space
    // after it are removed, which gives "Sample: No selection".
    std::wstring text = painted;
    if (!title.empty() && text.starts_with(title))
        text.erase(0, title.size());
    while (!text.empty() && text.front() == L' ')
        text.erase(0, 1);
    return quoted_text(title) + (title.empty() || text.empty() ? "" : ": ") + quoted_text(text);
}

// The methods' line that starts so; empty without one.
std::string method_line(const std::vector<std::string>& methods, const std::string& start)
{
    for (const std::string& line : methods)
        if (line.starts_with(start))
            return line;
    return {};
}

}  // namespace

WalkOutcome::WalkOutcome(const ModuleDocument& module) : module_(module), count_(new AnalysisCount)
{
    count_->AddRef();
    // A constructor that throws runs no destructor, so the reference taken above is given back
    // here.
    if (FAILED(module.document()->QueryInterface(IID_ISubject, reinterpret_cast<void**>(document_.ReleaseAndGetAddressOf()))) ||
        FAILED(document_->Attach(count_))) {
        count_->Release();
        throw std::runtime_error("the module's document tells the host nothing of its analyses");
    }
}

WalkOutcome::~WalkOutcome()
{
    // Detaching comes before the release, while this object's own reference still keeps the
    // observer alive.
    document_->Detach(count_);
    count_->Release();
}

std::vector<WalkOutcome::Balloon> WalkOutcome::balloons()
{
    std::vector<HWND> windows;
    // A C callback cannot capture, so the vector travels through the LPARAM; returning TRUE keeps
    // the enumeration going.
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (std::wstring(name) == L"XPBalloonHelp" && IsWindowVisible(window) != FALSE)
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<Balloon> shown;
    for (const HWND window : windows)
        shown.push_back({window, printed_text(window)});
    return shown;
}

void WalkOutcome::before_action()
{
    shown_ = balloons();
    analyses_ = count_->count;
}

void WalkOutcome::before_last_input()
{
    // shown_ stays as before_action left it, so a balloon raised by an earlier key of the same
    // action still counts against it.
    analyses_ = count_->count;
}

void WalkOutcome::check_action() const
{
    for (const Balloon& balloon : balloons()) {
        const bool seen = std::any_of(shown_.begin(), shown_.end(), [&](const Balloon& before) {
            // A window that was already up counts as new once its text has changed.
            return before.window == balloon.window && before.text == balloon.text;
        });
        if (!seen)
            throw std::runtime_error("the pane says: " + balloon_words(balloon.window, balloon.text));
    }
    if (count_->count == analyses_)
        return;
    // Online, the loops come as the host samples.
    BSTR online = nullptr;
    settings_of(module_)->GetSettingText(SetupKind, OnlineModeId, &online);
    double value = 0;
    // A parameter that reads with S_OK shows that the analysis found a loop, so the action stands.
    if (take(online) == "true" || module_.loop_data()->GetScaledParameter(0, 1, &value) == S_OK)
        return;
    const std::vector<std::string> methods = analysis_methods(module_);
    // Joins those of the four lines that exist with "; ", so that the message says what the
    // analysis worked on.
    std::string where;
    for (const char* start : {"region:", "pressure:", "volume:", "end-diastole:"})
        if (const std::string line = method_line(methods, start); !line.empty())
            where += (where.empty() ? "" : "; ") + line;
    throw std::runtime_error("the analysis found no loops (" + where +
                             "): check the set-up's channels, their calibrations and the detector settings");
}

}  // namespace app
