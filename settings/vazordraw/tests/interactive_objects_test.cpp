// The objects that live on a data pane: kept by key, told in key order, stored with the pane,
// and a cursor that anchors a zoom while Control is held.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/bin_stream.h"
#include "platform/win32/input.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::CountingDrawer;
using vazordraw_test::PaneOverRecording;
using vazordraw_test::Recording;

// Writes and reads its number as its record; a cursor when given a column.
class NumberedObject final : public IVazorInteractiveObject {
public:
    explicit NumberedObject(ULONG number) : m_number(number) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IVazorInteractiveObject ? this : nullptr;
        return *object == nullptr ? E_NOINTERFACE : S_OK;
    }
    // The count is fixed because the tests keep these objects on the stack; a Release that deleted
    // the object would free memory that is not from the heap.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetTimeline(IVazorRecordTimeline*) override { return S_OK; }
    HRESULT Attach(HWND) override { return S_OK; }
    HRESULT SamplingChanged(bool) override { return S_OK; }
    HRESULT Refresh() override { return S_OK; }
    HRESULT PaneChanged(ULONG, ULONG) override { return S_OK; }
    HRESULT PrePaint(HDC) override { return S_OK; }
    HRESULT Paint(HDC, const RECT*) override { return S_OK; }
    HRESULT HitTest(POINT, ULONG) override { return S_FALSE; }
    HRESULT Key(UINT, ULONG) override { return S_FALSE; }
    HRESULT GetCursorColumn(LONGLONG* column) override
    {
        if (!cursor) return E_NOTIMPL;
        *column = *cursor;
        return S_OK;
    }
    HRESULT Load(IBinInStream* stream) override { return stream->ReadULong(&loaded); }
    HRESULT Save(IBinOutStream* stream) override { return stream->WriteULong(m_number); }

    std::optional<LONGLONG> cursor;
    // What Load read, kept apart from m_number so that a test can tell a value from the stream
    // from the one given to the constructor.
    ULONG loaded = 0;

private:
    ULONG m_number;
};

// Key 5 is added before key 2, so an order of adding would differ from the order of keys that the
// saved bytes must show.
TEST(InteractiveObjects, AreKeptByKeyAndStoredInKeyOrder)
{
    PaneOverRecording fixture(Recording({3000}), 1, 402, 200);
    DataPane& pane = *fixture.pane;
    NumberedObject five(55), two(22);
    EXPECT_EQ(pane.AddObject(&five, 5), S_OK);
    EXPECT_EQ(pane.AddObject(&two, 2), S_OK);
    const ComPtr<CountingDrawer> drawer(new CountingDrawer);
    // The drawer has no interactive object interface and is refused; key 9 must therefore leave no
    // trace in the bytes saved below.
    EXPECT_EQ(pane.AddObject(drawer.Get(), 9), E_NOINTERFACE);

    std::stringbuf bytes;
    VSK::BinOStream out(&bytes);
    pane.Save(&out);
    // The length is passed because the text holds zero bytes; without it the string would end at
    // the first of them.
    const std::string expected("\x02\0\0\0\x02\0\0\0\x16\0\0\0\x37\0\0\0\x03\0\0\0", 20);
    EXPECT_EQ(bytes.str(), expected) << "the object of key 2, then that of key 5, then the lane";

    std::stringbuf in(expected);
    VSK::BinIStream stream(&in);
    // Loading goes back into the objects the pane already holds, each reading its own number in
    // key order. Read in the order of adding, the two numbers would change places.
    pane.Load(&stream);
    EXPECT_EQ(two.loaded, 22u);
    EXPECT_EQ(five.loaded, 55u);

    EXPECT_EQ(pane.RemoveObject(5), S_OK);
    // Removing a key that is no longer there is answered with S_FALSE, not with an error.
    EXPECT_EQ(pane.RemoveObject(5), S_FALSE);
}

TEST(InteractiveObjects, ACursorAnchorsAZoomWhileControlIsHeld)
{
    PaneOverRecording fixture(Recording({200000}), 1, 402, 200);
    DataPane& pane = *fixture.pane;
    pane.SetCompressionAndPosition({10, 1}, std::make_pair(0L, 100000LL));
    NumberedObject cursor(1);
    cursor.cursor = pane.PositionOfPixel(100);
    pane.AddObject(&cursor, 1);
    // The place is taken as record and offset before the zoom, since the same tick has another
    // position afterwards: tick 500 is column 50 at 10 ticks a column and column 250 at 2.
    const auto [record, offset] = fixture.Locate(pane.PositionOfPixel(100));

    // Control is down just for the one zoom call and released at once, so that the key state does
    // not reach later code.
    standin::key_down(VK_CONTROL);
    pane.SetCompression({2, 1}, std::nullopt, false);
    standin::reset_input();

    // Tick 10 x offset stays in column 100, within a column of 2 ticks.
    const auto [after, offsetAfter] = fixture.Locate(pane.PositionOfPixel(100));
    EXPECT_EQ(after, record);
    EXPECT_LT(std::abs(2 * offsetAfter - 10 * offset), 2);
}

}  // namespace
