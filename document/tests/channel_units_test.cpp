// What the dialogs and step panes read of the host's channels: their units, raw and as a
// conversion shows them, the units of the loop parameters built from them, the selection the
// sample buttons need, and the checks a volume calibration makes of its channel; and a
// channel's units handed to the host: directly to a channel the host samples, as a recorded
// change to any other, bound through the host's units service.

#include <gtest/gtest.h>

#include <string>

#include "document/channel_lists.h"
#include "document/channel_settings_record.h"
#include "document/loopdata/loop_parameter_units.h"
#include "document/tests/analysis_document.h"
#include "document/unit_conv_handle.h"
#include "document/volume_channel_checks.h"
#include "foundation/si_prefix.h"
#include "foundation/xvsk.h"
#include "host/units_interfaces.h"
#include "kymora/channel.h"
#include "kymora/hostobjects/partners.h"
#include "platform/win32/message_box.h"

namespace document_tests {
namespace {

constexpr int MicroIndex = 6;
constexpr int MilliIndex = 7;
constexpr LONG NoChannelIndex = static_cast<LONG>(0x80000000);
constexpr std::uint32_t SampledChannel = 0x80000000u;

// Pressure in mmHg; volume recorded in V and converted into µL; phase and magnitude in mV,
// the magnitude converted into mS; each in two records.
kymora::Document Recording()
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"V");
    recording.add_channel(L"Phase", L"mV");
    recording.add_channel(L"Magnitude", L"mV");
    for (int record = 0; record < 2; ++record) {
        recording.add_record(record * 10.0, 0.001);
        for (std::size_t channel = 0; channel < 4; ++channel)
            recording.append_samples(static_cast<std::size_t>(record), channel, std::vector<float>(100, 1.0f));
        kymora::RecordChannel& volume = recording.record(static_cast<std::size_t>(record)).channel(1);
        volume.calibrated_unit = L"\u00B5L";
        volume.conversion.prefix_index = MicroIndex;
        kymora::RecordChannel& magnitude = recording.record(static_cast<std::size_t>(record)).channel(3);
        magnitude.calibrated_unit = L"mS";
        magnitude.conversion.prefix_index = MilliIndex;
    }
    return recording;
}

class ChannelUnits : public AnalysisDocument {
protected:
    ChannelUnits()
    {
        Open(Recording());
        Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetIntSetting(1, 0);
        setup.SetIntSetting(2, 1);
        setup.SetIntSetting(76, 2);
        setup.SetIntSetting(82, 3);
        setup.Commit();
    }
    ~ChannelUnits() override { standin::clear_message_boxes(); }

    void Select(kymora::Position start, kymora::Position end) { data->selection().select_region(start, end); }
};

std::wstring Text(const VSK::PrefixedUnit& unit) { return unit.GetText(); }

TEST_F(ChannelUnits, AChannelsUnitIsTheRecordedOneOrTheOneItsConversionShows)
{
    struct Case {
        LONG channel;
        int flag;
        std::wstring base;
        wchar_t prefix;
    };
    // A recorded text stays whole: "mV" is no prefix over volts.
    for (const Case& c : {Case{0, 0, L"mmHg", 0}, Case{0, 1, L"mmHg", 0}, Case{1, 0, L"V", 0},
                          Case{1, 1, L"L", VSK::MicroSign}, Case{3, 0, L"mV", 0}, Case{3, 1, L"S", L'm'},
                          Case{NoChannelIndex, 1, L"", 0}, Case{9, 0, L"", 0}}) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + " flag " + std::to_string(c.flag));
        const VSK::PrefixedUnit unit = Tavrin::GetChannelUnits(*document.Get(), c.channel, c.flag);
        EXPECT_EQ(unit.GetBaseUnit(), c.base);
        EXPECT_EQ(unit.GetPrefix(), c.prefix);
    }
    Tavrin::TavrinDocument& doc = *document.Get();
    EXPECT_EQ(Text(Tavrin::GetPressureChannelUnits(doc, 1)), L"mmHg");
    EXPECT_EQ(Text(Tavrin::GetVolumeChannelUnits(doc, 0)), L"V");
    EXPECT_EQ(Text(Tavrin::GetVolumeChannelUnits(doc, 1)), L"\u00B5L");
    EXPECT_EQ(Text(Tavrin::GetSetupChannelUnits76(doc, 0)), L"mV");
    EXPECT_EQ(Text(Tavrin::GetSetupChannelUnits82(doc, 1)), L"mS");
}

