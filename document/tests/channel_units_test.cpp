// What the dialogs and step panes read of the host's channels: their units, raw and as a
// conversion shows them, the units of the loop parameters built from them, the selection the
// sample buttons need, and the checks a volume calibration makes of its channel; a channel's
// units handed to the host: directly to a channel the host samples, as a recorded change to any
// other, bound through the host's units service; and what the document makes of the host's
// setting a channel's units.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "calibration/calibrator_base.h"
#include "document/channel_lists.h"
#include "document/channel_settings_record.h"
#include "document/loopdata/loop_parameter_units.h"
#include "document/models/setting_reads.h"
#include "document/tests/analysis_document.h"
#include "document/unit_conv_handle.h"
#include "document/volume_channel_checks.h"
#include "foundation/si_prefix.h"
#include "foundation/xvsk.h"
#include "host/data_document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"
#include "host/units_interfaces.h"
#include "kymora/calc/units_object.h"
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

// Pressure, phase and magnitude recorded in mV, volume in V, two records each; the set-up
// names them and the analysis is set up over the whole recording.
class CalibratedChannels : public AnalysisDocument {
protected:
    CalibratedChannels()
    {
        kymora::Document recording;
        for (const wchar_t* title : {L"Pressure", L"Volume", L"Phase", L"Magnitude"})
            recording.add_channel(title, title == std::wstring(L"Volume") ? L"V" : L"mV");
        for (std::size_t record = 0; record < 2; ++record) {
            recording.add_record(record * 10.0, 0.001);
            for (std::size_t channel = 0; channel < 4; ++channel)
                recording.append_samples(record, channel, std::vector<float>(100, 1.0f));
        }
        Open(std::move(recording));
        SetUp();
        Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetIntSetting(76, 2);
        setup.SetIntSetting(82, 3);
        setup.Commit();
    }
    ~CalibratedChannels() override
    {
        if (heard) host->set_document_of_type(typeId, nullptr);
    }

    // 0.5 mV is 0 mmHg and 10.5 mV 100 mmHg: 10 mmHg a millivolt from -5 mmHg; marked applied.
    void SetPressureCalibration()
    {
        Tavrin::ModelBaseNoTpl& model = ModelOf(2);
        for (const auto& [id, value] : {std::pair{3, 0.5}, {4, 0.0}, {5, 10.5}, {6, 100.0}})
            model.SetDoubleSetting(id, value);
        model.SetBoolSetting(7, true);
    }
    // 0.5 mV is 0 S and 10.5 mV 0.02 S, shown in mS; marked applied.
    void SetMagnitudeCalibration()
    {
        Tavrin::ModelBaseNoTpl& model = ModelOf(16);
        for (const auto& [id, value] : {std::pair{83, 0.5}, {84, 0.0}, {85, 10.5}, {86, 0.02}})
            model.SetDoubleSetting(id, value);
        model.SetBoolSetting(88, true);
    }
    // The host keeps the module's document and tells it what it does to the channels.
    void HearTheHost()
    {
        MsgIdClass<&TavrinDocumentGUID, 0>::GetMsgId(&typeId);
        host->set_document_of_type(typeId, static_cast<IUnknown*>(static_cast<Tavrin::ITavrinDocInterface*>(document.Get())));
        heard = true;
    }
    IUnknown* HostDocument() { return static_cast<IVazorDocument*>(host.Get()); }
    bool Applied(std::int32_t kind, std::int32_t id) { return Tavrin::BoolSetting(&ModelOf(kind), id); }

    ULONG typeId = 0;
    bool heard = false;
};

// Units of the host's own: from mV into `unit`, scale a millivolt from 0, through two points.
ComPtr<IUnknown> HostLine(const wchar_t* unit, double scale)
{
    kymora::calc::UnitsDescription line;
    line.raw_unit = L"mV";
    line.converted_unit = unit;
    line.scale = scale;
    line.conversion_set = true;
    line.points = {L"0mV", L"1mV", L"0", std::to_wstring(scale)};
    ComPtr<IUnknown> units;
    EXPECT_EQ(kymora::calc::make_units(line, IID_IUnknown, reinterpret_cast<void**>(units.ReleaseAndGetAddressOf())), S_OK);
    return units;
}

