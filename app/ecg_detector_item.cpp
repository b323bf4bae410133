/*
 * Adds a virtual channel to the host document for the R-wave detector that the module's settings
 * name. It reads those settings from the module, so it must run after they are loaded. A text the
 * calculation engine cannot bind is passed over without an error.
 */
#include "app/ecg_detector_item.h"

#include "app/settings_calls.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/calc/expression_error.h"
#include "kymora/document.h"

namespace app {
namespace {

constexpr LONG SetupKind = 1;
constexpr LONG EndDiastoleSourceId = 28;
constexpr LONG EcgSourceId = 29;

std::wstring setting_text(ITavrinSettings& settings, LONG id)
{
    BSTR text = nullptr;
    settings.GetSettingText(SetupKind, id, &text);
    // A call that gives no text leaves the pointer null and reads as an empty setting;
    // SysFreeString accepts null.
    std::wstring value = text != nullptr ? text : L"";
    SysFreeString(text);
    return value;
}

}  // namespace

void list_ecg_detector(const ModuleDocument& module)
{
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    const std::wstring source = setting_text(*settings.Get(), EcgSourceId);
    kymora::calc::CalcDocument& engine = module.host_document().engine();
    // Looking for the channel first makes a repeated call add nothing.
    if (setting_text(*settings.Get(), EndDiastoleSourceId) != L"1" || source.empty() ||
        engine.find_virtual_channel(source))
        return;
    try {
        // Binding comes before the channel is created, so a text that fails to bind leaves no
        // half-made channel behind.
        const kymora::calc::BoundExpression bound = engine.bind(source);
        if ((bound.plan->output_kind & CalcKindEventSource) == 0 || bound.channels.empty()) return;
        const std::size_t item = engine.create_virtual_channel(source);
        engine.set_expression(item, source);
        const auto read = static_cast<std::size_t>(bound.channels.front());
        engine.set_virtual_channel_title(item, L"R waves of " + module.recording().channel(read).title());
    } catch (const kymora::calc::ExpressionError&) {
    }
}

}  // namespace app
