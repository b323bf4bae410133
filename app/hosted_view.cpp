/*
 * Opens one view in a frame window and drives it as a host does: sizing, painting, firing
 * commands, clicking buttons and reading texts. The constructor builds the site, the view and its
 * window, joins the view to the document's notifications and only then shows and sizes it; the
 * destructor takes this apart. Methods that change or paint the view pump the message queue before
 * they return, so a caller meets the state after the posted messages have run.
 */
#include "app/hosted_view.h"

#include "app/command_enabler.h"
#include "host/message_class_guids.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"

#include <stdexcept>

namespace app {

namespace {

template <class Interface>
ComPtr<Interface> query(IUnknown* object, REFIID iid)
{
    // A null object and a missing interface both give null, so callers need to test only the
    // result.
    ComPtr<Interface> result;
    if (object == nullptr ||
        FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()))))
        result = nullptr;
    return result;
}

}  // namespace

HostedView::HostedView(IDocViewClass& viewClass, const ModuleDocument& module, const std::wstring& documentName,
                       int width, int height, int dpi)
{
    // The view reads the screen's resolution as it lays itself out.
    standin::set_monitor_dpi(static_cast<UINT>(dpi));
    site_ = kymora::hostobjects::ViewSite::create(module.document(), documentName);
    IViewSite* site = site_.Get();
    if (FAILED(viewClass.CreateView(nullptr, site, view_.ReleaseAndGetAddressOf())) || !view_)
        throw std::runtime_error("the view class made no view");
    const ComPtr<IClientWindow> client = query<IClientWindow>(view_.Get(), IID_IClientWindow);
    // A call that succeeds but hands back no window is refused too, since the methods below work
    // on that window.
    if (!client || FAILED(client->Create(site_.Get(), &window_)) || window_ == nullptr)
        throw std::runtime_error("the view made no window");
    commands_ = query<IMOXCommandHandler>(view_.Get(), IID_IMOXCommandHandler);
    view_->Attach(nullptr);
    view_->Activate();
    // The view hears what the document tells its views, as the host attaches each view it opens.
    document_ = query<ISubject>(module.document(), IID_ISubject);
    observer_ = query<IObserver>(view_.Get(), IID_IObserver);
    if (!document_ || !observer_ || FAILED(document_->Attach(observer_.Get())))
        throw std::runtime_error("the view cannot hear the document's notifications");
    // A plain pointer that the destructor uses again, so the module's document must outlive this
    // view.
    host_ = &module.host_document();
    const ULONG selectionChanged = message_id(HostMsgGUID_3A7D80F0, 0);
    // The listener holds its own reference to the observer, so the host document keeps the
    // observer alive until the listener is replaced.
    host_->set_selection_listener(
        [observer = observer_, selectionChanged] { observer->OnEvent(nullptr, selectionChanged, 0, nullptr); });

    // The frame shows before the view is laid out, so that the view lays out what it shows.
    ShowWindow(site_->window(), SW_SHOWNA);
    resize(width, height);
    ShowWindow(window_, SW_SHOWNA);
    standin::pump_messages();
}

void HostedView::resize(int width, int height) const
{
    // The frame's client area holds the view, which fills it.
    const HWND frame = site_->window();
    RECT outer{0, 0, width, height};
    // Widens the wanted client area by the frame's borders and caption. With borders of 8 and a
    // caption edge of 31 pixels, 800 × 600 becomes -8, -31, 808, 608, so the frame is made 816 ×
    // 639.
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_EXSTYLE)));
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The position is relative to the frame's client area, so 0, 0 with the full size fills it
    // exactly.
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    standin::pump_messages();
}

HostedView::~HostedView()
{
    // The sources of events go first: once the listener and the attachment are gone, neither
    // reaches a view that is closing.
    if (host_ != nullptr) host_->set_selection_listener({});
    if (document_ && observer_) document_->Detach(observer_.Get());
    observer_ = nullptr;
    document_ = nullptr;
    // The view is closed while its site still exists; the references are let go afterwards.
    if (view_) view_->Close();
    commands_ = nullptr;
    view_ = nullptr;
    site_ = nullptr;
    standin::pump_messages();
    // Goes back to 96, the usual resolution, whatever was set before this view was made.
    standin::set_monitor_dpi(96);
}

standin::Image HostedView::paint() const
{
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN takes in the controls, so
    // the image shows the present state.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();
    return standin::window_image(window_);
}

bool HostedView::fire(ULONG command) const
{
    // Only S_OK counts as taken; S_FALSE is a success code but means here that the command was not
    // handled.
    const bool taken = commands_ && commands_->FireCommand(command) == S_OK;
    standin::pump_messages();
    return taken;
}

std::vector<std::wstring> HostedView::warnings() const
{
    std::vector<std::wstring> found;
    // The callback must be a plain function, so it captures nothing and receives the list through
    // its LPARAM. It returns TRUE in both branches, because FALSE would end the search. Children
    // of children are visited too.
    EnumChildWindows(
        window_,
        [](HWND child, LPARAM data) -> BOOL {
            // A longer class name is cut to 15 characters, which cannot make it equal to "Static".
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            const int length = GetWindowTextLengthW(child);
            if (std::wstring(name) != L"Static" || length == 0 || IsWindowVisible(child) == FALSE ||
                (GetWindowLongPtrW(child, GWL_STYLE) & SS_NOTIFY) == 0)
                return TRUE;
            // One character more makes room for the closing null; the resize then cuts the text to
            // what was copied.
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), length + 1)));
            reinterpret_cast<std::vector<std::wstring>*>(data)->push_back(text);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

SIZE HostedView::minimum_size() const
{
    constexpr ULONG MinimumSizeQuery = 0x80080002;
    SIZE size{0, 0};
    // The view writes its answer into `size`, which stays 0 × 0 if the view leaves it alone.
    observer_->OnEvent(nullptr, MinimumSizeQuery, 0, &size);
    return size;
}

std::wstring HostedView::control_text(int id) const
{
    const HWND control = GetDlgItem(window_, id);
    if (control == nullptr) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool HostedView::click(int id) const
{
    const HWND button = GetDlgItem(window_, id);
    // BM_CLICK would also work on a hidden button, so what a user could not click is turned away
    // here.
    if (button == nullptr || IsWindowVisible(button) == FALSE || IsWindowEnabled(button) == FALSE) return false;
    SendMessageW(button, BM_CLICK, 0, 0);
    standin::pump_messages();
    return true;
}

bool HostedView::enabled(ULONG command) const
{
    CommandEnabler enabler(command);
    // The call must succeed and the enabler must have been switched on; either alone is not
    // enough.
    return commands_ && commands_->QueryCommandEnable(command, &enabler) == S_OK && enabler.enabled();
}

}  // namespace app
