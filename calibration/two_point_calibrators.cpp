/*
 * Turns an entered two-point calibration into host units for one channel. Calibrate reads the two
 * raw points and the two calibrated values from the held model, passes the calibrated ones through
 * CalibratedValue, and builds the units with what GetUnits returns. The derived classes supply the
 * setting ids and the unit, and the magnitude admittance one also converts its stored values. The
 * unit and the converted values go to the host together, so a change to one has to be weighed
 * against the other.
 */
#include "calibration/two_point_calibrators.h"

#include "calibration/model_values.h"
#include "document/models/workflow_info.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr std::int32_t EnteredUnitId = 87;

}  // namespace

TwoPointCalibrator::TwoPointCalibrator(TavrinDocument& document, const TwoPointCalibratorIds& ids)
    : CalibratorBase(document), m_ids(ids), m_model(document.GetModel(ids.kind))
{
}

// Without a model this is false, so callers that get true may dereference the model.
bool TwoPointCalibrator::IsCalibrated() { return m_model && BoolSetting(*m_model, m_ids.applied); }

bool TwoPointCalibrator::Calibrate(LONG channel, IUnknown** units)
{
    // The result is cleared before any other return, so a caller never finds an old pointer after
    // a failure.
    if (units == nullptr) return false;
    *units = nullptr;
    if (!m_model) return false;
    if (!IsCalibrated()) return GiveBackUncalibrated(channel, units);
    const auto uncalibrated = UncalibratedUnits(channel);
    if (!uncalibrated) return false;
    const VSK::PrefixedUnit calibratedUnit = GetUnits(channel);
    Model& model = *m_model;
    return CreateTwoPointUnits(*uncalibrated, DoubleSetting(model, m_ids.raw1),
                               DoubleSetting(model, m_ids.raw2),
                               CalibratedValue(DoubleSetting(model, m_ids.calibrated1)),
                               CalibratedValue(DoubleSetting(model, m_ids.calibrated2)),
                               calibratedUnit, units);
}

std::optional<VSK::PrefixedUnit> TwoPointCalibrator::GetStepInputUnit(LONG channel, std::int32_t kind)
{
    if (kind != m_ids.kind || channel == NoChannel) return std::nullopt;
    return GetRawUnit(channel);
}

std::shared_ptr<Model>* TwoPointCalibrator::HeldModel(std::int32_t kind)
{
    // This is the address of the member, so assigning through it changes the model the next
    // Calibrate reads.
    return kind == m_ids.kind ? &m_model : nullptr;
}

// The ids follow TwoPointCalibratorIds: model kind 2, first point 3 and 4, second point 5 and 6,
// applied flag 7.
PressureCalibrator::PressureCalibrator(TavrinDocument& document)
    : TwoPointCalibrator(document, {2, 3, 4, 5, 6, 7})
{
}

VSK::PrefixedUnit PressureCalibrator::GetUnits(LONG) { return VSK::PrefixedUnit(L"mmHg"); }

PhaseCalibrator::PhaseCalibrator(TavrinDocument& document)
    : TwoPointCalibrator(document, {15, 77, 78, 79, 80, 81})
{
}

VSK::PrefixedUnit PhaseCalibrator::GetUnits(LONG) { return VSK::PrefixedUnit(L"\u00B0"); }

// The ids skip 87, which is EnteredUnitId, so the applied flag is 88.
MagnitudeAdmittanceCalibrator::MagnitudeAdmittanceCalibrator(TavrinDocument& document)
    : TwoPointCalibrator(document, {16, 83, 84, 85, 86, 88})
{
}

VSK::PrefixedUnit MagnitudeAdmittanceCalibrator::GetUnits(LONG)
{
    const std::int32_t workflowType = WorkflowInfo(&Document()).GetWorkflowType();
    // IsCalibrated also guards the next line, since CalibrationModel dereferences the model
    // without a check.
    if (workflowType >= 4 && workflowType <= 6 && IsCalibrated())
        return UnitSetting(CalibrationModel(), EnteredUnitId);
    return VSK::PrefixedUnit(L"S", 7);
}

double MagnitudeAdmittanceCalibrator::CalibratedValue(double stored)
{
    // A stored 0.002 S entered in mS becomes 2.
    return UnitSetting(CalibrationModel(), EnteredUnitId).FromBaseValue(stored);
}

}  // namespace Tavrin
