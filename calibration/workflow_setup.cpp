#include "calibration/workflow_setup.h"

#include "calibration/setup_ranges.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "foundation/marker_nan.h"
#include "host/host_calls.h"
#include "host/tavrin_document.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<WorkflowSetup> workflowSetupFactory;

// The kind word with which the check asks whether a source channel is behind the analysis.
constexpr ULONG SourceChannelKind = 0xC0000000;

const IdStringPair& PeakHeightNotANumber()
{
    static const IdStringPair status(22909, 22910);
    return status;
}

const IdStringPair& PeriodNotANumber()
{
    static const IdStringPair status(22913, 22914);
    return status;
}

// A region end's sample offset and record are 0 or more (0x7FFFFFFF standing for the end).
std::optional<IdStringPair> RegionPositionOutOfRange(const WordPair& position)
{
    if (position.first >= 0 && position.second >= 0) return std::nullopt;
    return IdStringPair(22911, 22980);
}

}  // namespace

WorkflowSetup::WorkflowSetup(TavrinDocument* owner) : ModelBase(owner)
{
    using enum SettingType;
    RegisterSetting<Enum>(0, m_state.workflowType);
    RegisterSetting<Channel>(1, m_state.pressureChannel);
    RegisterSetting<Channel>(2, m_state.volumeChannel);
    RegisterSetting<Enum>(27, m_state.analysisRegion);
    RegisterSetting<Enum>(28, m_state.edpSource);
    RegisterSetting<String>(29, m_state.ecgSource);
    RegisterSetting<Double>(30, m_state.minimumPeakHeight);
    RegisterSetting<Double>(31, m_state.minimumPeriod);
    RegisterSetting<Enum>(32, m_state.periodUnit);
    RegisterSetting<Bool>(34, m_state.workflowOn);
    RegisterSetting<Bool>(35, m_state.online);
    RegisterSetting<Bool>(36, m_state.loopMarkers);
    RegisterSetting<Bool>(39, m_state.reanalysis);
    RegisterSetting<Enum>(58, m_setup.selectedLoop);
    RegisterSetting<WordPair>(59, m_setup.regionStart);
    RegisterSetting<WordPair>(60, m_setup.regionEnd);
    RegisterSetting<Enum>(72, m_state.strokeVolumeMethod);
    RegisterSetting<Enum>(73, m_state.endSystoleDetection);
    RegisterSetting<Enum>(75, m_state.ejectionFraction);
    RegisterSetting<Channel>(76, m_state.phaseChannel);
    RegisterSetting<Channel>(82, m_state.magnitudeChannel);
    RegisterSetting<Enum>(92, m_state.catheter);

    DeclareLimit(0, ValueList{0, 1, 2, 3, 4, 5, 6});
    DeclareLimit(27, ValueList{0, 1});
    DeclareLimit(28, ValueList{0, 1});
    DeclareLimit(30, NumberRange([this](double height) -> std::optional<IdStringPair> {
                     if (SetupRanges::IsPeakHeightInRange(height)) return std::nullopt;
                     return SetupRanges::PeakHeightOutOfRange(PressureUnit());
                 }));
    DeclareLimit(31, NumberRange([](double period) -> std::optional<IdStringPair> {
                     if (SetupRanges::IsMinimumPeriodInRange(period)) return std::nullopt;
                     return SetupRanges::MinimumPeriodOutOfRange();
                 }));
    // Milliseconds or seconds, as SI prefix indices.
    DeclareLimit(32, ValueList{7, 8});
    DeclareLimit(59, PositionRange(RegionPositionOutOfRange));
    DeclareLimit(60, PositionRange(RegionPositionOutOfRange));
    DeclareLimit(72, ValueList{0, 1});
    DeclareLimit(73, ValueList{0, 1});
    DeclareLimit(75, ValueList{0, 1});
    // The catheters, "Mouse" to "Manual".
    DeclareLimit(92, ValueList{0, 1, 2, 3, 4, 5, 6, 7});
}

