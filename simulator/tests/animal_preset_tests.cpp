#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"
#include "simulator/animal_presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace simulator {
namespace {

// Each preset's R waves peak one electromechanical delay before the activation onsets: the
// ECG's largest sample between two onsets is the one nearest onset - lead (either of two at a
// tie), and the recording's volume is in the preset's unit.
TEST(AnimalPreset, TheRWaveLeadsEachOnsetByTheDelay)
{
    for (const Animal animal : {Animal::mouse, Animal::rat, Animal::human}) {
        SimulationOptions options = animal_preset(animal);
        SCOPED_TRACE(static_cast<int>(animal));
        options.ecg = true;
        options.duration = 6.0;
        EXPECT_GT(options.ecg_lead, 0.0);
        const Simulation s = simulate(options);
        ASSERT_GE(s.beats.size(), 4u);
        const double dt = s.sample_interval;
        for (const ModelBeat& beat : s.beats) {
            const double r_wave = beat.onset_time - options.ecg_lead;
            // Search from five samples before the R wave to the onset.
            const auto from = static_cast<std::size_t>(std::llround(r_wave / dt)) - 5;
            const auto peak = std::max_element(s.recorded.ecg.begin() + static_cast<std::ptrdiff_t>(from),
                                               s.recorded.ecg.begin() + beat.onset_tick + 1);
            const double at = static_cast<double>(peak - s.recorded.ecg.begin()) * dt;
            EXPECT_LE(std::abs(at - r_wave), dt / 2 + 1e-12) << "beat " << beat.onset_tick;
        }
        EXPECT_EQ(recording_document(s, options.volume_unit).channel(1).unit(),
                  animal == Animal::human ? L"mL" : L"\u00B5L");
    }
    EXPECT_EQ(animal_named("rat"), Animal::rat);
    EXPECT_FALSE(animal_named("horse"));
}

}  // namespace
}  // namespace simulator
