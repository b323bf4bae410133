// Walks through the dual-channel workflows in `kymora workflow`, from the calibration pane to
// the analysed loops, on simulated recordings whose truth is known.

#include "app/tests/analyze_fixture.h"
#include "app/tests/render_picture.h"
#include "app/tests/run_kymora.h"

#include "kymora/document.h"
#include "simulator/beat_simulator.h"
#include "simulator/beat_truth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

using testing::FileText;
using testing::kymora;
using testing::ListedValue;
using testing::Outcome;

class DuoWalk : public testing::AnalysisFolder {
protected:
    std::string Script(const std::string& name, const std::string& text) const
    {
        const std::string path = Out(name);
        std::ofstream(path) << text;
        return path;
    }
};

// The admittance workflow on a mouse whose volume channel records u = (V − 4 µL) / (20 µL/V)
// in volts, pressure in mmHg. The volume group takes two points of that line typed in: 0.5 V
// and 2 V, known as 14 µL and 44 µL, typed as 0.014 and 0.044 mL. The calibrator's line runs
// through (0.5 V, 1.4e-5 L) and (2 V, 4.4e-5 L): 2e-5 L/V · u + 4e-6 L, divided by mL's
// multiplier 0.001: (20 u + 4) / 1000 mL, the truth's µL in mL.
TEST_F(DuoWalk, TypeFourCalibratesTheVolumeChannelByTwoTypedPoints)
{
    simulator::SimulationOptions options;
    options.duration = 1.5;
    options.occlusion = simulator::Occlusion{0.3, 1.4};
    const simulator::Simulation s = simulator::simulate(options);
    std::vector<float> volts(s.recorded.volume.size());
    for (std::size_t i = 0; i < volts.size(); ++i)
        volts[i] = static_cast<float>((s.recorded.volume[i] - 4.0) / 20.0);
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"V");
    recording.add_record(0.0, s.sample_interval);
    recording.append_samples(0, 0, s.recorded.pressure);
    recording.append_samples(0, 1, volts);
    const std::string path = Write("admittance.csv", recording);

    const Outcome run = kymora({"workflow", path, "--script",
                                Script("walk.txt",
                                       "pane duo-admittance\n"
                                       "enter 1218 0.5\n"
                                       "enter 1219 2\n"
                                       "choose 1106 mL\n"
                                       "enter 1127 0.014\n"
                                       "enter 1128 0.044\n"
                                       "click 1232\n"
                                       "pane analysis\n"
                                       "select 0 1.5\n"
                                       "click 1098\n"),
                                "-o", Out("walked"), "--workflow-type", "4", "--set", "1.1=0", "--set", "1.2=1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string settings = FileText(folder / "walked" / "settings.txt");
    EXPECT_EQ(ListedValue(settings, "11.50"), 0.5) << settings;
    EXPECT_EQ(ListedValue(settings, "11.51"), 2.0);
    // Typed millilitres times 0.001, one rounding of a product.
    EXPECT_NEAR(ListedValue(settings, "11.52"), 1.4e-5, 1e-20);
    EXPECT_NEAR(ListedValue(settings, "11.53"), 4.4e-5, 1e-20);
    EXPECT_NE(settings.find("11.49  volume unit                          unit        mL\n"), std::string::npos);
    EXPECT_NE(settings.find("11.54  volume calibration applied           bool        true\n"), std::string::npos);
}

}  // namespace
}  // namespace app