// A channel whose records do not carry a calibrator's units yet is sent them as a recorded
// change: flagged as a calibrator's, described by the host's four change texts and the shown
// unit, with the prefix letters of the recorded and of the shown unit. Without a calibrator
// the change carries empty units, unflagged.
TEST_F(CalibratedChannels, AChannelsUnitsGoToTheHostAsARecordedChange)
{
    SetPressureCalibration();
    SetMagnitudeCalibration();
    ListenToTheDocument();
    struct Case {
        const char* name;
        LONG channel;
        Tavrin::CalibratorBase* calibrator;
        ULONG calibrated;
        std::wstring description;
        std::wstring convertedPrefix;
    };
    const Case cases[] = {
        {"pressure", 0, document->GetPressureCalibrator(), 1, L"raw->shown;s->s mmHg", L""},
        {"magnitude", 3, document->GetMagnitudeCalibrator(), 1, L"raw->shown;s->s S", L"m"},
        {"no calibrator", 1, nullptr, 0, L"raw->shown;s->s ", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.unitsChanges.clear();
        EXPECT_TRUE(document->BindChannelUnits(HostDocument(), c.channel, c.calibrator));
        ASSERT_EQ(messages.unitsChanges.size(), 1u);
        const MessageRecorder::UnitsChange& change = messages.unitsChanges[0];
        EXPECT_EQ(change.channel, c.channel);
        EXPECT_EQ(change.calibrated, c.calibrated);
        EXPECT_EQ(change.description, c.description);
        EXPECT_EQ(change.rawPrefix, L"") << "a recorded unit has no prefix";
        EXPECT_EQ(change.convertedPrefix, c.convertedPrefix);
        EXPECT_TRUE(change.carriesUnits);
    }
}

// A calibrator's units reach every record as its line; once they do, binding them again does
// nothing: false, and nothing is sent.
TEST_F(CalibratedChannels, ACalibrationEveryRecordCarriesIsNotSentAgain)
{
    SetPressureCalibration();
    Tavrin::CalibratorBase* pressure = document->GetPressureCalibrator();
    {
        const kymora::hostobjects::PartnerMessageLog log;
        EXPECT_TRUE(document->BindChannelUnits(HostDocument(), 0, pressure));
        EXPECT_EQ(ChangedChannels(log), std::vector<LONG>{0});
    }
    // Through (0.5, 0) and (10.5, 100): 10 mmHg a millivolt, -5 mmHg at 0 mV; the points go to
    // the host as decimal texts that hold them exactly, so only the line's arithmetic rounds.
    for (std::size_t record = 0; record < 2; ++record) {
        const kymora::RecordChannel& part = data->record(record).channel(0);
        EXPECT_EQ(part.calibrated_unit, L"mmHg");
        EXPECT_NEAR(part.conversion.scale, 10.0, 1e-12);
        EXPECT_NEAR(part.conversion.offset, -5.0, 1e-12);
    }
    const kymora::hostobjects::PartnerMessageLog log;
    EXPECT_FALSE(document->BindChannelUnits(HostDocument(), 0, pressure));
    EXPECT_TRUE(log.messages().empty());
}

// The host document's data interface as the module reaches it: its calls to set a channel's
// units are kept, and every call goes on to the host.
class UnitsCallLog final : public IDataDocument {
public:
    explicit UnitsCallLog(IDataDocument& host) : m_host(host) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IDataDocument ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetChannelCount(LONG* count) override { return m_host.GetChannelCount(count); }
    HRESULT GetItem(LONG index, ULONG kind, IUnknown** item) override { return m_host.GetItem(index, kind, item); }
    HRESULT GetRecordCount(LONG* count) override { return m_host.GetRecordCount(count); }
    HRESULT GetCount(ULONG kind, LONG* count) override { return m_host.GetCount(kind, count); }
    HRESULT GetRangeObject(ULONG code, LONG start, LONG end, IUnknown** range) override
    {
        return m_host.GetRangeObject(code, start, end, range);
    }
    HRESULT GetRecord(LONG index, IUnknown** record) override { return m_host.GetRecord(index, record); }
    HRESULT GetRangeObject2(ULONG code, LONG start, LONG end, IUnknown** range) override
    {
        return m_host.GetRangeObject2(code, start, end, range);
    }
    HRESULT TestRange(ULONG code, LONG start, LONG end, IUnknown** range) override
    {
        return m_host.TestRange(code, start, end, range);
    }
    HRESULT GetTickCount(IUnknown* record, LONG channel, ULONG code, LONG* ticks) override
    {
        return m_host.GetTickCount(record, channel, code, ticks);
    }
    HRESULT GetChannelDependencies(ULONG reserved, LONG index, ULONG kind, ULONG mask, IChannelIndexList** first,
                                   IChannelIndexList** second) override
    {
        return m_host.GetChannelDependencies(reserved, index, kind, mask, first, second);
    }
    HRESULT SetChildData(ULONG reserved, IUnknown* data) override { return m_host.SetChildData(reserved, data); }
    HRESULT RemoveChildData(ULONG reserved, IUnknown* data) override { return m_host.RemoveChildData(reserved, data); }
    HRESULT UpdateViews(ULONG reserved) override { return m_host.UpdateViews(reserved); }
    HRESULT SetChannelUnits(ULONG reserved, ULONG reserved2, LONG channel, ULONG scope, IUnknown* units) override
    {
        calls.push_back({reserved, reserved2, static_cast<ULONG>(channel), scope, units != nullptr ? 1u : 0u});
        return m_host.SetChannelUnits(reserved, reserved2, channel, scope, units);
    }
    HRESULT GetChannelTitle(LONG channel, ULONG flags, IVSKString** title) override
    {
        return m_host.GetChannelTitle(channel, flags, title);
    }

    // The four words of each call, then 1 when it carried units.
    std::vector<std::array<ULONG, 5>> calls;

private:
    IDataDocument& m_host;
};

// A channel the host samples is given its units by the host document for every record
// directly: (0, 0, channel, 1, units).
TEST_F(CalibratedChannels, ASampledChannelIsGivenItsUnitsForEveryRecordDirectly)
{
    SetPressureCalibration();
    data->channel(0).set_flags(SampledChannel, 0);
    UnitsCallLog log(*static_cast<IDataDocument*>(host.Get()));
    const kymora::hostobjects::PartnerMessageLog changes;
    EXPECT_TRUE(document->BindChannelUnits(&log, 0, document->GetPressureCalibrator()));
    EXPECT_EQ(log.calls, (std::vector<std::array<ULONG, 5>>{{0, 0, 0, 1, 1}}));
    EXPECT_TRUE(ChangedChannels(changes).empty()) << "no recorded change";
    EXPECT_EQ(data->record(1).channel(0).calibrated_unit, L"mmHg");
}

// When the host gives a calibrated channel units of its own, the calibrator whose channel it is
// takes them as its new uncalibrated units and its calibration is marked not applied: the
// host's units stand. Each calibrator is asked, and those of other channels keep their
// calibrations.
TEST_F(CalibratedChannels, TheHostsOwnUnitsOfACalibratedChannelStand)
{
    Attach();
    HearTheHost();
    SetPressureCalibration();
    SetMagnitudeCalibration();
    ModelOf(2).Commit();
    ModelOf(16).Commit();
    document->ApplyPressureCalibration();
    document->ApplyMagnitudeCalibration();
    ASSERT_EQ(data->record(1).channel(0).calibrated_unit, L"mmHg");
    ASSERT_EQ(data->record(1).channel(3).calibrated_unit, L"mS");
    ASSERT_TRUE(Applied(2, 7));
    ASSERT_TRUE(Applied(16, 88));

    ASSERT_EQ(host->set_channel_units(0, HostLine(L"mmHg", 20.0).Get()), S_OK);
    EXPECT_FALSE(Applied(2, 7)) << "the calibration no longer stands";
    for (std::size_t record = 0; record < 2; ++record) {
        EXPECT_EQ(data->record(record).channel(0).conversion.scale, 20.0) << "the host's line stays";
        EXPECT_EQ(data->record(record).channel(3).calibrated_unit, L"mS");
    }
    const ComPtr<IUnknown> uncalibrated = document->GetPressureCalibrator()->FindChannelUnits(0);
    ASSERT_NE(kymora::calc::describe_units(uncalibrated.Get()), nullptr);
    EXPECT_EQ(kymora::calc::describe_units(uncalibrated.Get())->scale, 20.0) << "taken as the uncalibrated units";
    EXPECT_TRUE(Applied(16, 88)) << "the magnitude's calibration still stands";

    ASSERT_EQ(host->set_channel_units(3, HostLine(L"S", 2.0).Get()), S_OK);
    EXPECT_FALSE(Applied(16, 88));
    EXPECT_EQ(data->record(0).channel(3).conversion.scale, 2.0);
}

// The vazor's state changing binds the calibrations marked applied to their channels again,
// while the host tells the document of every channel whose units it sets: each applied flag
// stands afterwards, and each channel keeps its calibrated units. Type 2 reads the volume line,
// the parallel volume and alpha: from (0.5 V, 14 µL) and (2 V, 44 µL) the line is
// 2e-5 L/V · u + 4e-6 L, in mL 0.02 u + 0.004; less 2 µL (0.002 mL) and over alpha 0.5 it is
// 0.04 u + 0.004 mL. The pressure's line is 10 mmHg a millivolt from -5 mmHg.
TEST_F(CalibratedChannels, AVazorStateChangeLeavesEveryAppliedCalibrationStanding)
{
    Attach();
    HearTheHost();
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    setup.SetBoolSetting(34, true);
    setup.SetEnumSetting(0, 2);
    setup.Commit();
    SetPressureCalibration();
    ModelOf(2).Commit();
    Tavrin::ModelBaseNoTpl& volume = ModelOf(11);
    for (const auto& [id, value] : {std::pair{50, 0.5}, {51, 2.0}, {52, 1.4e-5}, {53, 4.4e-5}})
        volume.SetDoubleSetting(id, value);
    volume.SetTextSetting(49, VSK::PrefixedUnit(L"L", MilliIndex));
    volume.SetBoolSetting(54, true);
    volume.Commit();
    ModelOf(6).SetDoubleSetting(18, 2e-6);
    ModelOf(6).SetBoolSetting(19, true);
    ModelOf(6).Commit();
    ModelOf(10).SetDoubleSetting(42, 0.5);
    ModelOf(10).SetBoolSetting(43, true);
    ModelOf(10).Commit();
    const std::pair<std::int32_t, std::int32_t> flags[] = {{2, 7}, {11, 54}, {6, 19}, {10, 43}};
    // The host's line runs through the calibrated values at 1 V and 10 V, written as texts of
    // 15 significant digits: each point within 5e-16 of its value, the line's numbers within 1e-15.
    const auto expectCalibrated = [&] {
        for (const auto& [kind, id] : flags)
            EXPECT_TRUE(Applied(kind, id)) << kind << "." << id;
        for (std::size_t record = 0; record < 2; ++record) {
            const kymora::RecordChannel& pressure = data->record(record).channel(0);
            EXPECT_EQ(pressure.calibrated_unit, L"mmHg");
            EXPECT_NEAR(pressure.conversion.scale, 10.0, 1e-12);
            EXPECT_NEAR(pressure.conversion.offset, -5.0, 1e-12);
            const kymora::RecordChannel& volts = data->record(record).channel(1);
            EXPECT_EQ(volts.base_unit, L"V");
            EXPECT_EQ(volts.calibrated_unit, L"mL");
            EXPECT_EQ(volts.conversion.prefix_index, MilliIndex);
            EXPECT_NEAR(volts.conversion.scale, 0.04, 1e-15);
            EXPECT_NEAR(volts.conversion.offset, 0.004, 1e-15);
        }
    };
    {
        SCOPED_TRACE("applied");
        expectCalibrated();
    }
    ComPtr<IObserver> observer;
    ASSERT_EQ(document->QueryInterface(IID_IObserver, reinterpret_cast<void**>(observer.ReleaseAndGetAddressOf())),
              S_OK);
    const ULONG ownVazor[2] = {0, 0};
    observer->OnEvent(nullptr, 0x80000002, 0, ownVazor);
    SCOPED_TRACE("after the vazor's state changed");
    expectCalibrated();
}

// Whenever the host sets a channel's units the document analyses again when the channel is the
// pressure or the volume, the volume's change announced first (document message 33, 0x100);
// other channels are not analysed for it.
TEST_F(CalibratedChannels, ASourceChannelIsAnalysedAgainWhenTheHostSetsItsUnits)
{
    Attach();
    HearTheHost();
    ULONG changed = 0;
    ULONG analysed = 0;
    MsgIdClass<&TavrinDocumentGUID, Tavrin::MessageIndex::DocumentChanged>::GetMsgId(&changed);
    MsgIdClass<&HostMsgGUID_3A7D80F0, 52>::GetMsgId(&analysed);
    struct Case {
        LONG channel;
        bool announced;
        bool analysedAgain;
    };
    for (const Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, false, false}, Case{3, false, false}}) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        const DocumentNotifications told(*document.Get(), {changed, analysed});
        const kymora::RecordChannel& part = data->record(0).channel(static_cast<std::size_t>(c.channel));
        ComPtr<IUnknown> same;
        ASSERT_EQ(kymora::calc::make_units(kymora::calc::units_of(part), IID_IUnknown,
                                           reinterpret_cast<void**>(same.ReleaseAndGetAddressOf())),
                  S_OK);
        ASSERT_EQ(host->set_channel_units(c.channel, same.Get()), S_OK);
        const auto announcement = std::ranges::find(told.heard, std::pair{changed, ULONG{0x100}});
        const auto analysis = std::ranges::find_if(told.heard, [&](const auto& heard) { return heard.first == analysed; });
        EXPECT_EQ(announcement != told.heard.end(), c.announced);
        EXPECT_EQ(analysis != told.heard.end(), c.analysedAgain);
        if (c.announced) {
            EXPECT_LT(announcement, analysis) << "announced before the analysis";
        }
    }
}

}  // namespace
}  // namespace document_tests
