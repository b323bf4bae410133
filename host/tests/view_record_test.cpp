/*
 * Tests the host calls that find a channel's object, read its unit text and run a calculation
 * item. Document, Selection and ChannelObject play the host's side: a lookup takes a record from
 * the selected region or the current position and asks the document for that record's channel
 * object, or else falls back to the view's object. The unit text names the record and channel
 * asked for, or the view, so it shows which way a lookup went. The calculation test uses a fake of
 * its own that is item, owner and calculation item in one.
 */
#include "host/host_calls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fake_framework.h"
#include "fresh_process.h"
#include "host/host_view_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/vazor_interfaces.h"

namespace {

// A channel object whose units text is its name; it answers the units query with itself.
class ChannelObject final : public IHostChannelObject {
public:
    explicit ChannelObject(std::wstring unit) : unit(std::move(unit)) {}

    // Clearing answersUnits withdraws only the units interface; IUnknown is still answered, so the
    // object can be found but not asked for its units.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || (iid == IID_IHostChannelObject && answersUnits) ? this
                                                                                         : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts: the object belongs to the test's Document, so a Release must not delete it.
    // For the same reason these fakes cannot show an unbalanced AddRef or Release.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetUnits(IUnknown** units) override
    {
        *units = this;
        return S_OK;
    }
    HRESULT GetUnitText(IUnknown* units, LONG flag, BSTR* text) override
    {
        // GetUnits handed out this object, so the caller has to pass the same pointer back here.
        EXPECT_EQ(units, this);
        // Kept so that a test can check that the caller's flag arrives unchanged.
        lastFlag = flag;
        *text = SysAllocString(unit.c_str());
        return S_OK;
    }
    HRESULT GetScaleOffset(double*, double*) override
    {
        return E_NOTIMPL;
    }

    std::wstring unit;
    bool answersUnits = true;
    LONG lastFlag = -1;
};

// The selection and the source of the view's channel object in one. The two interfaces have
// separate IUnknown bases, hence the explicit casts wherever a pointer is handed out.
class Selection final : public IHostSelection, public IHostChannelSource {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IHostSelection)
            *object = static_cast<IHostSelection*>(this);
        else if (iid == IID_IHostChannelSource)
            *object = static_cast<IHostChannelSource*>(this);
        else
            *object = nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetPosition(HostPosition* position) override
    {
        *position = current;
        return S_OK;
    }
    HRESULT GetRegion(ULONG, HostPosition* from, HostPosition* to) override
    {
        // The caller has to set both positions to NoPosition beforehand, because an end that is
        // not set is left unwritten below and the call still returns S_OK.
        EXPECT_EQ(from->record, NoPosition);
        EXPECT_EQ(to->tick, NoPosition);
        // Only the record decides whether a position is written. An end of {3, NoPosition} is
        // therefore passed on with its tick unset, which is what the half-set case relies on.
        if (start.record != NoPosition) *from = start;
        if (end.record != NoPosition) *to = end;
        return S_OK;
    }
    HRESULT ClearSelection() override { return E_NOTIMPL; }
    HRESULT SelectRange(ULONG, HostPosition, HostPosition) override { return E_NOTIMPL; }
    HRESULT SelectChannel(LONG, double, double) override { return E_NOTIMPL; }
    // Answers for any channel with the one object whose unit is "view", so that text marks the
    // fallback in the expected results.
    HRESULT GetChannelObject(LONG channel, IUnknown** object) override
    {
        viewChannel = channel;
        *object = &viewObject;
        return S_OK;
    }

    // By default nothing is selected and there is no current position; a test fills in just what
    // it needs.
    HostPosition start{NoPosition, NoPosition};
    HostPosition end{NoPosition, NoPosition};
    HostPosition current{NoPosition, NoPosition};
    ChannelObject viewObject{L"view"};
    LONG viewChannel = -1;
};

