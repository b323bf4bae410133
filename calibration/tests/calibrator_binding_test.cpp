#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calibration/tests/calibrator_fixture.h"
#include "calibration/volume_calibrator.h"
#include "document/models/model_factory.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "host/tavrin_document.h"

namespace calibration_tests {
namespace {

// The volume channel (2, in volts) of one record, the workflow off: the cuvette and saline
// steps apply to the channel's own values.
class VolumeBinding : public CalibratorDocument {
protected:
    VolumeBinding() : CalibratorDocument({L"mmHg", L"V"}, 1, {1.0f, 2.0f, 3.0f}) { UseVolumeChannel(); }

    // A document whose channels hold these samples instead.
    void Reopen(const std::vector<float>& samples)
    {
        document->Detach();
        data = std::make_shared<kymora::Document>();
        data->add_channel(L"Channel", L"mmHg");
        data->add_channel(L"Channel", L"V");
        data->add_record(0.0, 0.001);
        for (std::size_t channel = 0; channel < 2; ++channel) data->append_samples(0, channel, samples);
        host = kymora::hostobjects::HostDocument::create(data);
        document =
            ComPtr<TavrinDocument>(new TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
        UseVolumeChannel();
    }

    void UseVolumeChannel()
    {
        ModelOf(1).SetIntSetting(2, 1);
        SetWorkflow(0);
    }

    // The values stored and their flag set, unpublished: no model reacts.
    void Apply(std::int32_t kind, const std::vector<std::pair<std::int32_t, double>>& values, std::int32_t flag)
    {
        for (const auto& [id, value] : values) SetNumber(ModelOf(kind), id, value);
        ModelOf(kind).SetBoolSetting(flag, true);
    }

    std::optional<std::wstring> WhyNotBindable() { return document->GetVolumeCalibrator()->WhyNotBindable(1); }
};

// Whether the calibrated samples stay apart depends on the samples, not on the parallel volume
// alone: 1e8 V less leaves 1, 2 and 3 V one float (they are 8 apart there) and 0 and 100 V
// apart. A calibration whose two raw points read alike gives no units at all, one beyond the
// floats takes the samples where a recording holds none, and one without a number gives none.
TEST_F(VolumeBinding, ACalibrationBindsWhileItKeepsTheChannelsSamplesApartAndWithinTheFloats)
{
    const std::wstring collapsed = L"Calibrated, the samples of channel 2, from 1 V to 3 V, would all read -1e+08 V.";
    const struct {
        const char* what;
        std::vector<float> samples;
        std::int32_t kind;
        std::vector<std::pair<std::int32_t, double>> values;
        std::int32_t flag;
        std::optional<std::wstring> why;
    } cases[] = {
        {"1e7 V less: apart", {1.0f, 2.0f, 3.0f}, 6, {{18, 1e7}}, 19, std::nullopt},
        {"1e8 V less: one float", {1.0f, 2.0f, 3.0f}, 6, {{18, 1e8}}, 19, collapsed},
        {"1e8 V less of a wider range: apart", {0.0f, 100.0f}, 6, {{18, 1e8}}, 19, std::nullopt},
        {"1e19 V less: one double at both raw points", {1.0f, 2.0f, 3.0f}, 6, {{18, 1e19}}, 19,
         L"The calibration gives 1 V and 10 V the one value -1e+19 V, so that every sample would read alike."},
        // 1e5 L per V shown in µL: 1e11 µL per V.
        {"beyond the floats", {1e30f, 2e30f}, 5, {{15, 1e5}, {16, 0.0}}, 17,
         L"Calibrated, the samples of channel 2, from 1e+30 V to 2e+30 V, would read 1e+41 \u00B5L to 2e+41 \u00B5L, "
         L"beyond the 3.40282e+38 \u00B5L a recording holds."},
        {"no number", {1.0f, 2.0f, 3.0f}, 6, {{18, Tavrin::NoValueNaN}}, 19,
         L"The calibration gives no number for 1 V."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen(c.samples);
        EXPECT_EQ(WhyNotBindable(), std::nullopt) << "nothing applied";
        Apply(c.kind, c.values, c.flag);
        EXPECT_EQ(WhyNotBindable(), c.why);
    }
}

// A copy of a model stands in for the document's own while it lives: what a change would make
// of the calibration is told, and the document's model is as it was.
TEST_F(VolumeBinding, AModelStandsInForTheDocumentsOwnWhileItLives)
{
    Apply(6, {{18, 0.5}}, 19);
    const std::shared_ptr<Model> copy = AdoptModel(CreateModel(6, nullptr));
    ModelBaseNoTpl& changed = dynamic_cast<ModelBaseNoTpl&>(*copy);
    ASSERT_TRUE(changed.CopyFrom(&ModelOf(6)));
    SetNumber(changed, 18, 1e8);
    {
        const CalibratorBase::ModelStandIn standIn(*document->GetVolumeCalibrator(), copy);
        EXPECT_EQ(WhyNotBindable(),
                  L"Calibrated, the samples of channel 2, from 1 V to 3 V, would all read -1e+08 V.");
    }
    EXPECT_EQ(WhyNotBindable(), std::nullopt);
    EXPECT_EQ(DoubleOf(ModelOf(6), 18), 0.5);
}

}  // namespace
}  // namespace calibration_tests
