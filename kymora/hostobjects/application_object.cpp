/*
 * Plays the application that hosted objects call back into, without showing any window of its own.
 * Requests for help, version text or a message box end in show(), which records the line and
 * writes it to standard error. Callers register message filters and idle handlers, and pump()
 * drains the thread's message queue through them. The main window, language, registrations and
 * recorded lines are guarded by mutex_, which is released before a filter or handler is called.
 */
#include "kymora/hostobjects/application_object.h"

#include "kymora/hostobjects/print_service.h"
#include "kymora/hostobjects/graph_display.h"

#include "kymora/calc/calc_registry.h"
#include "kymora/utf8.h"
#include "platform/atl/message_filter.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kymora::hostobjects {

// The colour scheme is a member object that answers its own interface; the rest is this object.
// Success here takes no reference for the other two interfaces, and application_object() keeps its
// instance for the life of the process.
HRESULT ApplicationObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IHostColourScheme) return colour_scheme_.QueryInterface(iid, object);
    if (iid != IID_IUnknown && iid != IID_IMOXApplication) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IMOXApplication*>(this);
    return S_OK;
}

HRESULT ApplicationColourScheme::GetDisplayValue(IUnknown*, ULONG code, ULONG* value)
{
    if (value == nullptr) return E_POINTER;
    *value = 0;
    // An unknown code fails with E_INVALIDARG; the value was zeroed first, so the caller's old
    // content does not survive.
    return graph_display_value(code, *value) ? S_OK : E_INVALIDARG;
}

HRESULT ApplicationObject::GetVersionDisplay(LONG* wanted, LONG* reserved)
{
    if (wanted == nullptr || reserved == nullptr) return E_POINTER;
    *wanted = 0;
    *reserved = 0;
    return S_OK;
}

HRESULT ApplicationObject::ShowVersionText(IVSKString* text)
{
    show(calc::string_text(text));
    return S_OK;
}

HRESULT ApplicationObject::GetMainWindow(HWND* window)
{
    if (window == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    *window = main_window_;
    return S_OK;
}

HRESULT ApplicationObject::GetLanguage(WORD* language)
{
    if (language == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    *language = language_;
    return S_OK;
}

HRESULT ApplicationObject::GetOptions(IMOXOptions** options)
{
    // The options object is a member, so the pointer handed out is valid only as long as the
    // application object, and no reference is added.
    if (options == nullptr) return E_POINTER;
    *options = &options_;
    return S_OK;
}

HRESULT ApplicationOptions::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IMOXOptions) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IMOXOptions*>(this);
    return S_OK;
}

