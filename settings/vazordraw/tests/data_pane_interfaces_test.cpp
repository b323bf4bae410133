// What the data pane answers its drawers, lanes and host: its interfaces, its lanes' value
// ranges and units, and its stored state.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/bin_stream.h"
#include "foundation/xvsk.h"
#include "host/observer_interfaces.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::CountingDrawer;
using vazordraw_test::PaneOverRecording;
using vazordraw_test::Recording;

// Calls a data pane the way its drawers, lanes and host do and checks the answers, including
// result codes and output values. The first tests cover identity and lifetime: the pane hands out
// its interfaces without counting references, so it must clear what its drawers hold of it when
// they are removed or when it ends. Others check the answers on areas, flags and colours, and how
// a lane merges the value ranges and units its drawers report. The state tests compare saved bytes
// and the exact number of bytes a load takes. Output variables are often preset to a value the
// call must replace or leave alone.
constexpr HRESULT NewerRecord = static_cast<HRESULT>(0xA0048205);

// The expected pointers differ by base class, since a cast to another base can move the address.
// IUnknown must give the same pointer as IOnlineDataSink, because COM compares objects by their
// IUnknown.
TEST(DataPaneInterfaces, QueryInterfaceAnswersItsPartsInOrderAndCountsNothing)
{
    SimpleDataPane pane;
    const struct {
        const char* name;
        IID iid;
        void* part;
    } cases[] = {
        {"IUnknown", IID_IUnknown, static_cast<IOnlineDataSink*>(&pane)},
        {"IOnlineDataSink", IID_IOnlineDataSink, static_cast<IOnlineDataSink*>(&pane)},
        {"ICommentsObserver", IID_ICommentsObserver, static_cast<ICommentsObserver*>(&pane)},
        {"ISubject", IID_ISubject, static_cast<ISubject*>(&pane)},
        {"IDrawerDataPane", IID_IDrawerDataPane, static_cast<IDrawerDataPane*>(&pane)},
        {"IObserver", IID_IObserver, nullptr},
        {"IVazorDrawerPane", IID_IVazorDrawerPane, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to a pointer that is not null, so a refused interface passes only if the pane
        // itself sets the output to null.
        void* part = &pane;
        EXPECT_EQ(pane.QueryInterface(c.iid, &part), c.part == nullptr ? E_NOINTERFACE : S_OK);
        EXPECT_EQ(part, c.part);
    }
    // The count stays at 1 whatever is called, so Release cannot destroy the pane; its owner alone
    // ends it. The call through IDrawerDataPane shows the same for a second base.
    EXPECT_EQ(pane.AddRef(), 1u);
    EXPECT_EQ(pane.Release(), 1u);
    EXPECT_EQ(static_cast<IDrawerDataPane&>(pane).Release(), 1u);
}

TEST(DataPaneInterfaces, DrawersGetTheSourceThroughTheirPane)
{
    PaneOverRecording fixture(Recording({3000}), 1, 402, 200);
    const ComPtr<CountingDrawer> drawer(new CountingDrawer);
    fixture.pane->AttachDrawer(0, drawer.Get(), 0);
    // The pointer received is not released, which fits an object that counts no references.
    const auto answers = [&](IUnknown* object, REFIID iid) {
        void* part = nullptr;
        return SUCCEEDED(object->QueryInterface(iid, &part));
    };
    // The drawer's data source is the host's, its pane the data pane.
    EXPECT_TRUE(drawer->DataSource);
    EXPECT_TRUE(answers(drawer->Pane.Get(), IID_IDrawerDataPane));
    // The time axis is compared as a plain pointer, so the cast to the very base the drawer stores
    // is needed.
    EXPECT_EQ(drawer->TimeAxis, static_cast<IVazorTimeAxis*>(fixture.pane.get()));
}

// The pane counts no references: a drawer kept by another owner (a copy for a printout, the
// settings window) must hold nothing of it once removed or once the pane is gone.
TEST(DataPaneInterfaces, ADrawerKeptPastItsRemovalOrThePanesEndHoldsNothingOfThePane)
{
    // The test's own references keep both drawers alive past their removal and past the pane, so
    // their members can still be read.
    const ComPtr<CountingDrawer> removed(new CountingDrawer), outliving(new CountingDrawer);
    PaneOverRecording fixture(Recording({3000}), 1, 402, 200);
    fixture.pane->AttachDrawer(0, removed.Get(), 0);
    ASSERT_TRUE(removed->Pane);
    fixture.pane->Lane(0)->RemoveDrawers(0, UnsetChannelIndex, HostChannelKind);
    EXPECT_FALSE(removed->Pane);
    EXPECT_FALSE(removed->DataSource);
    EXPECT_EQ(removed->TimeAxis, nullptr);

    fixture.pane->AttachDrawer(0, outliving.Get(), 0);
    ASSERT_TRUE(outliving->Pane);
    // Destroying the pane with a drawer still attached must clear the drawer's pointers, or it
    // would keep the address of a pane that is gone.
    fixture.pane.reset();
    EXPECT_FALSE(outliving->Pane);
    EXPECT_EQ(outliving->TimeAxis, nullptr);
}

TEST(DataPaneInterfaces, DrawerDataPaneAnswers)
{
    PaneOverRecording fixture(Recording({3000}), 2, 402, 300);
    IDrawerDataPane& pane = *fixture.pane;
    double x = 0, y = 0;
    ASSERT_EQ(pane.GetPixelsPerMmX(&x), S_OK);
    ASSERT_EQ(pane.GetPixelsPerMmY(&y), S_OK);
    // Compared exactly, not within a tolerance: the factor is a fixed value and must not come out
    // rounded differently.
    EXPECT_EQ(x, 3.7795276158179276);
    EXPECT_EQ(y, 3.7795276158179276);
    double width = 0, height = 0;
    pane.GetPaneSizeMm(&width, &height);
    // The size covers the whole client width of 402 pixels, about 106.36 mm, not the data width of
    // 400.
    EXPECT_DOUBLE_EQ(width, 402 / 3.7795276158179276);
    EXPECT_EQ(pane.IsOnline(), S_FALSE);
    EXPECT_EQ(pane.IsFollowing(), S_FALSE);
    // A null output is allowed here; the result code alone carries the answer.
    EXPECT_EQ(pane.IsPrinting(nullptr), S_FALSE);
    ULONG secondary = 1, main = 0;
    pane.GetFlags(&secondary, &main);
    EXPECT_EQ(secondary, 0u);
    EXPECT_EQ(main, 0x80000000u);
    LONG identifier = -1;
    EXPECT_EQ(pane.GetChannelIdentifier(1, &identifier), S_OK);
    EXPECT_EQ(identifier, 1);
    LONG source = 0;
    ULONG request = 0;
    EXPECT_EQ(pane.GetChannelSource(0, &source, &request), S_OK);
    // No drawer has been attached to this lane, so it has no source channel, but the call still
    // succeeds.
    EXPECT_EQ(source, NoSourceChannel);
    EXPECT_EQ(request, 0xC0000000u);
}

TEST(DataPaneInterfaces, TheDataAreaOfAllLanesEndsAtTheLastLaneTallerThan12Pixels)
{
    PaneOverRecording fixture(Recording({3000}), 3, 402, 300);
    DataPane& pane = *fixture.pane;
    RECT area{};
    // Channel -1 stands for all lanes together.
    ASSERT_EQ(pane.GetDataArea(-1, &area), S_OK);
    EXPECT_EQ(area.bottom, pane.Lane(2)->DrawRect().bottom);
    // Asked for one lane, the pane gives the client height, 300, as the bottom, not the lane's own
    // lower edge.
    EXPECT_EQ(pane.GetDataArea(1, &area), S_OK);
    EXPECT_EQ(area.left, 1);
    EXPECT_EQ(area.right, 401);
    EXPECT_EQ(area.bottom, 300);

    // A lane counts from 13 pixels up, and the lowest that counts sets the bottom, top plus
    // height. In the first case the second lane is 12 high and is passed over, so the first gives
    // 1 + 18 = 19; in the second, 20 + 13 = 33.
    const struct {
        const char* what;
        std::vector<int> tops, heights;
        HRESULT answer;
        LONG bottom;
    } cases[] = {
        // The last lane, of no height, does not reach down to the time scale.
        {"the first tall, the second 12 high", {1, 20, 40}, {18, 12, 0}, S_OK, 19},
        {"a lane of 13", {1, 20, 40}, {12, 13, 0}, S_OK, 33},
        {"none taller than 12", {1, 20, 40}, {12, 12, 0}, E_FAIL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pane.SetLaneRects(c.tops, c.heights);
        RECT found{};
        EXPECT_EQ(pane.GetDataArea(-1, &found), c.answer);
        if (c.answer == S_OK) {
            EXPECT_EQ(found.bottom, c.bottom);
        }
    }
}

TEST(DataPaneInterfaces, BadChannelIndexesAreRefused)
{
    PaneOverRecording fixture(Recording({3000}), 2, 402, 300);
    IDrawerDataPane& pane = *fixture.pane;
    // With two lanes the valid indexes are 0 and 1, so 2 is the first past the end.
    for (const LONG channel : {-2L, -1L, 2L, 100L}) {
        SCOPED_TRACE(channel);
        LONG value = 0;
        ULONG flags = 0;
        ComPtr<IUnknown> strip;
        VazorChannelInformation information;
        const RECT rect{0, 0, 10, 10};
        EXPECT_EQ(pane.GetChannelSource(channel, &value, &flags), E_INVALIDARG);
        EXPECT_EQ(pane.GetChannelScaleStrip(channel, 1, strip.ReleaseAndGetAddressOf()),
                  E_INVALIDARG);
        EXPECT_EQ(pane.GetChannelInformation(channel, 0, 0, &information), E_INVALIDARG);
        EXPECT_EQ(pane.GetChannelIdentifier(channel, &value), E_INVALIDARG);
        EXPECT_EQ(pane.SetLayerRect(channel, 512, &rect), E_INVALIDARG);
        EXPECT_EQ(pane.SetLayerColour(channel, 512, RGB(1, 2, 3)), E_INVALIDARG);
        RECT area{};
        // Only these two calls know -1 as all lanes; the others refuse it like any bad index.
        const HRESULT expected = channel == -1 ? S_OK : E_INVALIDARG;
        EXPECT_EQ(pane.GetDataArea(channel, &area), expected);
        EXPECT_EQ(pane.InvalidateChannel(channel, 0), expected);
    }
    const RECT rect{0, 0, 10, 10};
    // The layer number sits above the low eight bits of the argument, so 8 * 256 names layer 8 and
    // the 512 used above names layer 2. A layer out of range on a valid lane gives S_FALSE, not an
    // error.
    EXPECT_EQ(pane.SetLayerRect(0, 8 * 256, &rect), S_FALSE) << "layer 8 is ignored";
}

TEST(DataPaneInterfaces, APanePrintingReportsABlackBackgroundAsWhite)
{
    SimpleDataPane pane;
    pane.SetBackgroundColour(RGB(0, 0, 0));
    COLORREF colour = 1;
    pane.GetBackgroundColour(&colour);
    EXPECT_EQ(colour, RGB(0, 0, 0));
    // The flag is added to those already set. The stored colour stays black; what changes is the
    // colour reported, so drawers do not plan for black paper.
    pane.SetPaneFlags(pane.GetPaneFlags() | PaneForPrint);
    pane.GetBackgroundColour(&colour);
    EXPECT_EQ(colour, RGB(255, 255, 255));
    SHORT printing = 0;
    EXPECT_EQ(pane.IsPrinting(&printing), S_OK);
    // -1 is the COM form of true, all bits set, so a comparison with 1 would fail.
    EXPECT_EQ(printing, -1);
    EXPECT_FALSE(pane.RendersLayered());
}

TEST(DataPaneInterfaces, AdjustsColoursOnABlackBackground)
{
    SimpleDataPane pane;
    // Only a pure black background changes colours; mid grey leaves them as they are. The same
    // amount is added to red, green and blue and each is held at 255: 0 + 121 = 121, while 200 +
    // 121 = 321 becomes 255. Black and white change places.
    const struct {
        COLORREF background, colour, shown;
    } cases[] = {
        {RGB(255, 255, 255), RGB(0, 0, 200), RGB(0, 0, 200)},
        // Sum 200: (765 - 400) / 255 / 3 x 255 = 121.67, 121 added.
        {RGB(0, 0, 0), RGB(0, 0, 200), RGB(121, 121, 255)},
        {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
        {RGB(128, 128, 128), RGB(0, 0, 200), RGB(0, 0, 200)},
    };
    for (const auto& c : cases) {
        pane.SetBackgroundColour(c.background);
        COLORREF shown = 0;
        pane.AdjustColour(c.colour, &shown);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(ChannelPaneRanges, NoReportLeavesTheRangeAloneAndReportsWiden)
{
    PaneOverRecording fixture(Recording({3000, 3000}), 1, 402, 200);
    ChannelPane& lane = *fixture.pane->Lane(0);
    const ComPtr<CountingDrawer> silent(new CountingDrawer);
    fixture.pane->AttachDrawer(0, silent.Get(), 0);
    // Values no drawer reports, so an untouched output can be told from a written one.
    double minimum = 123, maximum = 456;
    SHORT raw = 0;
    EXPECT_EQ(lane.ValueRange(0, 1, &minimum, &maximum, &raw), S_FALSE);
    EXPECT_EQ(minimum, 123);
    EXPECT_EQ(maximum, 456);
    EXPECT_EQ(raw, -1);

    const ComPtr<CountingDrawer> low(new CountingDrawer), high(new CountingDrawer);
    low->reportsRange = high->reportsRange = true;
    low->minimum = -5;
    low->maximum = 10;
    high->minimum = 0;
    high->maximum = 40;
    fixture.pane->AttachDrawer(0, low.Get(), 0);
    fixture.pane->AttachDrawer(0, high.Get(), 0);
    // The range is the union of the reports: the lower of -5 and 0, the higher of 10 and 40. The
    // 456 left in maximum must not take part, or it would win over 40. The silent drawer is still
    // attached and adds nothing.
    EXPECT_EQ(lane.ValueRange(0, 1, &minimum, &maximum, nullptr), S_OK);
    EXPECT_EQ(minimum, -5);
    EXPECT_EQ(maximum, 40);
}

TEST(ChannelPaneRanges, MixedUnitsStopAtTheFirstDisagreeingRecord)
{
    PaneOverRecording fixture(Recording({100, 100, 100, 100}), 1, 402, 200);
    ChannelPane& lane = *fixture.pane->Lane(0);
    const ComPtr<CountingDrawer> drawer(new CountingDrawer);
    drawer->units = {{0, L"mmHg"}, {1, L"mmHg"}, {2, L"kPa"}, {3, L"mmHg"}};
    fixture.pane->AttachDrawer(0, drawer.Get(), 0);

    // Both ends are included. Record 2 is the first to differ from the unit before it, which
    // settles the answer, so record 3 is not asked.
    EXPECT_EQ(lane.RefreshUnits(0, 3), S_OK);

    EXPECT_TRUE(lane.HasMixedUnits());
    EXPECT_EQ(lane.FirstMixedRecord, 2);
    EXPECT_EQ(drawer->unitsAsked, (std::vector<LONG>{0, 1, 2}));

    // With all units equal the walk has to reach the end, four questions, and the earlier mixed
    // state must be cleared.
    drawer->units[2] = L"mmHg";
    drawer->unitsAsked.clear();
    lane.RefreshUnits(0, 3);
    EXPECT_FALSE(lane.HasMixedUnits());
    EXPECT_EQ(drawer->unitsAsked.size(), 4u);
}

// The bytes a pane's state writes.
std::string Saved(DataPane& pane)
{
    std::stringbuf bytes;
    VSK::BinOStream stream(&bytes);
    pane.Save(&stream);
    return bytes.str();
}

TEST(DataPaneState, SavesItsVersionsAndAVersionPerLane)
{
    PaneOverRecording fixture(Recording({3000}), 2, 402, 200);
    // Four 32-bit numbers, low byte first: the pane's version 2, the objects' version 2, then
    // version 3 for each of the two lanes. The length is given because the literal contains zero
    // bytes, where a plain conversion to a string would stop.
    const std::string expected("\x02\0\0\0\x02\0\0\0\x03\0\0\0\x03\0\0\0", 16);
    EXPECT_EQ(Saved(*fixture.pane), expected);
}

TEST(DataPaneState, LoadsWhatItKnowsAndRefusesNewerRecords)
{
    // The byte counts show where loading stops: versions 0 and 1 have nothing after the number,
    // and a newer version is refused as soon as it is read. The lane of version 2 takes 12 bytes
    // of versions, a 1 for present, 16 bytes of range and a 0 for absent, 30 in all; the second
    // lane's version brings it to 34. Misjudging the old ranges would shift everything after them.
    const struct {
        const char* what;
        std::string bytes;
        bool refused;
        std::size_t read;  // bytes taken
    } cases[] = {
        {"version 0", std::string("\0\0\0\0", 4), false, 4},
        {"version 1", std::string("\x01\0\0\0", 4), false, 4},
        {"version 2, lanes of version 3", std::string("\x02\0\0\0\x02\0\0\0\x03\0\0\0\x03\0\0\0", 16),
         false, 16},
        // A lane of version 2: two ranges, the first present, read and dropped.
        {"a lane of version 2",
         std::string("\x02\0\0\0\x02\0\0\0\x02\0\0\0\x01", 13) + std::string(16, '\x11') +
             std::string("\0\x03\0\0\0", 5),
         false, 34},
        {"version 3", std::string("\x03\0\0\0", 4), true, 4},
        {"objects of version 3", std::string("\x02\0\0\0\x03\0\0\0", 8), true, 8},
        {"a lane of version 4", std::string("\x02\0\0\0\x02\0\0\0\x04\0\0\0", 12), true, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaneOverRecording fixture(Recording({3000}), 2, 402, 200);
        std::stringbuf bytes(c.bytes);
        VSK::BinIStream stream(&bytes);
        try {
            fixture.pane->Load(&stream);
            EXPECT_FALSE(c.refused);
        } catch (const XVSK& error) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(error.Code(), NewerRecord);
        }
        ULONG position = 0;
        stream.GetPosition(&position);
        EXPECT_EQ(position, c.read);
        // The lane count comes from the pane, not from the stream, and holds after a refused load
        // too.
        EXPECT_EQ(fixture.pane->ChannelPaneCount(), 2);
    }
}

}  // namespace
