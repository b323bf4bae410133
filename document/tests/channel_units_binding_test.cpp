// A channel's units handed to the host: a channel the host samples takes them directly, any
// other as a recorded change the host applies; the units object bound through the host's units
// service, its record read, and the change's description.

#include <gtest/gtest.h>

#include <string>

#include "document/channel_settings_record.h"
#include "document/tests/analysis_document.h"
#include "document/unit_conv_handle.h"
#include "foundation/si_prefix.h"
#include "foundation/xvsk.h"
#include "host/units_interfaces.h"
#include "kymora/hostobjects/partners.h"

namespace document_tests {
namespace {

constexpr int MicroIndex = 6;
constexpr LONG NoChannelIndex = static_cast<LONG>(0x80000000);
constexpr std::uint32_t SampledChannel = 0x80000000u;

// Pressure in mmHg; volume recorded in V and shown in µL through a conversion.
kymora::Document Recording()
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"V");
    for (int record = 0; record < 2; ++record) {
        recording.add_record(record * 10.0, 0.001);
        for (std::size_t channel = 0; channel < 2; ++channel)
            recording.append_samples(static_cast<std::size_t>(record), channel, std::vector<float>(100, 1.0f));
        kymora::RecordChannel& volume = recording.record(static_cast<std::size_t>(record)).channel(1);
        volume.calibrated_unit = L"\u00B5L";
        volume.conversion.prefix_index = MicroIndex;
    }
    return recording;
}

class ChannelUnitsBinding : public AnalysisDocument {
protected:
    ChannelUnitsBinding() { Open(Recording()); }

    // The units of (record, channel) as the host hands them out.
    ComPtr<IUnknown> UnitsOf(LONG record, LONG channel)
    {
        ComPtr<IDataDocument> document;
        host->QueryInterface(IID_IDataDocument, reinterpret_cast<void**>(document.ReleaseAndGetAddressOf()));
        ComPtr<IUnknown> units;
        document->GetRangeObject(UnitsObjectCode, record, channel, units.ReleaseAndGetAddressOf());
        return units;
    }
    // The units changes the host was sent: their channels.
    static std::vector<LONG> ChangedChannels(const kymora::hostobjects::PartnerMessageLog& log)
    {
        std::vector<LONG> channels;
        for (const auto& message : log.messages())
            if (message.id == UnitsChangeType) {
                EXPECT_TRUE(message.object) << "the units go with the change";
                EXPECT_GE(message.words.size(), 2u);
                if (!message.words.empty()) channels.push_back(static_cast<LONG>(message.words[0]));
            }
        return channels;
    }
    // Whether both records show the volume in µL, through its conversion.
    bool Shown(std::size_t channel) const
    {
        return data->record(0).channel(channel).calibrated_unit == L"\u00B5L" &&
               data->record(1).channel(channel).calibrated_unit == L"\u00B5L";
    }
};

TEST(BuildUnitsText, TheFourTextsAsTwoArrowsThenTheUnit)
{
    EXPECT_STREQ(Tavrin::BuildUnitsText(L"V", L"mmHg", L"s", L"ms", L"x").CStr(), L"V->mmHg;s->ms x");
    EXPECT_STREQ(Tavrin::BuildUnitsText(L"", L"", L"", L"", L"").CStr(), L"->;-> ");
}

// A recorded channel is no channel the host samples: its units reach every record as a change
// the host is sent, with the units as its object; no channel touches nothing.
TEST_F(ChannelUnitsBinding, ARecordedChannelTakesItsUnitsAsARecordedChange)
{
    {
        const kymora::hostobjects::PartnerMessageLog log;
        EXPECT_FALSE(document->BindChannelUnits(static_cast<IVazorDocument*>(host.Get()), NoChannelIndex, nullptr));
        EXPECT_TRUE(log.messages().empty());
        EXPECT_TRUE(Shown(1));
    }
    const kymora::hostobjects::PartnerMessageLog log;
    ASSERT_TRUE(Shown(1));
    EXPECT_TRUE(document->BindChannelUnits(static_cast<IVazorDocument*>(host.Get()), 1, nullptr));
    EXPECT_EQ(ChangedChannels(log), std::vector<LONG>{1});
    EXPECT_FALSE(Shown(1)) << "empty units give back the recorded unit in every record";
}

// A channel the host samples takes the units straight from its document: no change is sent.
TEST_F(ChannelUnitsBinding, ASampledChannelTakesItsUnitsDirectly)
{
    data->channel(1).set_flags(SampledChannel, 0);
    const kymora::hostobjects::PartnerMessageLog log;
    EXPECT_TRUE(document->BindChannelUnits(static_cast<IVazorDocument*>(host.Get()), 1, nullptr));
    EXPECT_TRUE(ChangedChannels(log).empty());
    EXPECT_FALSE(Shown(1));
}

// The host binds its own units (record of 144 bytes); an object it does not know is refused
// with 0xA0048210 and leaves the handle as it was; null changes nothing.
TEST_F(ChannelUnitsBinding, TheHandleBindsOnlyUnitsTheHostKnows)
{
    Tavrin::UnitConvHandle handle;
    handle.Bind(nullptr);
    EXPECT_EQ(handle.Get(), nullptr);
    const ComPtr<IUnknown> units = UnitsOf(0, 1);
    ASSERT_TRUE(units);
    handle.Bind(units.Get());
    EXPECT_EQ(handle.Get(), units.Get());

    struct Stranger final : IUnknown {
        HRESULT QueryInterface(REFIID, void** object) override
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
    } stranger;
    try {
        handle.Bind(&stranger);
        ADD_FAILURE() << "no size mismatch";
    } catch (const XVSK& error) {
        EXPECT_EQ(static_cast<std::uint32_t>(error.Code()), 0xA0048210u);
        EXPECT_STREQ(error.GetText().CStr(), L"Units size mismatch in UnitConvHandle::Bind()");
    }
    EXPECT_EQ(handle.Get(), units.Get());
}

// The record of a record channel's units: the recorded unit with no prefix, and the unit its
// conversion shows, with its prefix letter; its text is the shown unit.
TEST_F(ChannelUnitsBinding, TheRecordOfUnitsNamesTheRecordedAndTheShownUnit)
{
    const Tavrin::ChannelSettingsRecord volume = Tavrin::ChannelSettingsRecord::Of(UnitsOf(0, 1).Get());
    EXPECT_STREQ(volume.inner.unit.CStr(), L"V");
    EXPECT_EQ(volume.inner.prefix, 0);
    EXPECT_STREQ(volume.middle.unit.CStr(), L"L");
    EXPECT_EQ(volume.middle.prefix, VSK::MicroSign);
    EXPECT_STREQ(volume.Text().CStr(), L"L");
    const Tavrin::ChannelSettingsRecord copy = volume;
    EXPECT_EQ(copy.Text().CStr(), volume.Text().CStr()) << "copies share their texts";

    const Tavrin::ChannelSettingsRecord none = Tavrin::ChannelSettingsRecord::Of(nullptr);
    EXPECT_TRUE(none.Text().IsEmpty());
    EXPECT_EQ(none.middle.scale, 1.0);
}

}  // namespace
}  // namespace document_tests