HRESULT ApplicationOptions::GetBoolOption(const wchar_t* path, VARIANT_BOOL* value)
{
    if (path == nullptr || value == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    const auto found = options_.find(path);
    *value = found != options_.end() && found->second ? VARIANT_TRUE : VARIANT_FALSE;
    // S_FALSE tells an option that was never set from one set to false; both read as
    // VARIANT_FALSE, and both pass a SUCCEEDED test.
    return found != options_.end() ? S_OK : S_FALSE;
}

void ApplicationOptions::set_option(const std::wstring& path, bool value)
{
    std::lock_guard lock(mutex_);
    options_[path] = value;
}

void ApplicationObject::set_main_window(HWND window)
{
    std::lock_guard lock(mutex_);
    main_window_ = window;
}

void ApplicationObject::set_language(WORD language)
{
    std::lock_guard lock(mutex_);
    language_ = language;
}

HRESULT ApplicationObject::ShowHelp(IVSKString* topic, IVSKString* helpKey)
{
    show(L"help: " + calc::string_text(topic) + L" (" + calc::string_text(helpKey) + L")");
    return S_OK;
}

HRESULT ApplicationObject::GetPrintService(IMOXPrintService** service)
{
    if (service == nullptr) return E_POINTER;
    *service = &print_service();
    return S_OK;
}

HRESULT ApplicationObject::ShowMessageBox(HWND, IVSKString* text, IVSKString* caption, ULONG,
                                          LONG* button)
{
    show(calc::string_text(caption) + L": " + calc::string_text(text));
    // Nobody is asked: the call returns at once and reports the OK button whatever buttons were
    // requested. A caller that doesn't want the answer may pass null.
    if (button != nullptr) *button = IdOk;
    return S_OK;
}

namespace {

// Stores the bare pointer without taking ownership, so an item must be removed before it is
// destroyed. Duplicates are kept: an item added twice is called twice and needs two removals. The
// caller holds the lock.
template <class Item>
HRESULT add_item(std::vector<Item*>& items, Item* item)
{
    if (item == nullptr) return E_INVALIDARG;
    items.push_back(item);
    return S_OK;
}

template <class Item>
HRESULT remove_item(std::vector<Item*>& items, Item* item)
{
    const auto found = std::find(items.begin(), items.end(), item);
    // Null is an argument error, as in add_item, while an item that is not registered gives the
    // success code S_FALSE, so removing twice is harmless.
    if (found == items.end()) return item == nullptr ? E_INVALIDARG : S_FALSE;
    items.erase(found);
    return S_OK;
}

template <class Item>
bool holds(const std::vector<Item*>& items, Item* item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

HRESULT ApplicationObject::AddMessageFilter(WTL::CMessageFilter* filter)
{
    std::lock_guard lock(mutex_);
    return add_item(filters_, filter);
}

HRESULT ApplicationObject::RemoveMessageFilter(WTL::CMessageFilter* filter)
{
    std::lock_guard lock(mutex_);
    return remove_item(filters_, filter);
}

HRESULT ApplicationObject::AddIdleHandler(WTL::CIdleHandler* handler)
{
    std::lock_guard lock(mutex_);
    return add_item(idle_handlers_, handler);
}

HRESULT ApplicationObject::RemoveIdleHandler(WTL::CIdleHandler* handler)
{
    std::lock_guard lock(mutex_);
    return remove_item(idle_handlers_, handler);
}

std::size_t ApplicationObject::message_filter_count() const
{
    std::lock_guard lock(mutex_);
    return filters_.size();
}

std::size_t ApplicationObject::idle_handler_count() const
{
    std::lock_guard lock(mutex_);
    return idle_handlers_.size();
}

// A filter or handler may remove itself, or another, while it runs: each is called only while
// it is still registered.
int ApplicationObject::pump()
{
    // Counts the messages taken off the queue, filtered ones included but not WM_QUIT: three
    // messages with one filtered return 3.
    int taken = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PM_REMOVE has already taken the quit message, so it is posted again for the loop
            // that owns the thread. The idle handlers below still run once.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ++taken;
        bool filtered = false;
        std::vector<WTL::CMessageFilter*> filters;
        {
            std::lock_guard lock(mutex_);
            // Works on a copy, because a filter may change the list while it is being walked. The
            // reversed order lets the filter added last see the message first; one added during
            // the walk waits for the next message.
            filters.assign(filters_.rbegin(), filters_.rend());
        }
        for (WTL::CMessageFilter* filter : filters) {
            {
                std::lock_guard lock(mutex_);
                if (!holds(filters_, filter)) continue;
            }
            if (filter->PreTranslateMessage(&message) != FALSE) {
                filtered = true;
                break;
            }
        }
        // A filter that returned nonzero has consumed the message, so it is neither translated nor
        // dispatched.
        if (filtered) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::vector<WTL::CIdleHandler*> handlers;
    {
        std::lock_guard lock(mutex_);
        // Idle handlers run in the order they were added, once for each call of pump(), even when
        // the queue was empty.
        handlers = idle_handlers_;
    }
    for (WTL::CIdleHandler* handler : handlers) {
        {
            std::lock_guard lock(mutex_);
            if (!holds(idle_handlers_, handler)) continue;
        }
        handler->OnIdle();
    }
    return taken;
}

std::vector<std::wstring> ApplicationObject::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

void ApplicationObject::show(const std::wstring& line)
{
    {
        // The lock covers only the list, not the write to standard error, so lines shown by
        // several threads may come out there in another order than in shown().
        std::lock_guard lock(mutex_);
        shown_.push_back(line);
    }
    // UTF-8 through the narrow stream, as every other message: a wide write would orient
    // standard error wide, and the C library then drops every narrow message after it.
    std::string text = "kymora: ";
    append_utf8(text, line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

ApplicationObject* application_object()
{
    // Made on the first call, which C++ keeps to one thread, and never deleted, so pointers that
    // hosted objects still hold at process exit do not dangle.
    static ApplicationObject* const application = new ApplicationObject;
    return application;
}

}  // namespace kymora::hostobjects