// A host document as data document and vazor document: records 0..4 exist; the range test
// accepts the records in `accepted`; record r has a channel object with unit "r<r>".
class Document final : public IDataDocument, public IVazorDocument {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataDocument)
            *object = static_cast<IDataDocument*>(this);
        else if (iid == IID_IVazorDocument)
            *object = static_cast<IVazorDocument*>(this);
        else
            *object = nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT GetChannelCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetItem(LONG, ULONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetRecordCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetCount(ULONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetRangeObject(ULONG code, LONG record, LONG channel, IUnknown** object) override
    {
        *object = nullptr;
        // The bounds match the five entries of channels, so the index below stays inside the
        // array. A record listed in missing fails in the same way as one out of range.
        if (code != ChannelObjectCode || record < 0 || record > 4 || missing.count(record) != 0)
            return E_INVALIDARG;
        // The text is written anew on each request and names both arguments: record 2 and channel
        // 7 give "r2c7".
        channels[record].unit = L"r" + std::to_wstring(record) + L"c" + std::to_wstring(channel);
        *object = &channels[record];
        return S_OK;
    }
    HRESULT GetRecord(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetRangeObject2(ULONG, LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    // Accepts only a range of a single record, with start equal to end, that is listed in
    // accepted. A refusal is S_FALSE with a null range, so the caller cannot go by SUCCEEDED
    // alone. The object returned merely has to be non-null.
    HRESULT TestRange(ULONG code, LONG start, LONG end, IUnknown** range) override
    {
        *range = code == HostRangeCode && start == end && accepted.count(start) != 0
                     ? static_cast<IDataDocument*>(this)
                     : nullptr;
        return *range != nullptr ? S_OK : S_FALSE;
    }
    HRESULT GetTickCount(IUnknown*, LONG, ULONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChannelDependencies(ULONG, LONG, ULONG, ULONG, IChannelIndexList**,
                                   IChannelIndexList**) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetChildData(ULONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT RemoveChildData(ULONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT SetChannelUnits(ULONG, ULONG, LONG, ULONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetChannelTitle(LONG, ULONG, IVSKString**) override { return E_NOTIMPL; }
    HRESULT UpdateViews(ULONG) override { return E_NOTIMPL; }

    HRESULT GetPart8(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetItem16(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetPart21(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetPart50(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetPart51(IUnknown**) override { return E_NOTIMPL; }
    // This getter and GetPart65 lead to the same selection object, each through the interface its
    // caller needs.
    HRESULT GetPart52(IUnknown** object) override
    {
        *object = static_cast<IHostChannelSource*>(&selection);
        return S_OK;
    }
    HRESULT GetPart65(ULONG argument, IUnknown** object) override
    {
        EXPECT_EQ(argument, 0u);
        *object = static_cast<IHostSelection*>(&selection);
        return S_OK;
    }

    Selection selection;
    // Limits only what TestRange accepts; GetRangeObject does not look at it. That lets a case
    // refuse a record as a selection and still get its channel object.
    std::set<LONG> accepted{0, 1, 2, 3, 4};
    std::set<LONG> missing;
    ChannelObject channels[5] = {ChannelObject(L""), ChannelObject(L""), ChannelObject(L""),
                                 ChannelObject(L""), ChannelObject(L"")};
};

// Only for null or for pointers that came from a ChannelObject. The casts go straight back to that
// class without a check, so any other object would be misread. Null gives "(none)", which no case
// expects.
std::wstring UnitOf(IUnknown* object)
{
    return object != nullptr ? static_cast<ChannelObject*>(
                                   reinterpret_cast<IHostChannelObject*>(object))->unit
                             : L"(none)";
}

// One lookup: the positions and record sets to load into the Document, and the unit text of the
// object that has to come back.
struct RecordCase {
    const char* name;
    HostPosition start;
    HostPosition end;
    HostPosition current;
    std::set<LONG> accepted;
    std::set<LONG> missing;
    std::wstring unit;
};

constexpr HostPosition None{NoPosition, NoPosition};

class SelectedOrCurrentRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(SelectedOrCurrentRecord, ChoosesTheRecordOfTheChannelObject)
{
    const RecordCase& c = GetParam();
    Document document;
    document.selection.start = c.start;
    document.selection.end = c.end;
    document.selection.current = c.current;
    document.accepted = c.accepted;
    document.missing = c.missing;
    IUnknown* object = nullptr;
    // Channel 7 is the same in every case, hence the "c7" in the expected texts. The call has to
    // return true even when it falls back to the view's object.
    EXPECT_TRUE(Tavrin::GetSelectedOrCurrentRecord(static_cast<IDataDocument*>(&document),
                                                   static_cast<IVazorDocument*>(&document), 7,
                                                   &object));
    EXPECT_EQ(UnitOf(object), c.unit);
}

// A selection counts only if both its ends are complete and its start record passes the range
// test. Thus {2, 10} to {3, 5} gives record 2, but with only record 1 accepted the current
// position {1, 0} gives record 1. In the half-set case the end has no tick, so record 2 is passed
// over for current record 4, which is not in accepted: the current record needs no range test. A
// current position without a tick is ignored, and a chosen record without an object leads to the
// view's object.
INSTANTIATE_TEST_SUITE_P(
    Positions, SelectedOrCurrentRecord,
    ::testing::Values(
        RecordCase{"selection", {2, 10}, {3, 5}, {1, 0}, {0, 1, 2, 3, 4}, {}, L"r2c7"},
        RecordCase{"selection_refused", {2, 10}, {3, 5}, {1, 0}, {1}, {}, L"r1c7"},
        RecordCase{"selection_half_set", {2, 10}, {3, NoPosition}, {4, 9}, {2}, {}, L"r4c7"},
        RecordCase{"current_only", None, None, {0, 0}, {}, {}, L"r0c7"},
        RecordCase{"nothing", None, None, {3, NoPosition}, {3}, {}, L"view"},
        RecordCase{"record_without_object", {2, 1}, {2, 9}, None, {2}, {2}, L"view"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(HostCalls, ChannelObjectsAndUnitsNeedEveryArgument)
{
    Document document;
    // Starts non-null, so the check after the first call proves that the failing call cleared it.
    IUnknown* object = &document.selection.viewObject;
    IDataDocument* data = &document;
    IVazorDocument* view = &document;
    EXPECT_FALSE(Tavrin::GetSelectedOrCurrentRecord(nullptr, view, 0, &object));
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(Tavrin::GetSelectedOrCurrentRecord(data, nullptr, 0, &object));
    EXPECT_FALSE(Tavrin::GetSelectedOrCurrentRecord(data, view, 0, nullptr));

    // Text put in beforehand shows that a refused call leaves the caller's string alone.
    VSK::String unit(L"kept");
    EXPECT_FALSE(Tavrin::GetChannelUnitString(nullptr, view, 0, &unit, 0));
    EXPECT_FALSE(Tavrin::GetChannelUnitString(data, view, 0, nullptr, 0));
    EXPECT_STREQ(unit.CStr(), L"kept");
}

TEST(HostCalls, GetChannelUnitStringAsksTheChannelObjectWithTheFlag)
{
    Document document;
    // With no region selected, the current position decides: record 1 with channel 2 gives "r1c2".
    document.selection.current = {1, 4};
    VSK::String unit;
    ASSERT_TRUE(Tavrin::GetChannelUnitString(static_cast<IDataDocument*>(&document),
                                             static_cast<IVazorDocument*>(&document), 2, &unit,
                                             1));
    EXPECT_STREQ(unit.CStr(), L"r1c2");
    EXPECT_EQ(document.channels[1].lastFlag, 1);

    // The channel object is still found but no longer offers its units, so the call fails and must
    // not touch the text.
    document.channels[1].answersUnits = false;
    unit = VSK::String(L"kept");
    EXPECT_FALSE(Tavrin::GetChannelUnitString(static_cast<IDataDocument*>(&document),
                                              static_cast<IVazorDocument*>(&document), 2, &unit,
                                              0));
    EXPECT_STREQ(unit.CStr(), L"kept");
}

// An item whose owner hands out a calculation item under one key.
struct Calculation final : IHostOwnedItem, IHostItemOwner, ICalculationItem {
    // The two switches each withdraw one interface, which breaks the path from item to owner to
    // calculation item at a chosen place. IUnknown itself is not answered.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IHostOwnedItem && hasOwner)
            *object = static_cast<IHostOwnedItem*>(this);
        else if (iid == IID_IHostItemOwner)
            *object = static_cast<IHostItemOwner*>(this);
        else if (iid == IID_ICalculationItem && hasItem)
            *object = static_cast<ICalculationItem*>(this);
        else
            *object = nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetOwner(IUnknown** owner) override
    {
        *owner = static_cast<IHostItemOwner*>(this);
        return S_OK;
    }
    // Hands out the item under any key and notes the key, so the test can compare afterwards. With
    // hasItem cleared the pointer is still returned, and it is the query for ICalculationItem that
    // fails.
    HRESULT GetItemByKey(ULONG key, IUnknown** item) override
    {
        keys.insert(key);
        *item = static_cast<ICalculationItem*>(this);
        return S_OK;
    }
    HRESULT Calculate(LONG value) override
    {
        argument = value;
        return result;
    }

    bool hasOwner = true;
    bool hasItem = true;
    // S_FALSE by default, so the first call also shows that any success code, not just S_OK,
    // counts as true.
    HRESULT result = S_FALSE;
    LONG argument = 0;
    std::set<ULONG> keys;
};

TEST(HostCalls, CallCalculationItemReachesTheOwnersItemUnderItsKey)
{
    host_tests::ExpectInFreshProcess([] {
        fake::InstallFramework();
        Calculation calculation;
        IUnknown* item = static_cast<IHostOwnedItem*>(&calculation);
        EXPECT_TRUE(Tavrin::CallCalculationItem(item, 42));
        EXPECT_EQ(calculation.argument, 42);
        ULONG key = 0;
        // The id is looked up separately here and has to equal the one key the owner was asked
        // for, which ties the call to CalculationItemKeyGUID.
        ASSERT_TRUE((MsgIdClass<&CalculationItemKeyGUID, 0>::TryGetMsgId(key)));
        EXPECT_EQ(calculation.keys, std::set<ULONG>{key});

        // From here one link is broken at a time: the calculation fails, the item is not a
        // calculation item, the item has no owner, and last there is no item. Each switch is put
        // back before the next is cleared, so every false has a single cause.
        calculation.result = E_FAIL;
        EXPECT_FALSE(Tavrin::CallCalculationItem(item, 1));
        calculation.result = S_OK;
        calculation.hasItem = false;
        EXPECT_FALSE(Tavrin::CallCalculationItem(item, 1));
        calculation.hasItem = true;
        calculation.hasOwner = false;
        EXPECT_FALSE(Tavrin::CallCalculationItem(item, 1));
        EXPECT_FALSE(Tavrin::CallCalculationItem(nullptr, 1));
    });
}

}  // namespace
