#pragma once

#include "host/framework_interfaces.h"
#include "host/view_context_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/process_object.h"
#include "platform/com/unknown.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kymora::hostobjects {

// The application's settings, by path; the object lives as long as its application.
class KYMORA_HOSTOBJECTS_API ApplicationOptions final : public IMOXOptions {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetBoolOption(const wchar_t* path, VARIANT_BOOL* value) override;

    void set_option(const std::wstring& path, bool value);

private:
    mutable std::mutex mutex_;
    // The host samples without a recording/monitoring mode (its sampler has no such command).
    std::map<std::wstring, bool> options_{{L"vsk\\application\\visible", true},
                                          {L"vsk\\application\\nomonitormode", true}};
};

// The host application object (CLSID_MOXApplication, IMOXApplication): the host object the
// module's entry is called with, and what the module asks for when it attaches. The
// command-line host shows nothing: it wants no pre-release notice, has no main window unless a
// test sets one, speaks English (United States, 0x0409) unless a test sets another language,
// and writes message boxes and help requests to standard error and keeps them, a message box
// answering IDOK. Its settings say the application is visible unless a test sets otherwise.
// Its message loop (pump) offers each message to the registered filters, the latest first, and
// runs the idle handlers once its queue has emptied.
// The application's colour scheme: every document's graphs show the application's display
// settings (graph_display.h).
class KYMORA_HOSTOBJECTS_API ApplicationColourScheme final
    : public ProcessObject<IHostColourScheme, IID_IHostColourScheme> {
public:
    HRESULT GetDisplayValue(IUnknown* document, ULONG code, ULONG* value) override;
};

// IHostColourScheme is answered by its colour scheme.
class KYMORA_HOSTOBJECTS_API ApplicationObject final : public IMOXApplication {
public:
    static constexpr LONG IdOk = 1;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetVersionDisplay(LONG* wanted, LONG* reserved) override;
    HRESULT ShowVersionText(IVSKString* text) override;
    HRESULT GetMainWindow(HWND* window) override;
    // Kept as "help: TOPIC (KEY)".
    HRESULT ShowHelp(IVSKString* topic, IVSKString* helpKey) override;
    // The process's print service.
    HRESULT GetPrintService(IMOXPrintService** service) override;
    HRESULT GetLanguage(WORD* language) override;
    HRESULT GetOptions(IMOXOptions** options) override;
    HRESULT ShowMessageBox(HWND parent, IVSKString* text, IVSKString* caption, ULONG style,
                           LONG* button) override;
    HRESULT AddMessageFilter(WTL::CMessageFilter* filter) override;
    HRESULT RemoveMessageFilter(WTL::CMessageFilter* filter) override;
    HRESULT AddIdleHandler(WTL::CIdleHandler* handler) override;
    HRESULT RemoveIdleHandler(WTL::CIdleHandler* handler) override;

    // One turn of the host's message loop: every message of the calling thread waiting now
    // (paint messages included) that no filter takes is translated and dispatched, then the
    // idle handlers run. Answers the messages taken.
    int pump();
    std::size_t message_filter_count() const;
    std::size_t idle_handler_count() const;

    // "caption: text" of each message box, version text and help request, in order.
    std::vector<std::wstring> shown() const;
    void set_main_window(HWND window);
    void set_language(WORD language);
    ApplicationOptions& options() { return options_; }

private:
    void show(const std::wstring& line);

    mutable std::mutex mutex_;
    std::vector<std::wstring> shown_;
    std::vector<WTL::CMessageFilter*> filters_;
    std::vector<WTL::CIdleHandler*> idle_handlers_;
    HWND main_window_ = nullptr;
    WORD language_ = 0x0409;
    ApplicationOptions options_;
    ApplicationColourScheme colour_scheme_;
};

KYMORA_HOSTOBJECTS_API ApplicationObject* application_object();

}  // namespace kymora::hostobjects
