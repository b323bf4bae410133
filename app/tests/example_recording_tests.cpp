/*
 * Runs the simulate command in this process with the arguments the example's README shows, then
 * reads the new file and the bundled one through the same reader and compares them channel by
 * channel.
 */
#include "app/command_line.h"

#include "kymora/recording_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace app {
namespace {

// The bundled example is what its README's command makes (within float rounding, should
// another compiler round the integration differently).
TEST(ExampleRecording, IsWhatItsCommandMakes)
{
    const std::filesystem::path example = std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv";
    std::ifstream readme(example.parent_path() / "README.md");
    std::string command;
    // The last matching line wins; with no match, or no readable README, the command stays empty
    // and the check below fails.
    for (std::string line; std::getline(readme, line);)
        if (line.find("kymora simulate") != std::string::npos)
            command = line;
    EXPECT_NE(command.find("simulate --duration 4 --ecg --occlusion 1,3.5 -o examples/occlusion.csv"), std::string::npos)
        << "the README's command changed: update this test";

    const std::filesystem::path fresh =
        std::filesystem::temp_directory_path() / ("example_" + std::to_string(::getpid()) + ".csv");
    ::testing::internal::CaptureStdout();
    // These words repeat the string checked above, apart from the output path, so the two change
    // together.
    const int status = run_command_line({"simulate", "--duration", "4", "--ecg", "--occlusion", "1,3.5", "-o", fresh.string()});
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    const kymora::Document made = kymora::read_recording(fresh);
    const kymora::Document kept = kymora::read_recording(example);
    // Removed before the comparisons, since a failed ASSERT returns from the test and would leave
    // the files behind.
    std::filesystem::remove(fresh);
    std::filesystem::remove(fresh.string() + ".truth.csv");

    ASSERT_EQ(kept.channel_count(), made.channel_count());
    ASSERT_EQ(kept.record_count(), 1u);
    for (std::size_t c = 0; c < kept.channel_count(); ++c) {
        EXPECT_EQ(kept.channel(c).title(), made.channel(c).title());
        const auto& a = kept.record(0).channel(c).samples;
        const auto& b = made.record(0).channel(c).samples;
        ASSERT_EQ(a.size(), b.size());
        // The tolerance is absolute near zero and relative for large samples: 1e-4 at 0, 0.0101 at
        // 100.
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a[i], b[i], 1e-4 * (1 + std::abs(a[i]))) << "channel " << c << ", sample " << i;
    }
}

}  // namespace
}  // namespace app
