#include "app/settings_calls.h"

#include "app/text_output.h"

#include <stdexcept>

namespace app {

ComPtr<ITavrinSettings> settings_of(const ModuleDocument& document)
{
    ComPtr<ITavrinSettings> settings;
    if (FAILED(document.document()->QueryInterface(
            IID_ITavrinSettings, reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf()))))
        throw std::runtime_error("the module's document has no settings interface");
    return settings;
}

std::string take(BSTR text)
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

ModelStatus status_of(ITavrinSettings& settings, LONG kind)
{
    ModelStatus status;
    BSTR title = nullptr;
    BSTR text = nullptr;
    settings.GetStatus(kind, &status.code, &title, &text);
    status.why = said(take(title), take(text));
    return status;
}

}  // namespace app
