/*
 * Checks the objects that a host document hands to its views: the selection, the channel objects
 * with their units, and the channel source. Each is fetched as a plain IUnknown from a numbered
 * part or a range request, then turned into the interface under test by take(), which uses up the
 * reference it was given. The tests change the shared Document directly and expect the COM objects
 * to answer its present state.
 */
#include "host/data_document_interfaces.h"
#include "host/host_view_interfaces.h"
#include "host/vazor_interfaces.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kymora::hostobjects::testing {
namespace {

// Trades the caller's reference on `object` for a ComPtr of the wanted interface, or an empty one
// if the object is null or lacks it. The object is released only after the query, so the new
// reference keeps it alive; the caller must not use `object` afterwards.
template <class Interface>
ComPtr<Interface> take(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> result;
    if (object == nullptr ||
        FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()))))
        result = nullptr;
    if (object != nullptr) object->Release();
    return result;
}

// The unit its values are shown in (flag 1), or the recorded one (0).
std::wstring unit_text(IUnknown* object, LONG flag = 1)
{
    // take() consumes the object, so a test has to fetch a new one for each call of unit_text.
    const auto channel = take<IHostChannelObject>(object, IID_IHostChannelObject);
    if (!channel) return L"(no channel object)";
    IUnknown* units = nullptr;
    // GetUnitText wants the units object that this same channel object gave out, so it is fetched
    // first and released only after the text has been read.
    EXPECT_EQ(channel->GetUnits(&units), S_OK);
    BSTR text = nullptr;
    EXPECT_EQ(channel->GetUnitText(units, flag, &text), S_OK);
    std::wstring result = text != nullptr ? text : L"";
    SysFreeString(text);
    units->Release();
    return result;
}

// Two channels and two records. Only channel 1 in record 1 has a calibrated unit, mL over the
// recorded uL, so the other pairs show the channel's own unit.
class ViewObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        data->add_channel(L"Pressure", L"mmHg");
        data->add_channel(L"Volume", L"uL");
        data->add_record(0, 0.001);
        data->add_record(10, 0.001);
        data->record(1).channel(1).calibrated_unit = L"mL";
    }

    std::shared_ptr<Document> data = std::make_shared<Document>();
    ComPtr<HostDocument> document = HostDocument::create(data);
};

TEST_F(ViewObjects, TheSelectionAnswersTheDocumentsRegionAndCurrentPosition)
{
    IUnknown* object = nullptr;
    ASSERT_EQ(static_cast<IVazorDocument*>(document.Get())->GetPart65(0, &object), S_OK);
    const auto selection = take<IHostSelection>(object, IID_IHostSelection);
    ASSERT_TRUE(selection);

    // `current` starts as a valid position, so finding NoPosition in it proves that the call wrote
    // there.
    HostPosition start{NoPosition, NoPosition}, end{NoPosition, NoPosition}, current{0, 0};
    EXPECT_EQ(selection->GetRegion(0, &start, &end), S_OK);
    EXPECT_EQ(start.record, NoPosition);
    EXPECT_EQ(end.tick, NoPosition);
    EXPECT_EQ(selection->GetPosition(&current), S_OK);
    EXPECT_EQ(current.record, NoPosition);

    // The later corner is given first; the region must come back in order, from record 0 tick 5 to
    // record 1 tick 30.
    data->selection().select_region({1, 30}, {0, 5});
    data->set_current_position({1, 7});
    EXPECT_EQ(selection->GetRegion(0, &start, &end), S_OK);
    EXPECT_EQ(start.record, 0);
    EXPECT_EQ(start.tick, 5);
    EXPECT_EQ(end.record, 1);
    EXPECT_EQ(end.tick, 30);
    EXPECT_EQ(selection->GetPosition(&current), S_OK);
    EXPECT_EQ(current.record, 1);
    EXPECT_EQ(current.tick, 7);
}

// Each change made through the selection is told, as the host tells its views; a failed one is
// not, and without a listener nothing is.
TEST_F(ViewObjects, TheSelectionsChangesAreTold)
{
    int told = 0;
    document->set_selection_listener([&] { ++told; });
    IUnknown* object = nullptr;
    ASSERT_EQ(static_cast<IVazorDocument*>(document.Get())->GetPart65(0, &object), S_OK);
    const auto selection = take<IHostSelection>(object, IID_IHostSelection);
    ASSERT_TRUE(selection);
    // Three calls succeed and one is refused, so the count is 3 and not 4.
    EXPECT_EQ(selection->SelectRange(0, {0, 5}, {0, 30}), S_OK);
    EXPECT_EQ(selection->SelectChannel(1, 0, 1), S_OK);
    EXPECT_EQ(selection->SelectChannel(2, 0, 1), E_INVALIDARG);
    EXPECT_EQ(selection->ClearSelection(), S_OK);
    EXPECT_EQ(told, 3);
    // An empty function takes the listener away. The document belongs to the fixture and outlives
    // `told`, which the lambda holds by reference.
    document->set_selection_listener({});
    EXPECT_EQ(selection->ClearSelection(), S_OK);
    EXPECT_EQ(told, 3);
}

TEST_F(ViewObjects, ChannelObjectsCarryTheRecordsUnitOrTheChannels)
{
    IDataDocument* dataDocument = document.Get();
    IUnknown* object = nullptr;
    // The arguments after the code are the record and then the channel: (1, 1) is Volume in record
    // 1, with its own mL, and (0, 1) is Volume in record 0, which falls back to uL.
    ASSERT_EQ(dataDocument->GetRangeObject(ChannelObjectCode, 1, 1, &object), S_OK);
    EXPECT_EQ(unit_text(object), L"mL");
    ASSERT_EQ(dataDocument->GetRangeObject(ChannelObjectCode, 1, 1, &object), S_OK);
    EXPECT_EQ(unit_text(object, 0), L"uL") << "recorded in uL";
    ASSERT_EQ(dataDocument->GetRangeObject(ChannelObjectCode, 0, 1, &object), S_OK);
    EXPECT_EQ(unit_text(object), L"uL");
    // Record 2 and, below, channel 2 are one past the end. A refused call also clears the out
    // pointer, which still held the object released before.
    EXPECT_EQ(dataDocument->GetRangeObject(ChannelObjectCode, 2, 0, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(dataDocument->GetRangeObject(ChannelObjectCode, 0, 2, &object), E_INVALIDARG);

    // This source is asked by channel alone, without a record, so it answers the channel's unit.
    ASSERT_EQ(static_cast<IVazorDocument*>(document.Get())->GetPart52(&object), S_OK);
    const auto source = take<IHostChannelSource>(object, IID_IHostChannelSource);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->GetChannelObject(0, &object), S_OK);
    EXPECT_EQ(unit_text(object), L"mmHg");
    EXPECT_EQ(source->GetChannelObject(-1, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ViewObjects, UnitTextRequiresTheChannelsOwnUnitsObject)
{
    IUnknown* object = nullptr;
    ASSERT_EQ(static_cast<IDataDocument*>(document.Get())->GetRangeObject(ChannelObjectCode, 0,
                                                                        0, &object),
              S_OK);
    const auto channel = take<IHostChannelObject>(object, IID_IHostChannelObject);
    BSTR text = nullptr;
    // The document is a valid COM object but not the units object of this channel, so it must be
    // refused without a text.
    EXPECT_EQ(channel->GetUnitText(static_cast<IVazorDocument*>(document.Get()), 0, &text),
              E_INVALIDARG);
    EXPECT_EQ(text, nullptr);
}

}  // namespace
}  // namespace kymora::hostobjects::testing
