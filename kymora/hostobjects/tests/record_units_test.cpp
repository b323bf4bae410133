#include "host/data_document_interfaces.h"
#include "host/host_view_interfaces.h"
#include "host/message_class_guids.h"
#include "host/observer_interfaces.h"
#include "host/units_interfaces.h"
#include "host/vazor_interfaces.h"
#include "kymora/calc/units_object.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/partners.h"
#include "kymora/hostobjects/tests/module_fixture.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// Two records of a pressure channel in mV and a volume channel; the volume's second record is
// in mL already, through a conversion from its base unit.
class RecordUnits : public HostProcess {
protected:
    void SetUp() override
    {
        data->add_channel(L"Pressure", L"mV");
        data->add_channel(L"Volume", L"mS");
        data->add_record(0, 0.001);
        data->add_record(10, 0.001);
        RecordChannel& converted = data->record(1).channel(1);
        converted.calibrated_unit = L"mL";
        converted.conversion = {2.0, 0.5, 7, {}};
    }

    IDataDocument* data_document() { return static_cast<IDataDocument*>(document.Get()); }

    // The description of the units the document hands out under UnitsObjectCode.
    HRESULT units(LONG record, LONG channel, calc::UnitsDescription* description)
    {
        ComPtr<IUnknown> object;
        const HRESULT result =
            data_document()->GetRangeObject(UnitsObjectCode, record, channel, object.ReleaseAndGetAddressOf());
        if (SUCCEEDED(result)) *description = *calc::describe_units(object.Get());
        return result;
    }

    std::shared_ptr<Document> data = std::make_shared<Document>();
    ComPtr<HostDocument> document = HostDocument::create(data);
};

TEST_F(RecordUnits, AreTheRecordsUnitAndConversion)
{
    calc::UnitsDescription description;
    ASSERT_EQ(units(0, 0, &description), S_OK);
    EXPECT_EQ(description.raw_unit, L"mV") << "a recording's unit is a base unit";
    EXPECT_EQ(description.raw_prefix, 1);
    EXPECT_FALSE(description.conversion_set);
    EXPECT_EQ(description.conversion_kind(), UnitsNoConversion);

    // Into mL between base units: scale 2 mL is 2e-3 L per mS, offset 0.5 mL is 5e-4 L.
    ASSERT_EQ(units(1, 1, &description), S_OK);
    EXPECT_EQ(description.raw_unit, L"mS");
    EXPECT_EQ(description.converted_unit, L"L");
    EXPECT_EQ(description.converted_prefix, 7);
    EXPECT_NEAR(description.scale, 2e-3, 1e-18);
    EXPECT_NEAR(description.offset, 5e-4, 1e-18);
    EXPECT_EQ(description.conversion_kind(), UnitsLinearConversion);

    ASSERT_EQ(units(LastRecord, 1, &description), S_OK);
    EXPECT_EQ(description.converted_unit, L"L") << "the last record";
    EXPECT_EQ(units(2, 0, &description), E_INVALIDARG);
    EXPECT_EQ(units(LiveRecord, 0, &description), E_INVALIDARG);
    EXPECT_EQ(units(0, 2, &description), E_INVALIDARG);
    EXPECT_EQ(units(-1, 0, &description), E_INVALIDARG);
}

