/*
 * Turns a set-up model into a live picture of the pressure and the events its settings would find.
 * The model supplies the source channel and the detector expressions, the virtual channels
 * evaluate those expressions, and InstallDrawers rebuilds the drawing layers and the vertical
 * range from the results. SetModel has to come first, because the channel and the expressions are
 * read from that model. It also subscribes the preview to the model, so that a change message
 * leads through OnModelChanged to an update.
 */
#include "settings/settings_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/calculation_expressions.h"
#include "document/models/model.h"
#include "document/models/setting_reads.h"
#include "host/event_entry.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "settings/vazordraw/data_win.h"
#include "settings/vazordraw/event_drawer.h"
#include "settings/vazordraw/graticule_drawer.h"
#include "settings/vazordraw/poly_line_trace_drawer.h"

namespace Tavrin {
namespace {

constexpr std::int32_t PressureChannelSetting = 1;
constexpr std::int32_t DetectionSourceSetting = 28;
constexpr std::int32_t EcgDetectionSource = 1;
constexpr COLORREF GridColour = RGB(200, 200, 200);

}  // namespace

std::unique_ptr<IDataPreview> CreateSettingsPreview() { return std::make_unique<SettingsPreview>(); }

MOX::MOXEventTable& SettingsPreview::GetEventTable()
{
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(MsgIdClass<&TavrinDocumentGUID, MessageIndex::ModelChanged>::GetMsgId,
                             &SettingsPreview::OnModelChanged),
    };
    return table;
}

SettingsPreview::SettingsPreview() = default;

SettingsPreview::~SettingsPreview()
{
    // The model is shared and can outlive the preview, so it must not keep a handler that is about
    // to disappear.
    if (m_setup && Proxy() != nullptr) m_setup->Detach(Proxy());
}

void SettingsPreview::SetModel(std::shared_ptr<Model> setup, TavrinDocument* document)
{
    // This has to happen before the pointer is replaced, or the former model would go on
    // refreshing a preview that no longer shows it.
    if (m_setup && Proxy() != nullptr) m_setup->Detach(Proxy());
    m_setup = std::move(setup);
    m_document = document;
    if (m_setup) AddEventSource(m_setup.get());
}

CalcChannelRef SettingsPreview::GetSourceChannel()
{
    return {static_cast<std::uint32_t>(ChannelSetting(m_setup.get(), PressureChannelSetting, 0)), ChannelKind};
}

std::vector<VSK::String> SettingsPreview::GetExpressions()
{
    std::vector<VSK::String> expressions;
    if (!m_setup) return expressions;
    expressions.push_back(BuildEdpDetExpressionUnlimited(*m_setup));
    // The second expression refers to the first virtual channel by name, so the channels must be
    // reserved before m_names[0] is read. If that fails, the end-diastolic expression is returned
    // alone.
    if (!ReserveVirtualChannels()) return expressions;
    if (EnumSetting(m_setup.get(), DetectionSourceSetting) == EcgDetectionSource) {
        // The empty text holds the second place, so the list has two entries with either detection
        // source.
        expressions.emplace_back();
    } else {
        expressions.push_back(BuildMaxDetExpression(m_names[0]));
    }
    return expressions;
}

std::vector<PreviewTrace> SettingsPreview::GetTraces()
{
    return {{0, 1, VSK::String(L"Pressure")}, {0, 1, VSK::String(L"Volume")}};
}

void SettingsPreview::InstallDrawers()
{
    m_window->ClearTraceDrawers();
    const CalcChannelRef source = GetSourceChannel();
    const VazorDraw::VazorChannel pressure{static_cast<LONG>(source.index), source.kind};
    std::vector<ComPtr<IVazorRecordDrawer>> drawers{
        ComPtr<IVazorRecordDrawer>(new VazorDraw::GraticuleDrawer(pressure, m_channelSet, GridColour)),
        ComPtr<IVazorRecordDrawer>(new VazorDraw::PolyLineTraceDrawer(pressure, m_channelSet, GetTraceColour(nullptr, 0)))};
    for (const CalcChannelRef& events : m_virtualChannels)
        drawers.emplace_back(new VazorDraw::EventDrawer({static_cast<LONG>(events.index), events.kind}));
    for (const auto& drawer : drawers) m_window->AddTraceDrawer(drawer.Get());
    ApplyColours();
    // The limits start inverted so that the first finite sample replaces both: 80, NaN, 120 gives
    // 80 to 120.
    double minimum = std::numeric_limits<double>::max();
    double maximum = std::numeric_limits<double>::lowest();
    // The end-diastoles of pressure detection stand on the pressure, whose samples their
    // channel gives; those of ECG detection on the R waves, whose values would scale the
    // pressure lane to the ECG: the pressure is read itself then.
    std::vector<float> values;
    const bool ecg = EnumSetting(m_setup.get(), DetectionSourceSetting) == EcgDetectionSource;
    if (!m_virtualChannels.empty())
        FillPreviewData(ecg ? GetSourceChannel() : m_virtualChannels[0], UnsetPosition, UnsetPosition, UnsetPosition,
                        UnsetPosition, values);
    for (const float value : values) {
        // An infinite sample would otherwise become a limit of the range.
        if (!std::isfinite(value)) continue;
        minimum = std::min<double>(minimum, value);
        maximum = std::max<double>(maximum, value);
    }
    SetRange(minimum, maximum);
}

}  // namespace Tavrin