TEST_F(ChannelUnits, EachLoopParameterHasTheUnitOfItsQuantity)
{
    const std::wstring P = L"mmHg";
    const std::wstring V = L"\u00B5L";
    const auto units = [&](std::int32_t id) { return Tavrin::GetLoopParameterUnits(document->LoopData(), id); };
    const std::wstring expected[33] = {
        L"\u00B5",         P + L"*" + V,      V + L"/min",        V, V, V, V, V,
        P, P, P, P, P,     P,                 L"bpm",             L"%",
        P + L"/" + V,      P + L"*" + V + L"/s", P + L"/s",       P + L"/s",
        V + L"/s",         V + L"/s",         P, P,               V, V,
        P + L"*" + V,      P + L"*" + V,      L"",                L"ms",
        P + L"/" + V,      P,                 L"\u00B5"};
    for (std::int32_t id = 0; id <= 32; ++id) EXPECT_EQ(Text(units(id)), expected[id]) << "parameter " << id;
    // No parameter: no text, the volume's prefix for whoever scales by it.
    for (const std::int32_t id : {0, 32}) {
        EXPECT_TRUE(units(id).GetBaseUnit().empty());
        EXPECT_EQ(units(id).GetPrefix(), VSK::MicroSign);
    }
    EXPECT_EQ(units(28).GetPrefix(), 0);
}

TEST_F(ChannelUnits, TheSampleButtonsNeedASelectionInOneRecord)
{
    struct Case {
        kymora::Position start;
        kymora::Position end;
        bool inOneBlock;
        bool rangeInOneBlock;
    };
    const kymora::Position unset;
    for (const Case& c : {Case{{0, 10}, {0, 50}, true, true}, Case{{0, 10}, {0, 10}, true, false},
                          Case{{0, 10}, {1, 50}, false, false}, Case{unset, unset, false, false}}) {
        SCOPED_TRACE("from " + std::to_string(c.start.record) + ":" + std::to_string(c.start.tick) + " to " +
                     std::to_string(c.end.record) + ":" + std::to_string(c.end.tick));
        if (c.start.is_set())
            Select(c.start, c.end);
        else
            data->selection().clear();
        EXPECT_EQ(document->HasSelectionInOneBlock(1), c.inOneBlock);
        EXPECT_EQ(document->HasRangeSelectionInOneBlock(), c.rangeInOneBlock);
    }
    Select({0, 10}, {0, 50});
    EXPECT_FALSE(document->HasSelectionInOneBlock(7)) << "no such channel";
}

TEST_F(ChannelUnits, AVolumeChannelWhoseCalculationRefusesCalibrationIsReported)
{
    Tavrin::TavrinDocument& doc = *document.Get();
    struct Case {
        std::uint32_t flags;
        bool refused;
    };
    for (const Case c : {Case{0x80000000u, false}, Case{0x40000000u, false}, Case{0, true}}) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        standin::clear_message_boxes();
        data->channel(1).set_flags(c.flags, 0xFFFFFFFFu);
        EXPECT_EQ(Tavrin::CheckChannelCalcAllowsVolumeCalibration(doc), c.refused);
        const auto boxes = standin::message_boxes();
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u);
        if (!c.refused) continue;
        EXPECT_EQ(boxes[0].caption, L"Tavrin");
        EXPECT_NE(boxes[0].text.find(L"channel 2 "), std::wstring::npos) << "the 1-based channel";
        EXPECT_EQ(boxes[0].type & MB_ICONHAND, MB_ICONHAND);
    }
}

