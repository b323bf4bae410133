#pragma once

// What the tests of `kymora analyze` share: a folder of recordings and results of their own,
// and the tables read back.

#include "kymora/document.h"
#include "simulator/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app::testing {

// The tables write ten significant digits: a value read back is within this much of it,
// relatively.
inline constexpr double printed = 5e-10;
// A float's relative rounding: half its last place.
inline constexpr double float_rounding = 0x1p-24;

// A folder named after the test suite and the process, made for each test and removed after.
class AnalysisFolder : public ::testing::Test {
protected:
    AnalysisFolder();
    ~AnalysisFolder() override;

    // The recording written into the folder; its path.
    std::string Write(const std::string& name, const kymora::Document& document) const;
    std::string Out(const std::string& name) const { return (folder / name).string(); }
    // A text file written into the folder (a walk's script); its path.
    std::string Script(const std::string& name, const std::string& text) const;
    // kymora analyze of the document file a walk saved (`document`, in the folder), its same
    // calibrations of the same recording, writes the walk's loops.csv, summary.csv and
    // relations.csv (in the folder `walked`), byte for byte.
    void ExpectAnalyzeWritesTheWalksTables(const std::string& walked, const std::string& document) const;

    const std::filesystem::path folder;
};

// Samples of hand-made beats at 1 kHz: pressure, volume and an ECG whose R waves are 1 mV
// single samples; as one record with the volume in µL (or the unit given) and the ECG in mV.
struct LoopSamples {
    std::vector<float> pressure, volume, ecg;

    void add(double p, double v, bool wave)
    {
        pressure.push_back(static_cast<float>(p));
        volume.push_back(static_cast<float>(v));
        ecg.push_back(wave ? 1.0f : 0.0f);
    }
    // Rectangular loops sampled at integer steps of pressure and volume around their corners,
    // each from its end-diastole (ved, ped): contraction to pes, ejection to end-systole
    // (ves, pes), relaxation to ped, filling back. An R wave marks each end-diastole; five
    // samples of the first end-diastole come before, and the last one's after. Each pressure p
    // is recorded as p / scale + offset.
    struct Rectangle {
        double ved, ped, ves, pes;
    };
    void add_rectangles(const std::vector<Rectangle>& beats, double scale = 1, double offset = 0);
    kymora::Document Recording(const std::wstring& pressureUnit, const std::wstring& volumeUnit = L"\u00B5L") const;
};

// A simulated mouse of 1.5 s with an occlusion from 0.3 s to 1.4 s.
simulator::Simulation OccludedMouse();
// The simulation's recording with its pressure in mmHg and its volume channel in volts:
// `volts` of each of its volumes in µL, as an amplifier of a catheter's raw signal records them.
kymora::Document VolumeInVolts(const simulator::Simulation& s, const std::function<double(double)>& volts);

// The rows of a CSV table, read past its byte-order mark, comment lines left out.
std::vector<std::vector<std::string>> Table(const std::filesystem::path& file);
// The "# NAME: ..." line of a table file ("# region: ..."), from "# NAME"; empty where it has none.
std::string CommentLine(const std::filesystem::path& file, const std::string& name);
std::string VolumeLine(const std::filesystem::path& file);
// The index of the first heading that starts so.
std::size_t Column(const std::vector<std::vector<std::string>>& table, const std::string& heading_start);
// relations.csv's values by relation, model and term ("ESPVR Linear slope"), and the same with
// " se" and " n" for the standard error and the loops used where it has them.
using Relations = std::map<std::string, double>;
Relations ReadRelations(const std::filesystem::path& file);
// The relative bound on a line fitted from single-precision points and products: each
// conversion and product is off by at most one float epsilon of its size, and the centred sums
// subtract n·mean² (two conversions more): 5 ε (Σx²/Sxx' + Σ|xy|/|Sxy'|).
double FloatLineBound(const std::vector<double>& x, const std::vector<double>& y);
// The least-squares line of y on x, and the means it passes through.
struct Line {
    double slope;
    double intercept;
    double xMean;
    double yMean;
};
Line LeastSquaresLine(const std::vector<double>& x, const std::vector<double>& y);
// The end-diastolic and end-systolic volumes of the loops of a loops.csv, in its order.
struct LoopVolumes {
    std::vector<double> ved, ves;
};
LoopVolumes ReadLoopVolumes(const std::filesystem::path& file);

// relations.csv's saline line in `folder` against the least-squares line of the loops' Ves on Ved
// in its loops.csv, within `bounds` times FloatLineBound of those points and the printed digits:
// where no parallel volume is taken off, the loops without it are the loops themselves.
void ExpectSalineLineOfTheLoops(const std::filesystem::path& folder, double bounds);

// The setting's value as settings.txt (or kymora settings) lists it ("  KIND.ID  name  type
// value", the columns apart by two blanks or more), as its text (empty for an empty value; none
// when it is not listed) or as a number (NaN when it is not listed).
std::optional<std::string> ListedText(const std::string& settings, const std::string& setting);
double ListedValue(const std::string& settings, const std::string& setting);

// The lines of an example walk (examples/WALK) from the first that reads `from` up to, not
// including, the next that reads `to`, its pictures left out.
std::string ExampleLines(const std::string& walk, const std::string& from, const std::string& to);

// A walk of workflow type 6 over the recording examples/walk-type1.txt is written for: the
// pressure and conductance sampled from the plateaus as examples/walk-type5.txt samples them,
// rho 1.4 ohm-m over a catheter segment of 5 mm, the bolus's parallel volume, alpha 14 / 20,
// sampling, and the occlusion analysed.
std::string TypeSixWalk();

// The onsets of the beats of a truth file's table that lie wholly between two ticks of their
// record; the beats come at a fixed rate.
std::vector<long> CompleteBeats(const std::vector<std::vector<std::string>>& truth, long from, long to);

// A number as a command line types it, to the last digit a double holds.
std::string Typed17(double value);

// A line through two points, at x.
inline double Through(double x1, double y1, double x2, double y2, double x)
{
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

// The end-diastolic and end-systolic volumes of beats, one pair a beat.
struct SalinePoints {
    std::vector<double> ed, es;
};

// A quantity of the line of end-systolic on end-diastolic volumes: `of` (slope, intercept).
// And how far float rounding may move it: three half places of each volume, times its effect
// on the quantity. Of an apparent volume: the volts sample, the sample served in its calibrated
// unit, the truth's own float; of a volume from the recording's samples: the sample served as a
// float, the rest left over for the units' line through its two points' texts.
template <class Of>
std::pair<double, double> OfLine(SalinePoints points, const Of& of)
{
    const auto quantity = [&] {
        const Line fitted = LeastSquaresLine(points.ed, points.es);
        return of(fitted.slope, fitted.intercept);
    };
    const double value = quantity();
    double budget = 0;
    for (std::vector<double>* volumes : {&points.ed, &points.es})
        for (double& point : *volumes) {
            const double kept = point;
            const double step = 1e-6 * kept;
            point = kept + step;
            budget += std::fabs((quantity() - value) / step) * 3 * float_rounding * std::fabs(kept);
            point = kept;
        }
    return {value, budget};
}

}  // namespace app::testing
