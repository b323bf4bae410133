/*
 * Checks how a drawer holds its pane and data source, answers from its channels, and is cloned and
 * freed, and how a selection into a DC is undone. The fakes live on the stack and only count
 * references, so a test can read from them who still holds what. SetPane leads the drawer through
 * the fake pane to that pane's source, and later calls leave their arguments in the source for the
 * test to compare. A drawer must be released before the fakes it holds go out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/tests/pane_test_support.h"

namespace {

using namespace VazorDraw;
using vazordraw_test::Canvas;
using vazordraw_test::FillDrawer;

// A stack object counting the references others hold on it.
template <class Base>
class Counted : public Base {
public:
    ULONG AddRef() override { return ++references; }
    // Reaching zero deletes nothing, since the object belongs to the test's stack. The count is
    // unsigned, so one Release too many wraps round and fails a check for 0 just as a leak does.
    ULONG Release() override { return --references; }
    ULONG references = 0;
};

class Source : public Counted<HostTestObjectSlots> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IHostTestObject ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT NotifyHighlight(LONG* cookie) override
    {
        // Keeps the address rather than the value, so a test can compare it with the drawer's own
        // field and read that field through it.
        highlightCookie = cookie;
        return S_OK;
    }
    HRESULT GetRecords(LONG channel, ULONG flags, ULONG, IUnknown** records) override
    {
        ++recordRequests;
        lastChannel = channel;
        lastFlags = flags;
        *records = this;
        // This reference is the caller's to release; until then the source's count stands one
        // higher.
        AddRef();
        return S_OK;
    }
    LONG* highlightCookie = nullptr;
    int recordRequests = 0;
    LONG lastChannel = 0;
    ULONG lastFlags = 0;
};

class Pane : public Counted<IVazorDrawerPane> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // Refused queries count too, so an unchanged number shows that the pane was not queried at
        // all.
        ++queries;
        *object = iid == IID_IUnknown || iid == IID_IVazorDrawerPane ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetDataSource(IUnknown** out) override
    {
        *out = &source;
        source.AddRef();
        return S_OK;
    }
    Source source;
    int queries = 0;
};

// Made on the heap with its first reference, as a pane's creator holds a drawer.
FillDrawer* NewDrawer(int* destroyed = nullptr)
{
    auto* drawer = new FillDrawer(TraceKindWord, RGB(0, 0, 255), 0, 1, destroyed);
    // The count starts at 0, so without this reference the first AddRef and Release pair would
    // free the drawer.
    drawer->AddRef();
    return drawer;
}

TEST(DrawerBase, AnswersItsChannelsFromItsState)
{
    FillDrawer* drawer = NewDrawer();
    VazorChannel channel;
    ASSERT_EQ(drawer->GetSecondaryChannel(&channel), S_OK);
    EXPECT_EQ(channel, (VazorChannel{2, HostChannelKind})) << "unset: the primary stands for it";
    drawer->Secondary = {5, 4};
    drawer->GetSecondaryChannel(&channel);
    EXPECT_EQ(channel, (VazorChannel{5, 4}));
    drawer->GetChannel(&channel);
    EXPECT_EQ(channel, (VazorChannel{2, HostChannelKind}));
    ULONG kind = 0;
    drawer->GetKindWord(&kind);
    EXPECT_EQ(kind, TraceKindWord);
    drawer->Release();
}

TEST(DrawerBase, KeepsThePaneAndItsDataSourceAndAsksItForRecords)
{
    Pane pane;
    FillDrawer* drawer = NewDrawer();
    ASSERT_EQ(drawer->SetPane(&pane), S_OK);
    EXPECT_EQ(pane.references, 1u);
    EXPECT_EQ(pane.source.references, 1u);

    IUnknown* records = nullptr;
    ASSERT_EQ(drawer->GetRecords(7, &records), S_OK);
    // The 7 passed in is not the channel: the source is asked for the primary channel's index, 2.
    EXPECT_EQ(pane.source.lastChannel, 2);
    // The low byte comes from the channel's kind and the bits above it from the drawing flags.
    EXPECT_EQ(pane.source.lastFlags, (RecordDrawFlags & ~0xFFu) | (HostChannelKind & 0xFFu));
    // Gives back the reference the source took on itself as the records; otherwise its count would
    // end at 1, not 0, once the pane is let go.
    records->Release();

    // Without a channel nothing is asked of the source.
    drawer->Primary = {-1, HostChannelKind};
    // Starts from a non-null pointer, so the null found afterwards must have been written by the
    // call.
    records = &pane;
    EXPECT_EQ(drawer->GetRecords(0, &records), S_FALSE);
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(pane.source.recordRequests, 1);

    // A null pane lets the old one and its source go, and asks nothing.
    const int queries = pane.queries;
    ASSERT_EQ(drawer->SetPane(nullptr), S_OK);
    EXPECT_EQ(pane.references, 0u);
    EXPECT_EQ(pane.source.references, 0u);
    EXPECT_EQ(pane.queries, queries);
    drawer->Release();
}

TEST(DrawerBase, HighlightingTellsTheSourceAndInvalidates)
{
    Pane pane;
    FillDrawer* drawer = NewDrawer();
    drawer->SetPane(&pane);
    ASSERT_EQ(drawer->StartHighlight(12, 0xFFFF), S_OK);
    EXPECT_EQ(pane.source.highlightCookie, &drawer->HighlightCookie);
    // The fake source never writes to the cookie, so -1 is the drawer's own value.
    EXPECT_EQ(*pane.source.highlightCookie, -1);
    ASSERT_EQ(drawer->invalidated.size(), 1u);
    EXPECT_EQ(drawer->invalidated[0], 0xFF000000u);
    drawer->Release();
    EXPECT_EQ(pane.references, 0u) << "the last Release lets the pane go";
}

TEST(DrawerBase, IsFreedAtItsLastReleaseAndClonesWithOneReference)
{
    int destroyed = 0;
    FillDrawer* drawer = NewDrawer(&destroyed);
    EXPECT_EQ(drawer->AddRef(), 2u);
    EXPECT_EQ(drawer->Release(), 1u);
    EXPECT_EQ(destroyed, 0);

    Pane pane;
    drawer->SetPane(&pane);
    const RECT bounds{3, 4, 50, 60};
    drawer->SetBounds(9, &bounds);
    drawer->SetLayer(0, 6);
    drawer->SetUserValue(77);
    EXPECT_EQ(drawer->Clone(0, nullptr), S_OK);
    IVazorRecordDrawer* copy = nullptr;
    ASSERT_EQ(drawer->Clone(0, &copy), S_OK);
    auto* clone = dynamic_cast<FillDrawer*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Layer, 6);
    EXPECT_EQ(clone->UserValue, 77u);
    EXPECT_EQ(clone->Bounds.right, 50);
    EXPECT_FALSE(clone->Pane) << "interfaces are not copied";
    EXPECT_FALSE(clone->DataSource);
    // The one reference is the original drawer's; a clone that shared the pane would make it 2.
    EXPECT_EQ(pane.references, 1u);
    EXPECT_EQ(copy->Release(), 0u) << "the clone comes with one reference";
    // The clone reports to the same counter as its original, which brings it to 2 when the
    // original goes too.
    EXPECT_EQ(destroyed, 1);

    EXPECT_EQ(drawer->Release(), 0u);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(pane.references, 0u);
}

TEST(DCFontSelector, PutsBackWhatWasSelectedAlsoWhenDrawingLeavesEarly)
{
    Canvas canvas(4, 4);
    const HGDIOBJ font = GetCurrentObject(canvas.dc(), OBJ_FONT);
    const HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
    const HGDIOBJ brush = GetCurrentObject(canvas.dc(), OBJ_BRUSH);
    const HFONT ownFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const HPEN ownPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    const HBRUSH ownBrush = CreateSolidBrush(RGB(0, 255, 0));
    try {
        const VSK::DCFontSelector selectedFont(canvas.dc(), ownFont);
        const VSK::DCFontSelector selectedPen(canvas.dc(), ownPen);
        const VSK::DCFontSelector selectedBrush(canvas.dc(), ownBrush);
        // Shows that the pen really was selected before the throw, as the checks after it would
        // also pass if nothing had ever been selected.
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), ownPen);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
    // DeleteObject fails for a pen or brush still selected into a DC, so its success confirms the
    // selection was undone. The stock font needs no deletion.
    EXPECT_TRUE(DeleteObject(ownPen)) << "no longer selected";
    EXPECT_TRUE(DeleteObject(ownBrush));
}

}  // namespace
