/*
 * Checks that unusable options are refused with a message naming the culprit, both by
 * check_options directly and through simulate, and that an occlusion of zero length is accepted.
 * The refusals are table-driven: a row changes the defaults and gives a fragment the message must
 * contain.
 */
#include "simulator/beat_simulator.h"
#include "simulator/option_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace simulator {
namespace {

TEST(Options, RefusesWhatCannotBeSimulated)
{
    // Some rows sit on or between limits. At the default 600 bpm a beat lasts 0.1 s, so a lead of
    // 0.05 s is exactly half a beat and must already fail. The 3000 s row stays under the 3600 s
    // limit, so its 3e9 samples are what gets it refused.
    const struct {
        std::function<void(SimulationOptions&)> change;
        const char* message_part;
    } cases[] = {
        {[](auto& o) { o.sample_rate = 0; }, "sample rate"},
        {[](auto& o) { o.sample_rate = NAN; }, "sample rate"},
        {[](auto& o) { o.heart_rate = -600; }, "heart rate"},
        {[](auto& o) { o.duration = 0; }, "duration"},
        {[](auto& o) { o.duration = 3000, o.sample_rate = 1e6; }, "more samples"},
        {[](auto& o) { o.duration = 1e6; }, "duration must be at most 3600 s"},
        {[](auto& o) { o.heart_rate = 0.01; }, "heart rate must be at least 1 bpm"},
        {[](auto& o) { o.ecg_lead = 0.05; }, "shorter than half a beat"},
        {[](auto& o) { o.sample_rate = 50; }, "samples per beat"},
        {[](auto& o) { o.heart_rate = 2000; }, "peak activation"},
        {[](auto& o) { o.pressure_noise = -1; }, "pressure noise"},
        {[](auto& o) { o.volume_drift = INFINITY; }, "volume drift"},
        {[](auto& o) { o.occlusion = Occlusion{2.0, 1.0, 2.0}; }, "occlusion must end"},
        {[](auto& o) { o.occlusion = Occlusion{1.0, 2.0, -1.0}; }, "occluded filling pressure"},
        {[](auto& o) { o.model.tau = 0; }, "tau"},
    };
    // Fresh defaults for each row keep one row's change from causing the next one's refusal.
    for (const auto& c : cases) {
        SimulationOptions options;
        c.change(options);
        try {
            check_options(options);
            ADD_FAILURE() << "accepted: " << c.message_part;
        } catch (const std::invalid_argument& e) {
            // Matching the text proves that the intended check fired, not merely some other one.
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
        EXPECT_THROW(simulate(options), std::invalid_argument);
    }
}

// Equal start and end times are the boundary of the "occlusion must end" rule, which the table
// above tests with an end before the start.
TEST(Options, AnOcclusionMayBeAStep)
{
    SimulationOptions options;
    options.duration = 1.0;
    options.occlusion = Occlusion{0.5, 0.5, 2.0};
    EXPECT_NO_THROW(check_options(options));
}

}  // namespace
}  // namespace simulator
