// The calibrators' cache of a document holds each calibrated channel's own units, which the
// channel takes back when its calibration goes: units in it that the channel could not keep are
// refused as the document opens, naming the entry and why, so that no document opens that could
// not be saved again.

#include "app/tests/patched_state.h"
#include "app/tests/run_kymora.h"
#include "app/tests/walked_volume_documents.h"

#include "document/tests/record_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

class CalibratorsCache : public testing::WalkedVolumeDocuments {
protected:
    // examples/occlusion.csv saved, the workflow then turned off and a parallel volume of 2e-6
    // applied by the macro: the volume calibrator caches the channel's µL, which convert into
    // litres with the prefix µ by 1e-6.
    std::string SalineOnTheOcclusion() const
    {
        const std::string occlusion = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
        const Outcome saved = kymora({"analyze", occlusion, "-o", Out("occlusion"), "--save", Out("occlusion.kyd")});
        EXPECT_EQ(saved.status, 0) << saved.err;
        return TurnedOffWithSaline(Out("occlusion.kyd"), "saline", {"--workflow-type", "0"},
                                   "ApplyTavrinSalineCalibration(2e-6)");
    }
};

// The volume channel's cached units with their scale or offset changed in the file. Refused: a
// conversion a record cannot hold (an offset of -1e308 L is -inf in µL; a scale of 0), and one
// that gives the channel's samples one value (a scale of 1e-300, an offset of 1e30 L, which is
// 1e36 µL) or values beyond the floats (a scale of 1e300). Nothing is saved.
TEST_F(CalibratorsCache, UnitsTheChannelCouldNotKeepAreRefusedAsTheDocumentOpens)
{
    const std::string saline = SalineOnTheOcclusion();
    const Outcome control = kymora({"analyze", saline, "-o", Out("control"), "--save", Out("control.kyd")});
    ASSERT_EQ(control.status, 0) << control.err;

    // The entry of channel 2 (stored as 1): units of version 1 from µL, no prefix, into L with
    // the prefix µ (6); the scale, then the offset follow.
    const std::string entry =
        document_tests::RecordBytes(false).Words({1, 1}).Text(L"\u00B5L").Word(1).Text(L"L").Word(6).Get();
    const std::string refused = ": the module's settings stream 0 does not load: 0xA004820A: the volume calibrator's "
                                "channel units of their entry 1 of 1 (channel 2) ";
    const std::string unkept = "do not read: a record given them converts with a scale of ";
    const std::string alike = "do not suit the channel: In these units, the samples of channel 2, from ";
    const struct {
        const char* what;
        std::size_t at;
        double value;
        std::vector<std::string> said;
    } cases[] = {
        {"offset -1e308", 8, -1e308,
         {unkept + "1 and an offset of -inf: a conversion takes a finite scale other than 0, not subnormal, and a "
                   "finite offset"}},
        {"scale 0", 0, 0.0, {unkept + "0 and an offset of 0: "}},
        {"scale 1e-300", 0, 1e-300, {alike, " would all read "}},
        {"offset 1e30", 8, 1e30, {alike, " would all read 1e+36 \u00B5L."}},
        {"scale 1e300", 0, 1e300, {alike, " beyond the 3.40282e+38 \u00B5L a recording holds."}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "changed" + std::to_string(++n);
        const std::string changed =
            testing::PatchedState(saline, Out(name + ".kyd"), entry, entry.size() + c.at,
                                  document_tests::RecordBytes(false).Double(c.value).Get());
        const Outcome opened = kymora({"analyze", changed, "-o", Out(name), "--save", Out(name + "-saved.kyd")});
        EXPECT_EQ(opened.status, 1) << opened.err;
        const std::size_t at = opened.err.find("kymora analyze: " + changed + refused + c.said.front());
        EXPECT_NE(at, std::string::npos) << opened.err;
        for (const std::string& said : c.said) EXPECT_NE(opened.err.find(said, at), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(Out(name + "-saved.kyd")));
    }
}

}  // namespace
}  // namespace app