bool WorkflowSetup::LoadState(VSK::BinIStream& stream, std::int32_t version)
{
    State read = m_state;
    RecordReader in(stream);
    in.Read(read.workflowOn);
    in.Read(read.pressureChannel);
    in.Read(read.volumeChannel);
    in.Read(read.workflowType);
    in.Read(read.analysisRegion);
    in.Read(read.edpSource);
    in.Read(read.ecgSource);
    in.Read(read.minimumPeakHeight);
    in.Read(read.minimumPeriod);
    in.Read(read.periodUnit);
    in.Read(read.online);
    in.Read(read.loopMarkers);
    in.Read(read.reanalysis);
    // Records before version 19 knew only the Vmax - Vmin stroke volume.
    read.strokeVolumeMethod = 1;
    if (version >= 19) in.Read(read.strokeVolumeMethod);
    read.endSystoleDetection = 0;
    if (version >= 20) {
        in.Read(read.endSystoleDetection);
        in.Read(read.setupText);
    }
    read.ejectionFraction = 0;
    if (version >= 21) in.Read(read.ejectionFraction);
    if (version >= 22) {
        in.Read(read.phaseChannel);
        in.Read(read.magnitudeChannel);
        in.Read(read.catheter);
    }
    if (!in.Good()) return false;
    m_state = read;
    return true;
}

void WorkflowSetup::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_state.workflowOn);
    out.Write(m_state.pressureChannel);
    out.Write(m_state.volumeChannel);
    out.Write(m_state.workflowType);
    out.Write(m_state.analysisRegion);
    out.Write(m_state.edpSource);
    out.Write(m_state.ecgSource);
    out.Write(m_state.minimumPeakHeight);
    out.Write(m_state.minimumPeriod);
    out.Write(m_state.periodUnit);
    out.Write(m_state.online);
    out.Write(m_state.loopMarkers);
    out.Write(m_state.reanalysis);
    out.Write(m_state.strokeVolumeMethod);
    out.Write(m_state.endSystoleDetection);
    out.Write(m_state.setupText);
    out.Write(m_state.ejectionFraction);
    out.Write(m_state.phaseChannel);
    out.Write(m_state.magnitudeChannel);
    out.Write(m_state.catheter);
}

// Positions are stored record first, then the sample offset.
bool WorkflowSetup::LoadSetup(VSK::BinIStream& stream, std::int32_t)
{
    Setup read;
    RecordReader in(stream);
    in.Read(read.selectedLoop);
    in.Read(read.regionStart.second);
    in.Read(read.regionStart.first);
    in.Read(read.regionEnd.second);
    in.Read(read.regionEnd.first);
    if (!in.Good()) return false;
    m_setup = read;
    return true;
}

void WorkflowSetup::SaveSetup(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_setup.selectedLoop);
    out.Write(m_setup.regionStart.second);
    out.Write(m_setup.regionStart.first);
    out.Write(m_setup.regionEnd.second);
    out.Write(m_setup.regionEnd.first);
}

VSK::PrefixedUnit WorkflowSetup::PressureUnit()
{
    VSK::String text(L"V");
    const std::int32_t channel = m_state.pressureChannel != NoChannel ? m_state.pressureChannel : 0;
    if (TavrinDocument* owner = GetOwner())
        GetChannelUnitString(owner->HostDocument(), owner->VazorDocument(), channel, &text, 1);
    return VSK::PrefixedUnit(text.CStr());
}

IdStringPair WorkflowSetup::GetValidationStatus()
{
    const State& s = m_state;
    const auto set = [](std::int32_t channel) { return channel != NoChannel; };
    if ((set(s.pressureChannel) &&
         (s.pressureChannel == s.volumeChannel || s.pressureChannel == s.magnitudeChannel ||
          s.pressureChannel == s.phaseChannel)) ||
        (set(s.volumeChannel) && s.volumeChannel == s.phaseChannel)) {
        static const IdStringPair sameChannels(192, 175);
        return sameChannels;
    }
    if (IsChannelOutOfRange(s.pressureChannel) || IsChannelOutOfRange(s.volumeChannel))
        return IdStringPair::NotComplete();
    TavrinDocument* owner = GetOwner();
    if (owner != nullptr && (owner->DependsOnAnalysis(s.pressureChannel, SourceChannelKind) ||
                             owner->DependsOnAnalysis(s.volumeChannel, SourceChannelKind))) {
        static const IdStringPair circular(174, 177);
        return circular;
    }
    if (IsInvalidNaN(s.minimumPeakHeight)) return PeakHeightNotANumber();
    if (IsInvalidNaN(s.minimumPeriod)) return PeriodNotANumber();
    return IdStringPair::Empty();
}

IdStringPair WorkflowSetup::GetApplyStatus()
{
    if (VSK::IsNaN(m_state.minimumPeakHeight)) return PeakHeightNotANumber();
    if (VSK::IsNaN(m_state.minimumPeriod)) return PeriodNotANumber();
    if (m_state.workflowType != 0 && m_state.pressureChannel != NoChannel &&
        m_state.volumeChannel != NoChannel)
        return IdStringPair::Empty();
    return IdStringPair::NotComplete();
}

}  // namespace Tavrin::Models
