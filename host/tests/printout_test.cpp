/*
 * Exercises the printout base classes through two small subclasses, one with a chosen number of
 * pages and one with a single page. The count must be asked for before a page is reported as
 * present, and a job must be begun before a page is drawn. BeginPrinting decides whether pages go
 * to a preview or a print DC, and the recording subclass notes which one each page was given.
 * Other checks cover the title, the page selection and the host reference.
 */
#include "host/mox_printout.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "platform/com/bstr.h"

namespace {

// Notes the DC and rectangle each page is drawn with.
class PagesPrintout final : public MOXPrintout {
public:
    PagesPrintout(IUnknown* host, const VSK::String& title, LONG pages)
        : MOXPrintout(host, title, 0, VSK::Bitset()), m_pages(pages)
    {
    }
    void DrawPage(LONG page, OWL::TDC& dc, const RECT& rect) override
    {
        // The handle and the kind of DC are noted during the call, so the checks afterwards need
        // not touch a DC that may be gone.
        drawn.push_back({page, &dc, dc.GetHDC(),
                         dynamic_cast<OWL::TPrintPreviewDC*>(&dc) != nullptr,
                         dynamic_cast<OWL::TPrintDC*>(&dc) != nullptr, rect});
    }
    LONG CountPages() override { return m_pages; }

    struct Drawn {
        LONG page;
        OWL::TDC* dc;
        HDC handle;
        bool preview;
        bool print;
        RECT rect;
    };
    std::vector<Drawn> drawn;

private:
    LONG m_pages;
};

class SinglePage final : public MOXSinglePagePrintout {
public:
    using MOXSinglePagePrintout::MOXSinglePagePrintout;
    void DrawPage(LONG, OWL::TDC&, const RECT&) override {}
};

class Host final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    // Starts at 1 for the test itself. Release only counts, since the object lives on the stack.
    long references = 1;
};

}  // namespace

TEST(Printout, PagesAreAskedForAfterTheCount)
{
    auto* single = new SinglePage(nullptr, VSK::String(L"Loop View"), 2, VSK::Bitset());
    // A new printout starts without a reference. This first one keeps it alive, and the matching
    // Release at the end deletes it.
    single->AddRef();
    EXPECT_EQ(single->HasPage(0), S_FALSE);  // no count asked yet
    LONG count = 0;
    single->GetPageCount(&count);
    EXPECT_EQ(count, 1);
    // Pages are numbered from 0, so a count of 1 makes page 0 the only one.
    EXPECT_EQ(single->HasPage(0), S_OK);
    EXPECT_EQ(single->HasPage(1), S_FALSE);
    EXPECT_EQ(single->SetFlags(0x4, 0x6), S_OK);
    ULONG flags = 0;
    single->GetFlags(&flags);
    EXPECT_EQ(flags, 0x4u);
    single->Release();
}

TEST(Printout, TitleHostAndInterfaces)
{
    Host host;
    auto* printout = new PagesPrintout(&host, VSK::String(L"Rat 3: Table"), 3);
    printout->AddRef();
    EXPECT_EQ(host.references, 2);
    // A null place for the title is accepted and not treated as an error.
    EXPECT_EQ(printout->GetTitle(nullptr), S_OK);
    // The variable already holds a string, to show that the title takes its place.
    BSTR title = SysAllocString(L"old");
    printout->GetTitle(&title);
    EXPECT_STREQ(title, L"Rat 3: Table");
    SysFreeString(title);
    IUnknown* got = nullptr;
    printout->GetHost(&got);
    EXPECT_EQ(got, &host);
    got->Release();

    IMOXPrintoutEx* ex = nullptr;
    ASSERT_EQ(printout->QueryInterface(IID_IMOXPrintoutEx, reinterpret_cast<void**>(&ex)), S_OK);
    EXPECT_EQ(ex->IsPageSelected(2), S_OK);  // an empty set selects every page
    VSK::Bitset pages;
    *pages.MutableWord(0) = 0x2;
    // In 0x2 only bit 1 is set, so page 1 is selected and page 2 no longer is.
    ex->SetPageSet(pages);
    EXPECT_EQ(ex->IsPageSelected(1), S_OK);
    EXPECT_EQ(ex->IsPageSelected(2), S_FALSE);
    ex->Release();
    IMOXPrintoutType* type = nullptr;
    EXPECT_EQ(printout->QueryInterface(IID_IMOXPrintoutType, reinterpret_cast<void**>(&type)),
              S_OK);
    // Two references are left, the one behind "type" and the first AddRef. The second Release
    // deletes the printout, which gives the host reference back.
    printout->Release();
    printout->Release();
    EXPECT_EQ(host.references, 1);
}

TEST(Printout, APreviewThenAPrintMakeFreshDCs)
{
    auto* printout = new PagesPrintout(nullptr, VSK::String(), 2);
    printout->AddRef();
    const HDC screen = GetDC(nullptr);
    const HDC printer = CreateCompatibleDC(screen);
    const HDC preview = CreateCompatibleDC(screen);
    const RECT page{10, 20, 300, 400};
    EXPECT_EQ(printout->PrintPage(0, &page), E_FAIL);  // no job begun

    // With a preview DC given, pages are drawn on that one although a printer DC is passed too.
    printout->BeginPrinting(&page, printer, preview);
    printout->PrintPage(0, nullptr);
    // The second job begins on the same printout without a preview. A DC kept from the first job
    // would still draw on the preview handle.
    printout->BeginPrinting(&page, printer, nullptr);
    printout->PrintPage(1, nullptr);
    ASSERT_EQ(printout->drawn.size(), 2u);
    EXPECT_TRUE(printout->drawn[0].preview);
    EXPECT_EQ(printout->drawn[0].handle, preview);
    EXPECT_TRUE(printout->drawn[1].print);
    EXPECT_EQ(printout->drawn[1].handle, printer);
    // PrintPage was given no rectangle, so the page was drawn with the one from BeginPrinting.
    EXPECT_EQ(printout->drawn[1].rect.bottom, 400);
    // The printout goes first, while the DC handles it was given are still valid.
    printout->Release();
    DeleteDC(preview);
    DeleteDC(printer);
    ReleaseDC(nullptr, screen);
}
