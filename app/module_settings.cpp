#include "app/module_settings.h"

#include "app/text_output.h"
#include "host/document_interfaces.h"

#include <stdexcept>

namespace app {

std::string take_text(BSTR text)
{
    std::string taken = text != nullptr ? utf8(text) : std::string();
    SysFreeString(text);
    return taken;
}

std::string said(const std::string& title, const std::string& text)
{
    if (title.empty() || text.empty()) return title + text;
    return title + ": " + text;
}

ComPtr<ITavrinSettings> module_settings(ICustomDocument2* document)
{
    ComPtr<ITavrinSettings> settings;
    if (document == nullptr ||
        FAILED(document->QueryInterface(IID_ITavrinSettings,
                                        reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf()))))
        throw std::runtime_error("the module's document has no settings interface");
    return settings;
}

void store_setting(ITavrinSettings& settings, const SettingChange& change)
{
    BSTR value = SysAllocString(change.value.c_str());
    BSTR title = nullptr;
    BSTR reason = nullptr;
    const HRESULT set = settings.SetSettingText(change.kind, change.id, value, &title, &reason);
    SysFreeString(value);
    const std::string why = said(take_text(title), take_text(reason));
    const std::string what = change.word + ": ";
    if (set == E_INVALIDARG)
        throw std::runtime_error(what + "kind " + std::to_string(change.kind) + " has no model with setting " +
                                 std::to_string(change.id));
    if (set == DISP_E_TYPEMISMATCH && why.empty()) {
        LONG type = 0;
        settings.GetSettingType(change.id, &type);
        throw std::runtime_error(what + "'" + utf8(change.value) + "' is not a value of type " +
                                 std::string(TavrinSettingTypeNames[static_cast<std::size_t>(type)]));
    }
    if (FAILED(set)) throw std::runtime_error(what + (why.empty() ? "refused" : why));
}

void commit_settings(ITavrinSettings& settings, LONG kind, const std::string& word)
{
    if (settings.Commit(kind) != E_FAIL) return;
    LONG code = 0;
    BSTR title = nullptr;
    BSTR reason = nullptr;
    settings.GetStatus(kind, &code, &title, &reason);
    const std::string status = said(take_text(title), take_text(reason));
    throw std::runtime_error(word + ": the model refused the change" +
                             (status.empty() ? std::string(", giving no reason") : ": " + status));
}

}  // namespace app