TEST_F(RecordUnits, OfTheSamplingSetUpAreTheChannelsUnitAsItsRecordsKeepItsPrefix)
{
    ComPtr<IHostSamplingUnits> sampling;
    ASSERT_EQ(document->QueryInterface(IID_IHostSamplingUnits,
                                       reinterpret_cast<void**>(sampling.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IUnknown> object;
    ASSERT_EQ(sampling->GetSamplingChannelUnits(0, 1, object.ReleaseAndGetAddressOf()), S_OK);
    const calc::UnitsDescription* description = calc::describe_units(object.Get());
    EXPECT_EQ(description->raw_unit, L"mS");
    EXPECT_FALSE(description->conversion_set) << "the last record's calibration is not the set-up's";
    EXPECT_EQ(sampling->GetSamplingChannelUnits(0, 2, object.ReleaseAndGetAddressOf()), E_INVALIDARG);

    // Records that keep the prefix of their mV apart, as a recording read from text does: the
    // set-up's units keep it so too, mV to V by 1e-3 with the prefix m.
    for (std::size_t record = 0; record < data->record_count(); ++record)
        data->record(record).channel(0).conversion.prefix_index = 7;
    ASSERT_EQ(sampling->GetSamplingChannelUnits(0, 0, object.ReleaseAndGetAddressOf()), S_OK);
    description = calc::describe_units(object.Get());
    EXPECT_EQ(description->raw_unit, L"mV");
    EXPECT_EQ(description->raw_prefix, 1);
    EXPECT_TRUE(description->conversion_set);
    EXPECT_EQ(description->converted_unit, L"V");
    EXPECT_EQ(description->converted_prefix, 7);
    EXPECT_EQ(description->scale, 1e-3);
    EXPECT_EQ(description->offset, 0.0);
}

TEST_F(RecordUnits, SetForAChannelReachEveryRecord)
{
    calc::UnitsDescription microlitres;
    microlitres.raw_unit = L"mS";
    microlitres.converted_unit = L"L";
    microlitres.converted_prefix = 6;
    microlitres.scale = 4e-6;
    microlitres.offset = -1e-6;
    microlitres.conversion_set = true;
    microlitres.points = {L"1mS", L"10mS", L"3", L"39"};
    ComPtr<IUnknown> object;
    ASSERT_EQ(calc::make_units(microlitres, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(document->set_channel_units(1, object.Get()), S_OK);
    for (std::size_t record = 0; record < 2; ++record) {
        const RecordChannel& part = data->record(record).channel(1);
        EXPECT_EQ(part.calibrated_unit, L"\u00B5L");
        // The record converts into µL: 4 µL per mS, offset -1 µL (each within a rounding).
        EXPECT_NEAR(part.conversion.scale, 4.0, 4.0 * 1e-15);
        EXPECT_NEAR(part.conversion.offset, -1.0, 1e-15);
        calc::UnitsDescription read;
        ASSERT_EQ(units(static_cast<LONG>(record), 1, &read), S_OK);
        EXPECT_EQ(read.converted_unit, L"L");
        EXPECT_EQ(read.converted_prefix, 6);
        EXPECT_EQ(read.points, microlitres.points);
        EXPECT_EQ(read.conversion_kind(), UnitsTwoPointConversion);
    }
    EXPECT_EQ(data->record(0).channel(0).calibrated_unit, L"mV") << "other channels keep theirs";

    // Units without a conversion give the records back their base unit.
    calc::UnitsDescription plain;
    plain.raw_unit = L"mS";
    ASSERT_EQ(calc::make_units(plain, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())), S_OK);
    ASSERT_EQ(document->set_channel_units(1, object.Get()), S_OK);
    EXPECT_EQ(data->record(1).channel(1).calibrated_unit, L"mS");
    EXPECT_EQ(data->record(1).channel(1).conversion, Conversion{});

    EXPECT_EQ(document->set_channel_units(2, object.Get()), E_INVALIDARG);
    EXPECT_EQ(document->set_channel_units(1, static_cast<IDataDocument*>(document.Get())), E_INVALIDARG);
}

// A module document as the host keeps it by type: each event the host tells it, with the
// three words that come with it.
class ToldDocument final : public IObserver {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IObserver ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnAttached(ISubject*) override { return S_OK; }
    HRESULT OnEvent(ISubject*, ULONG id, ULONG, const void* payload) override
    {
        const auto* words = static_cast<const LONG*>(payload);
        told.push_back({static_cast<LONG>(id), words[0], words[1], words[2]});
        return S_OK;
    }

    std::vector<std::array<LONG, 4>> told;
};

// Whenever the host sets a channel's units it tells the module documents that the channel's
// calibration changed (3A7D80F0, 34), with the channel and its first and last record; the data
// document sets them for every record, the only scope it knows, and units refused tell no one.
TEST_F(RecordUnits, SetForAChannelAreToldToTheModuleDocuments)
{
    ToldDocument module;
    document->set_document_of_type(7, &module);
    const auto changed = static_cast<LONG>(framework_message_id(HostMsgGUID_3A7D80F0, 34));
    ASSERT_NE(changed, 0);
    calc::UnitsDescription plain;
    plain.raw_unit = L"mS";
    calc::UnitsDescription pressure;
    pressure.raw_unit = L"mV";
    pressure.converted_unit = L"mmHg";
    pressure.scale = 2.0;
    pressure.conversion_set = true;
    ComPtr<IUnknown> object;
    ComPtr<IUnknown> line;
    ASSERT_EQ(calc::make_units(plain, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())), S_OK);
    ASSERT_EQ(calc::make_units(pressure, IID_IUnknown, reinterpret_cast<void**>(line.ReleaseAndGetAddressOf())), S_OK);

    ASSERT_EQ(document->set_channel_units(1, object.Get()), S_OK);
    ASSERT_EQ(data_document()->SetChannelUnits(0, 0, 0, UnitsEveryRecord, line.Get()), S_OK);
    EXPECT_EQ(data->record(1).channel(0).calibrated_unit, L"mmHg");
    using Told = std::vector<std::array<LONG, 4>>;
    EXPECT_EQ(module.told, (Told{{changed, 1, 0, 1}, {changed, 0, 0, 1}}));

    EXPECT_EQ(data_document()->SetChannelUnits(0, 0, 0, 0, object.Get()), E_INVALIDARG) << "no such scope";
    EXPECT_EQ(data->record(1).channel(0).calibrated_unit, L"mmHg");
    EXPECT_EQ(document->set_channel_units(2, object.Get()), E_INVALIDARG);
    EXPECT_EQ(document->set_channel_units(1, data_document()), E_INVALIDARG);
    EXPECT_EQ(module.told.size(), 2u) << "nothing set, nothing told";
    document->set_document_of_type(7, nullptr);
}

TEST_F(RecordUnits, AreWhatChannelObjectsAndItemsReport)
{
    ComPtr<IUnknown> object;
    ASSERT_EQ(data_document()->GetRangeObject(ChannelObjectCode, 1, 1, object.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IHostChannelObject> channel;
    object->QueryInterface(IID_IHostChannelObject, reinterpret_cast<void**>(channel.ReleaseAndGetAddressOf()));
    ComPtr<IUnknown> units;
    ASSERT_EQ(channel->GetUnits(units.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(calc::describe_units(units.Get())->converted_unit, L"L");

    data->channel(1).set_flags(0xC0000000u, 0);
    ComPtr<IUnknown> item;
    ASSERT_EQ(data_document()->GetItem(1, ChannelItemKind, item.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IChannelItem> flagged;
    item->QueryInterface(IID_IChannelItem, reinterpret_cast<void**>(flagged.ReleaseAndGetAddressOf()));
    ULONG flags = 0;
    ASSERT_EQ(flagged->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, 0xC0000000u);
}

}  // namespace
}  // namespace kymora::hostobjects::testing
