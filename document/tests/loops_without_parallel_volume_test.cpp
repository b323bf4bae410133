#include <gtest/gtest.h>

#include <cmath>

#include "analysis/tavrin_event.h"
#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"

namespace document_tests {
namespace {

using LoopsWithoutParallelVolume = AnalysisDocument;

// The host takes the expressions of the loops without the parallel volume, so the saline
// relation has its points; those loops are read for their volumes only and fit no tau. With no
// volume calibration their volumes are the loops' own.
TEST_F(LoopsWithoutParallelVolume, AreInstalledAndReadWithoutTau)
{
    Open(SimulatedRecording({20.0}));
    SetUp();
    Attach();
    Tavrin::TavrinData& loops = document->LoopData();
    ASSERT_GT(loops.CountedLoops(), 100);
    for (LONG loop = 0; loop < loops.CountedLoops(); ++loop) {
        Tavrin::TavrinEvent main, withoutVp;
        LONG record = 0;
        ASSERT_TRUE(loops.MainChannels().FindLoopEventAt(loop, &main, &record)) << loop;
        ASSERT_TRUE(loops.MainChannels().FindVpEventAt(loop, &withoutVp)) << loop;
        EXPECT_EQ(withoutVp.beatStartTick, main.beatStartTick) << loop;
        EXPECT_EQ(withoutVp.ved, main.ved) << loop;
        EXPECT_EQ(withoutVp.ves, main.ves) << loop;
        EXPECT_TRUE(std::isnan(withoutVp.tau)) << loop;
        if (loop == loops.CountedLoops() / 2) EXPECT_TRUE(std::isfinite(main.tau));
    }
    double intercept = NAN, slope = NAN, rSquared = NAN;
    EXPECT_TRUE(loops.ComputeSalineRegression(&intercept, &slope, &rSquared));
    EXPECT_TRUE(std::isfinite(slope));
}

}  // namespace
}  // namespace document_tests