TEST_F(ChannelUnits, BlocksInDifferentUnitsAskWhetherToGoOn)
{
    Tavrin::TavrinDocument& doc = *document.Get();
    EXPECT_FALSE(Tavrin::UserDeclinesChannelUnitFix(doc));
    EXPECT_TRUE(standin::message_boxes().empty());

    data->record(1).channel(1).base_unit = L"mV";
    data->record(1).channel(1).calibrated_unit.clear();
    for (const auto& [answer, declined] : {std::pair{IDYES, false}, std::pair{IDNO, true}}) {
        standin::clear_message_boxes();
        standin::preset_message_box_answer(answer);
        EXPECT_EQ(Tavrin::UserDeclinesChannelUnitFix(doc), declined);
        const auto boxes = standin::message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
        EXPECT_NE(boxes[0].text.find(L"channel 2 "), std::wstring::npos);
    }
}


// The units of (record, channel) as the host hands them out.
ComPtr<IUnknown> UnitsOf(kymora::hostobjects::HostDocument& host, LONG record, LONG channel)
{
    ComPtr<IDataDocument> document;
    host.QueryInterface(IID_IDataDocument, reinterpret_cast<void**>(document.ReleaseAndGetAddressOf()));
    ComPtr<IUnknown> units;
    document->GetRangeObject(UnitsObjectCode, record, channel, units.ReleaseAndGetAddressOf());
    return units;
}

// The channels of the units changes the host was sent; each carries its units.
std::vector<LONG> ChangedChannels(const kymora::hostobjects::PartnerMessageLog& log)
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
bool ShownInMicrolitres(const kymora::Document& recording)
{
    return recording.record(0).channel(1).calibrated_unit == L"\u00B5L" &&
           recording.record(1).channel(1).calibrated_unit == L"\u00B5L";
}

TEST(BuildUnitsText, TheFourTextsAsTwoArrowsThenTheUnit)
{
    EXPECT_STREQ(Tavrin::BuildUnitsText(L"V", L"mmHg", L"s", L"ms", L"x").CStr(), L"V->mmHg;s->ms x");
    EXPECT_STREQ(Tavrin::BuildUnitsText(L"", L"", L"", L"", L"").CStr(), L"->;-> ");
}

// A recorded channel is no channel the host samples: its units reach every record as a change
// the host is sent, with the units as its object; no channel touches nothing.
TEST_F(ChannelUnits, ARecordedChannelTakesItsUnitsAsARecordedChange)
{
    {
        const kymora::hostobjects::PartnerMessageLog log;
        EXPECT_FALSE(document->BindChannelUnits(static_cast<IVazorDocument*>(host.Get()), NoChannelIndex, nullptr));
        EXPECT_TRUE(log.messages().empty());
        EXPECT_TRUE(ShownInMicrolitres(*data));
    }
    const kymora::hostobjects::PartnerMessageLog log;
    ASSERT_TRUE(ShownInMicrolitres(*data));
    EXPECT_TRUE(document->BindChannelUnits(static_cast<IVazorDocument*>(host.Get()), 1, nullptr));
    EXPECT_EQ(ChangedChannels(log), std::vector<LONG>{1});
    EXPECT_FALSE(ShownInMicrolitres(*data)) << "empty units give back the recorded unit in every record";
}

// A channel the host samples takes the units straight from its document: no change is sent.
TEST_F(ChannelUnits, ASampledChannelTakesItsUnitsDirectly)
{
    data->channel(1).set_flags(SampledChannel, 0);
    const kymora::hostobjects::PartnerMessageLog log;
    EXPECT_TRUE(document->BindChannelUnits(static_cast<IVazorDocument*>(host.Get()), 1, nullptr));
    EXPECT_TRUE(ChangedChannels(log).empty());
    EXPECT_FALSE(ShownInMicrolitres(*data));
}

// The host binds its own units (record of 144 bytes); an object it does not know is refused
// with 0xA0048210 and leaves the handle as it was; null changes nothing.
TEST_F(ChannelUnits, TheHandleBindsOnlyUnitsTheHostKnows)
{
    Tavrin::UnitConvHandle handle;
    handle.Bind(nullptr);
    EXPECT_EQ(handle.Get(), nullptr);
    const ComPtr<IUnknown> units = UnitsOf(*host.Get(), 0, 1);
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
TEST_F(ChannelUnits, TheRecordOfUnitsNamesTheRecordedAndTheShownUnit)
{
    const Tavrin::ChannelSettingsRecord volume = Tavrin::ChannelSettingsRecord::Of(UnitsOf(*host.Get(), 0, 1).Get());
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
