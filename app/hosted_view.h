#pragma once

// One view of the module's document as the host opens it in its document window: the view
// class's doc view made on a view site, its window created in the site's frame and laid out
// at a size and resolution, attached to the document's notifications, reached through the
// host's commands. While it is open, the host tells it of each change of the document's
// selection, as (HostMsgGUID_3A7D80F0, 0).

#include "app/module_document.h"
#include "host/command_interfaces.h"
#include "host/observer_interfaces.h"
#include "host/view_interfaces.h"
#include "kymora/hostobjects/view_site.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/standin_image.h"

#include <string>
#include <vector>

namespace app {

// Host commands the view answers, as the host's menus fire them, and the ids under which the
// host asks the view's enablers of them.
inline constexpr ULONG CopyCommand = 0x80010008;
inline constexpr ULONG PrintCommand = 0x8001000B;
inline constexpr ULONG CopyEnabler = 0x80170004;
inline constexpr ULONG PrintEnabler = 0x80170000;

class HostedView {
public:
    // The view of `viewClass` over the module's document, its window `width` × `height` pixels
    // at `dpi` (the screen's resolution while it lives). `documentName` is what the host calls
    // the document. std::runtime_error when the class makes no view or its window cannot be made.
    HostedView(IDocViewClass& viewClass, const ModuleDocument& module, const std::wstring& documentName,
               int width, int height, int dpi);
    HostedView(const HostedView&) = delete;
    HostedView& operator=(const HostedView&) = delete;
    // Detaches and closes the view and lets go of it, its site and the screen's resolution.
    ~HostedView();

    // The view's window `width` × `height` pixels, as the host sizes its frame.
    void resize(int width, int height) const;
    // The window painted as the screen would show it.
    standin::Image paint() const;
    // Fires a host command at the view; false when it does not take it.
    bool fire(ULONG command) const;
    // Whether the view's enabler of the command enables it; false when it has none.
    bool enabled(ULONG command) const;
    // The texts of the warning icons the view shows: its visible static controls that notify
    // their parent of clicks (SS_NOTIFY) and carry a name, as a reader of the screen finds them.
    std::vector<std::wstring> warnings() const;
    // The smallest size the view may be given, as its answer to the host's size query
    // (0x80080002); 0 × 0 when it does not answer.
    SIZE minimum_size() const;
    // The text of the view's child control `id`; empty without one.
    std::wstring control_text(int id) const;
    // A click on the view's button `id`, as a user gives it; false when the button is not
    // there, hidden or disabled.
    bool click(int id) const;
    HWND window() const { return window_; }

private:
    ComPtr<kymora::hostobjects::ViewSite> site_;
    ComPtr<IDocView2> view_;
    ComPtr<IMOXCommandHandler> commands_;
    // The document's subject and the view's observer, attached while the view lives.
    ComPtr<ISubject> document_;
    ComPtr<IObserver> observer_;
    kymora::hostobjects::HostDocument* host_ = nullptr;
    HWND window_ = nullptr;
};

}  // namespace app
