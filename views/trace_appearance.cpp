#include "views/trace_appearance.h"

#include <optional>

#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_getters.h"
#include "host/view_context_interfaces.h"
#include "views/trace_palette.h"

namespace Tavrin {
namespace {

constexpr LONG FirstDisplayValue = 1;
constexpr LONG SecondDisplayValue = 175;

// The host's value of a display code; none when it has none.
std::optional<ULONG> HostValue(IHostObjectService* service, ULONG code)
{
    ULONG value = 0;
    if (service == nullptr || FAILED(service->GetValue(code, &value))) return std::nullopt;
    return value;
}

}  // namespace

ComPtr<IHostColourScheme> ApplicationColourScheme()
{
    return MOX::Query<IHostColourScheme>(MOX::GetApplicationObject(), IID_IHostColourScheme);
}

TraceAppearance::TraceAppearance(IUnknown* document, IHostColourScheme* scheme)
    : m_document(document), m_scheme(scheme)
{
    // A code the host has no value for leaves the display record's default.
    IHostObjectService* service = MOX::GetHostObjectService();
    if (const auto integer = HostValue(service, IntegerSettingCode))
        m_integerSetting = *integer == 0 ? 1 : static_cast<LONG>(*integer);

    const TracePalette& palette = CurrentTracePalette();
    if (const auto second = HostValue(service, SecondColourCode);
        second && palette.colours != nullptr && palette.size > 0)
        m_secondColour = palette.colours[*second % static_cast<ULONG>(palette.size)];

    if (const auto trace = HostValue(service, TraceColourCode)) {
        COLORREF provided = 0;
        if (m_scheme &&
            SUCCEEDED(m_scheme->GetTraceColour(m_document.Get(), *trace & 0xFFFF, &provided))) {
            m_traceColour = provided;
        } else {
            SetUpTracePalette(false);
            m_traceColour = DataPreviewBase::GetTraceColour(nullptr, static_cast<int>(*trace));
        }
    }
    if (const auto further = HostValue(service, FurtherSettingCode))
        m_furtherSetting = static_cast<LONG>(*further);
    if (const auto style = HostValue(service, LineStyleCode)) m_lineStyle = static_cast<LONG>(*style);
    if (const auto visible = HostValue(service, VisibilityCode)) m_visible = *visible != 0;
}

MGraph1::GraphDisplayInfo TraceAppearance::GetDisplayInfo() const
{
    MGraph1::GraphDisplayInfo info;
    info.First = FirstDisplayValue;
    info.Second = SecondDisplayValue;
    info.Colour = m_traceColour;
    info.GridStyle = m_lineStyle;
    info.Visible = m_visible;
    return info;
}

}  // namespace Tavrin
