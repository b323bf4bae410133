#include "calibration/saline_calib.h"

#include <optional>

#include "calibration/calibration_status.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "document/models/setting_reads.h"
#include "document/models/workflow_info.h"
#include "foundation/marker_nan.h"
#include "host/tavrin_document.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<SalineCalib> salineCalibFactory;

constexpr std::int32_t SalineAppliedId = 19;
constexpr UINT CantApplyCalibration = 410;
constexpr std::int32_t ParallelConductanceId = 18;
constexpr std::int32_t BolusesId = 40;

// The step whose volumes the parallel volume is measured in, by workflow type: the cuvette
// step's in workflows 1 and 5, the volume step's in 2, the rho step's in 6. The saline step
// stands behind it: it is not applied before it, and goes with it.
struct StepBehind {
    std::int32_t kind;
    std::int32_t appliedId;
    UINT completeFirst;  // "Complete the ... calibration step before applying saline calibration."
};

std::optional<StepBehind> StepMeasuredBehind(std::int32_t workflowType)
{
    switch (workflowType) {
    case 1:
    case 5: return StepBehind{5, 17, 423};
    case 2: return StepBehind{11, 54, 448};
    case 6: return StepBehind{19, 91, 517};
    default: return std::nullopt;
    }
}

// Within what a calibration can hold; a blank one passes, as every comparison with a NaN is
// false.
std::optional<IdStringPair> ParallelConductanceOutOfRange(double value)
{
    if (!(value < -LargestCalibrationMagnitude || value > LargestCalibrationMagnitude)) return std::nullopt;
    return OutOfRangeStatus(22991, {-LargestCalibrationMagnitude, LargestCalibrationMagnitude});
}

// Reads the pre-version-11 bolus list to pass over it: u32 c, c × {f64, u32}, then a u32.
void SkipOldBoluses(RecordReader& in)
{
    const std::uint32_t count = in.Count(sizeof(double) + sizeof(std::uint32_t));
    for (std::uint32_t i = 0; i < count && in.Good(); ++i) {
        double value = 0.0;
        std::uint32_t word = 0;
        in.Read(value);
        in.Read(word);
    }
    std::uint32_t last = 0;
    in.Read(last);
}

}  // namespace

SalineCalib::SalineCalib(TavrinDocument* owner)
    : ModelBase(owner), m_parallelConductance(NoValueNaN)
{
    for (const std::int32_t kind : {1, 5, 11, 19}) ObserveModel(kind);
    using enum SettingType;
    RegisterSetting<Double>(ParallelConductanceId, m_parallelConductance);
    RegisterSetting<Bool>(SalineAppliedId, m_applied);
    DeclareAppliedFlag(SalineAppliedId);
    RegisterSetting<RecordList>(BolusesId, m_boluses.records);
    RegisterSetting<IdSet>(41, m_boluses.selected);
    DeclareLimit(ParallelConductanceId, NumberRange(ParallelConductanceOutOfRange));
    // Each bolus's value is one the step may apply, alone or averaged with others.
    DeclareLimit(BolusesId, NumberRange(ParallelConductanceOutOfRange));
}

bool SalineCalib::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    double parallelConductance = 0.0;
    bool applied = false;
    bool reserved = false;
    RecordReader in(stream);
    in.Read(parallelConductance);
    in.Read(applied);
    in.Read(reserved);
    if (!in.Good()) return false;
    m_parallelConductance = parallelConductance;
    m_applied = applied;
    return true;
}

void SalineCalib::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_parallelConductance);
    out.Write(m_applied);
    out.Write(false);
}

// Each bolus record: the value, then its words in the order 2, 1, 4, 3.
bool SalineCalib::LoadSetup(VSK::BinIStream& stream, std::int32_t version)
{
    RecordReader in(stream);
    if (version < 11) {
        SkipOldBoluses(in);
        return in.Good();
    }
    Boluses read;
    // Each record: its value and four words.
    const std::uint32_t count = in.Count(sizeof(double) + 4 * sizeof(std::int32_t));
    for (std::uint32_t i = 0; i < count && in.Good(); ++i) {
        SettingRecord record;
        std::int32_t* words = record.words;
        in.Read(record.value);
        for (const int word : {1, 0, 3, 2}) in.Read(words[word]);
        if (in.Good()) read.records.push_back(std::move(record));
    }
    in.Read(read.selected);
    if (version >= 12)
        for (SettingRecord& record : read.records) in.Read(record.ids);
    if (!in.Good()) return false;
    m_boluses = std::move(read);
    return true;
}

void SalineCalib::SaveSetup(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(static_cast<std::uint32_t>(m_boluses.records.size()));
    for (const SettingRecord& record : m_boluses.records) {
        out.Write(record.value);
        for (const int word : {1, 0, 3, 2}) out.Write(record.words[word]);
    }
    out.Write(m_boluses.selected);
    for (const SettingRecord& record : m_boluses.records) out.Write(record.ids);
}

IdStringPair SalineCalib::GetValidationStatus()
{
    if (IsInvalidNaN(m_parallelConductance)) return IdStringPair(22905, 421);
    if (auto outside = ParallelConductanceOutOfRange(m_parallelConductance)) return *outside;
    return IdStringPair::Empty();
}

IdStringPair SalineCalib::GetApplyStatus()
{
    const std::optional<StepBehind> step = StepMeasuredBehind(WorkflowInfo(GetOwner()).GetWorkflowType());
    if (step && QueryModelStatus(step->kind)) return IdStringPair(CantApplyCalibration, step->completeFirst);
    return CalibrationApplyStatus(false, 0, GetValuesApplyStatus(), m_applied);
}

IdStringPair SalineCalib::GetStepBehindStatus()
{
    TavrinDocument* owner = GetOwner();
    const std::optional<StepBehind> step = StepMeasuredBehind(WorkflowInfo(owner).GetWorkflowType());
    if (!step || owner == nullptr || BoolSetting(owner->GetModel(step->kind).get(), step->appliedId))
        return IdStringPair::Empty();
    return IdStringPair(CantApplyCalibration, step->completeFirst);
}

IdStringPair SalineCalib::GetValuesApplyStatus() { return FillInStatus(VSK::IsNaN(m_parallelConductance), 422); }

void SalineCalib::OnModelChanged(Model* source, const SettingIdSet& changed)
{
    // The workflow switched: what the step shows depends on it, so every setting counts as new.
    if (changed.test(34)) NotifyAllSettingsChanged(*this);
    const std::int32_t kind = source->GetModelNumber();
    const std::optional<StepBehind> step = StepMeasuredBehind(WorkflowInfo(GetOwner()).GetWorkflowType());
    if (changed.test(0) || kind == 5 || kind == 11 || kind == 3 || (step && kind == step->kind))
        ClearFlag(*this, SalineAppliedId);
}

}  // namespace Tavrin::Models
