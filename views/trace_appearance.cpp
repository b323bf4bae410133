/*
 * Reads the host's drawing settings for a document once, in the constructor, and keeps them as
 * plain values, so later host changes do not reach an existing object. Each setting keeps its
 * default unless HostValue returns a value. The two colours arrive as indexes into the shared
 * trace palette, and GetDisplayInfo copies part of the result into a drawer's record.
 */
#include "views/trace_appearance.h"

#include <optional>

#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_getters.h"
#include "host/view_context_interfaces.h"
#include "views/data_preview_base.h"
#include "views/trace_palette.h"

namespace Tavrin {
namespace {

constexpr LONG FirstDisplayValue = 1;
constexpr LONG SecondDisplayValue = 175;

// The host's value of a display code for the document; none when it has none.
std::optional<ULONG> HostValue(IHostColourScheme* scheme, IUnknown* document, ULONG code)
{
    ULONG value = 0;
    // A given scheme decides alone: when it fails, the service is not asked and the code has no
    // value.
    if (scheme != nullptr) {
        if (FAILED(scheme->GetDisplayValue(document, code, &value))) return std::nullopt;
        return value;
    }
    IHostObjectService* service = MOX::GetHostObjectService();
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
    const auto value = [this](ULONG code) { return HostValue(m_scheme.Get(), m_document.Get(), code); };
    // A host value of 0 is stored as 1, so this setting is never 0.
    if (const auto integer = value(GraphIntegerSettingCode))
        m_integerSetting = *integer == 0 ? 1 : static_cast<LONG>(*integer);

    const TracePalette& palette = CurrentTracePalette();
    // The index wraps at the table's size and ignores the cycle's offset: with 12 colours, index
    // 14 gives entry 2.
    if (const auto second = value(GraphSecondColourIndexCode);
        second && palette.colours != nullptr && palette.size > 0)
        m_secondColour = palette.colours[*second % static_cast<ULONG>(palette.size)];

    // The host gives an index into the trace palette, which has no provider here.
    if (const auto trace = value(GraphColourIndexCode)) {
        SetUpTracePalette(false);
        m_traceColour = DataPreviewBase::GetTraceColour(nullptr, static_cast<int>(*trace));
    }
    if (const auto further = value(GraphFurtherSettingCode)) m_furtherSetting = static_cast<LONG>(*further);
    if (const auto style = value(GraphLineStyleCode)) m_lineStyle = static_cast<LONG>(*style);
    if (const auto visible = value(GraphVisibleCode)) m_visible = *visible != 0;
}

// The line style goes into GridStyle. The integer setting, second colour and further setting are
// not part of the record and are read through their own getters.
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
