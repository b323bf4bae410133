#pragma once

// The volume calibrator turns the raw signal of the volume channel (conductance or admittance
// magnitude, in the channel's base unit) into volume, through whichever calibrations of the
// workflow are applied: a two-point line of the raw signal (conductance, volume or known
// volumes, by workflow type), then the cuvette line, the rho conversion, the saline
// subtraction and the alpha division. It gives the host units for the channel, and the
// analysis a calculation text of the calibrated channel.

#include <memory>

#include "calibration/calibrator_base.h"
#include "foundation/wide_string.h"

namespace Tavrin {

class Model;

class VolumeCalibrator final : public CalibratorBase {
public:
    // y = slope · x + offset.
    struct Line {
        double slope;
        double offset;

        bool IsFinite() const;
        // "(slope * x + offset)" in the calculation language, every number as the shortest
        // text that reads back.
        std::wstring TextOf(const std::wstring& x) const;
    };

    // Where the line of the raw signal comes from: the workflow's conductance, volume or
    // known-volume calibration, or the channel's own conversion.
    enum class LineSource { Conductance, Volume, KnownVolume, Channel };
    // The line of the raw signal that counts for the workflow, and the unit its values are
    // shown in (its prefix divides them).
    struct BaseLine {
        LineSource source;
        Line line;
        VSK::PrefixedUnit unit;
    };
    // What the calibration does to a raw value, step by step in the order Evaluate takes them,
    // with the numbers it takes; a step that does not apply is absent.
    struct Steps {
        // The cuvette line in base units, and the unit whose prefix divides it.
        struct Cuvette {
            Line line;
            VSK::PrefixedUnit unit;
        };
        // The value times the segment length squared and the resistivity, over the divisor: a
        // conductance shown in a unit of s siemens, over 1e-6 / s, gives mL.
        struct Rho {
            double segmentLength;
            double resistivity;
            double divisor;
        };
        std::optional<BaseLine> base;
        std::optional<Cuvette> cuvette;
        std::optional<Rho> rho;
        std::optional<double> parallelVolume;  // in base units
        std::optional<double> alpha;
    };

    explicit VolumeCalibrator(TavrinDocument& document);

    bool Calibrate(LONG channel, IUnknown** units) override;
    // Any of the seven calibrations is applied.
    bool IsCalibrated() override;
    // The raw line (conductance, volume, known volumes), cuvette, rho, saline, alpha.
    std::vector<std::int32_t> StepKinds() const override { return {3, 11, 14, 5, 19, 6, 10}; }
    VSK::PrefixedUnit GetUnits(LONG channel) override;

    // The calibrated value of x (in base units), in the calibrated unit of prefix multiplier m.
    double Evaluate(LONG channel, double x, double m);
    Steps GetSteps(LONG channel) const;
    // The unit of the raw values the steps start from: the channel's recorded unit without the
    // prefix the host keeps apart from it; empty when the host tells none.
    std::wstring GetRawBaseUnit(LONG channel) const;
    // What the step of the model kind takes in on the channel, as the workflow now stands: the
    // channel's recorded unit for the raw line (conductance, volume, known volumes), the unit
    // of what the steps before them make for the cuvette and saline steps (the channel's own
    // units where none does); empty for a unit the host tells none of. None for no channel, for
    // rho and alpha, whose values are measured on no channel, and where the workflow does not
    // apply the step.
    std::optional<VSK::PrefixedUnit> GetStepInputUnit(LONG channel, std::int32_t kind) override;
    // What the cuvette line takes of the raw value x (in base units): the conductance of the
    // base step, in base units (x itself when the raw signal stays as it is), and the unit that
    // step shows it in.
    double ConductanceOf(LONG channel, double x);
    VSK::PrefixedUnit GetConductanceUnit(LONG channel);
    Line GetConductanceLine() const;
    Line GetVolumeLine() const;
    // NaN for both for a mode without a line.
    Line GetKnownVolumeLine() const;
    // The calibrated channel in the calculation language, in base units: the raw line and the
    // cuvette line, without prefixes, rho, saline or alpha. A line whose numbers are not
    // finite counts as not applied here.
    VSK::String BuildExpression(LONG channel);
    // The volume before the saline and alpha steps in the calculation language, in the unit the
    // channel shows as calibrated: what the saline line is fitted on, so that the parallel volume
    // it gives is in the unit of the loops it is taken from. The channel as it shows while
    // nothing is calibrated.
    VSK::String BuildExpressionBeforeSaline(LONG channel);

protected:
    std::shared_ptr<Model>* HeldModel(std::int32_t kind) override;

private:
    // Whether the workflow is on, and its type.
    struct Workflow {
        bool on;
        std::int32_t type;

        bool ConductanceCounts() const { return on && (type == 1 || type == 5 || type == 6); }
        bool VolumeCounts() const { return on && (type == 2 || type == 4); }
        bool KnownVolumeCounts() const { return on && type == 3; }
        bool CuvetteCounts() const { return !on || type == 1 || type == 5; }
        bool AlphaCounts() const { return on && (type == 1 || type == 2 || type == 5 || type == 6); }
        bool SalineCounts() const { return !on || AlphaCounts(); }
    };
    Workflow CurrentWorkflow() const;
    // The value x (in base units) takes through the steps before the saline and alpha steps:
    // the raw line, the cuvette line and the rho conversion, in the calibrated unit.
    static double BeforeSaline(const Steps& steps, double x);
    // What the rho step divides the conductance of the base line (or the raw value) by: 1e-6 over
    // the siemens of its unit, so that L² ρ G[S] gives mL. A unit that is no siemens keeps the
    // divisor the step always took: the conductance line's prefix, else that of mS.
    double RhoDivisor(LONG channel, const std::optional<BaseLine>& base) const;
    // None when the signal stays as it is.
    std::optional<BaseLine> BaseConversion(LONG channel, const Workflow& workflow) const;
    // The uncalibrated units' own conversion; none when they carry none.
    std::optional<BaseLine> ChannelConversion(LONG channel) const;
    // The channel's unit before any of this module's calibrations: that of its uncalibrated
    // units, else of its sampling set-up; empty when the host tells none.
    VSK::PrefixedUnit ChannelOwnUnit(LONG channel) const;

    std::shared_ptr<Model> m_conductance;  // 3
    std::shared_ptr<Model> m_volume;       // 11
    std::shared_ptr<Model> m_cuvette;      // 5
    std::shared_ptr<Model> m_saline;       // 6
    std::shared_ptr<Model> m_alpha;        // 10
    std::shared_ptr<Model> m_knownVolume;  // 14
    std::shared_ptr<Model> m_rho;          // 19
};

}  // namespace Tavrin
