/*
 * Draws three gallery pages from single parts of the vazor: time scales, layered drawers and the
 * hatch before a trigger point. No real data pane is involved: PageOwner answers the questions a
 * child pane asks of its owner, and three small drawers paint fixed patterns. Each Draw function
 * renders its parts at the size for the requested DPI, keeps the images and then lays them out
 * under captions on a sheet. It also returns where each image landed, so a caller can look up
 * pixels on the page.
 */
#include "examples/gallery/vazor_pages.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "settings/vazordraw/child_pane_base.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/drawer_base.h"
#include "settings/vazordraw/pre_trigger_background.h"
#include "settings/vazordraw/time_scale.h"

namespace gallery::vazor {
namespace {

using VazorDraw::VazorRecordPiece;

// Round what the pages show, so that white drawings show where they end.
constexpr COLORREF FrameColour = RGB(200, 200, 200);

// Truncates, so 5 pixels at a scale of 1.25 become 6, not 6.25, and a small size can become 0.
// Callers that need at least one pixel clamp the result themselves.
int Scaled(int pixels, double scale) { return static_cast<int>(pixels * scale); }

// The data pane the page stands in for: it renders layered, and gives one time axis.
class PageOwner : public VazorDraw::ChildPaneOwner {
public:
    // The owner lives on the stack of the Draw function, and the panes get its address, so a pane
    // has to be released before the owner goes out of scope.
    explicit PageOwner(double scale) : m_scale(scale) {}
    void Relayout() override {}
    void RepaintRect(const RECT&) override {}
    void ScrollWindow(int, int, const RECT&) override {}
    bool RendersLayered() const override { return true; }
    bool GetWrapPoint(LONG*) const override { return false; }
    bool SuppressesCompose() const override { return false; }
    bool HasPendingLayout() const override { return false; }
    double PixelScale() const override { return m_scale; }
    HDC DeviceContext() const override { return nullptr; }
    LONG Layer() const override { return 0; }
    IVazorTimeAxis* TimeAxis() const override { return nullptr; }
    // The record asked for is ignored: one description answers for any of them, which suffices as
    // each strip shows a single record.
    bool DescribeTimeAxis(LONG, VazorDraw::TimeAxisDescription& description) const override
    {
        description = axis;
        return true;
    }

    // Filled in by DrawTimeScales before it paints, since a caller of DescribeTimeAxis gets a copy
    // of what is here at that moment.
    VazorDraw::TimeAxisDescription axis;

private:
    double m_scale;
};

// A pane of the layers page; its drawers fill what they are asked to update.
class LayersPane : public VazorDraw::ChildPaneBase {
public:
    explicit LayersPane(PageOwner* owner) : ChildPaneBase(0, owner) {}
    HRESULT ResetDrawers(LONG, IUnknown*) override { return S_OK; }
    HRESULT Highlight(ULONG, bool) override { return S_OK; }
};

// Supplies what the three drawers have in common. They paint patterns in pixels and not values, so
// a range is accepted and ignored, and no extra room is asked for on either side.
class PageDrawer : public VazorDraw::DrawerBase {
public:
    PageDrawer(ULONG kindWord, double scale)
        : DrawerBase(kindWord, VazorDraw::RecordDrawFlags, {0, VazorDraw::HostChannelKind}),
          m_scale(scale)
    {
    }
    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC) override
    {
        *mode = 0;
        *left = *right = 0;
        return S_OK;
    }
    HRESULT SetRange(ULONG, const VazorDraw::VazorValueTransform*, IUnknown*) override
    {
        return S_OK;
    }
    HRESULT Invalidate(ULONG) override { return S_OK; }

protected:
    // There is no copy to give, so these drawers suit a pane that doesn't clone them.
    DrawerBase* MakeCopy(ULONG) const override { return nullptr; }
    // FillRect leaves out the right and bottom edges, so a rectangle from x to x + 1 gives a line
    // one pixel wide.
    static void Fill(HDC dc, const RECT& rect, COLORREF colour)
    {
        const HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    double m_scale;
};

// Repaints just the columns of the update rectangle, but over the full height of Bounds.
class GridDrawer : public PageDrawer {
public:
    explicit GridDrawer(double scale) : PageDrawer(VazorDraw::GridKindWord, scale) {}
    HRESULT Draw(HDC dc, LONGLONG, LONGLONG, LONGLONG, LONG, const VazorRecordPiece*, ULONG,
                 const RECT* update) override
    {
        Fill(dc, {update->left, Bounds.top, update->right, Bounds.bottom}, GridBackground);
        // The spacing must come out as at least one pixel, because it is both a divisor and the
        // step of a loop below.
        const int spacing = Scaled(GridSpacing, m_scale);
        // Lines are counted from Bounds.left and not from the update's edge, so a partial repaint
        // meets the lines already there. The left edge itself gets a line; the rows start one
        // spacing below the top.
        for (LONG x = update->left; x < update->right; ++x)
            if ((x - Bounds.left) % spacing == 0)
                Fill(dc, {x, Bounds.top, x + 1, Bounds.bottom}, GridLine);
        for (LONG y = Bounds.top + spacing; y < Bounds.bottom; y += spacing)
            Fill(dc, {update->left, y, update->right, y + 1}, GridLine);
        return S_OK;
    }
};

class TraceDrawer : public PageDrawer {
public:
    explicit TraceDrawer(double scale) : PageDrawer(VazorDraw::TraceKindWord, scale) {}
    HRESULT Draw(HDC dc, LONGLONG, LONGLONG, LONGLONG, LONG, const VazorRecordPiece*, ULONG,
                 const RECT* update) override
    {
        const double middle = (Bounds.top + Bounds.bottom) / 2.0;
        // The curve swings 35% of the height to each side of the middle, 70 pixels in a pane 200
        // high, which leaves 15% free above and below.
        const double amplitude = 0.35 * (Bounds.bottom - Bounds.top);
        const double period = TracePeriod * m_scale;
        const HPEN pen = CreatePen(PS_SOLID, std::max(1, Scaled(2, m_scale)), TraceColour);
        const VSK::DCFontSelector selected(dc, pen);
        // Starts one column before the update and runs to its right edge, so that the segments
        // crossing either border are drawn and the curve has no break between two updates. The
        // phase depends on Bounds.left alone, for the same reason.
        for (LONG x = update->left - 1; x <= update->right; ++x) {
            // The sine is subtracted because rows grow downwards.
            const int y = static_cast<int>(std::lround(
                middle - amplitude * std::sin(2 * M_PI * (x - Bounds.left) / period)));
            if (x == update->left - 1)
                MoveToEx(dc, x, y, nullptr);
            else
                LineTo(dc, x, y);
        }
        // `selected` lives until the method returns, so the pen would still be in the context
        // here. A stock pen replaces it first, as GDI can't properly delete a pen that is
        // selected.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        return S_OK;
    }
};

// Events marked over a tinted background, the whole layer blended at its alpha.
class EventDrawer : public PageDrawer {
public:
    explicit EventDrawer(double scale) : PageDrawer(VazorDraw::EventsKindWord, scale) {}
    HRESULT Draw(HDC dc, LONGLONG, LONGLONG, LONGLONG, LONG, const VazorRecordPiece*, ULONG,
                 const RECT* update) override
    {
        // The tint covers the whole update area, so the blended layer colours the places between
        // the marks too.
        Fill(dc, {update->left, Bounds.top, update->right, Bounds.bottom}, OverlayColour);
        const int every = Scaled(90, m_scale);
        const int radius = Scaled(5, m_scale);
        const int middle = (Bounds.top + Bounds.bottom) / 2;
        const HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
        const VSK::DCFontSelector brush(dc, red);
        // Marks are counted from Bounds.left, at 45, 135 and 225 pixels for a scale of 1, so their
        // places don't move with the update rectangle. Those left of it are skipped and the loop
        // ends at its right edge.
        for (LONG x = Bounds.left + every / 2; x < update->right; x += every) {
            if (x < update->left) continue;
            Fill(dc, {x, Bounds.top, x + std::max(1, Scaled(1, m_scale)), Bounds.bottom},
                 RGB(220, 0, 0));
            // The bounding box leaves out its right and bottom edges. With a radius of 5 it runs
            // from x - 5 to x + 6, 11 pixels centred on the mark's column.
            Ellipse(dc, x - radius, middle - radius, x + radius + 1, middle + radius + 1);
        }
        // The red brush gives way to a stock one before it is deleted, as with the trace's pen.
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(red);
        return S_OK;
    }
};

}  // namespace

const std::vector<TimeScaleStrip>& TimeScaleStrips()
{
    // Built once and kept for the program's life, so the returned reference and its captions stay
    // valid. At 96 DPI the first strip has 10 pixels a millisecond; the second starts at 11:40 and
    // reaches noon after 1200 s, 240 pixels in; the third has a day every 144 pixels.
    static const std::vector<TimeScaleStrip> strips{
        {L"Milliseconds of a record, with \"(ms)\" at the right end",
         VSK::HMSTime::ModeAsGiven | VSK::HMSTime::FormatMilliseconds, 0.0001, 0},
        {L"Time of day on a 12-hour clock, across noon", VSK::HMSTime::ModeTimeOfDay, 5.0,
         11 * 3600 + 40 * 60},
        {L"Elapsed time in steps of one day", VSK::HMSTime::ModeAsGiven, 600.0, 0},
    };
    return strips;
}

// The order in the loop matters: the format comes before the height is asked for, the labels are
// measured before the ticks are laid out, and the owner's axis is complete before painting.
TimeScalePicture DrawTimeScales(const PageOptions& options)
{
    const PageScope scope(options);
    const double scale = options.dpi / 96.0;
    const int width = Scaled(StripWidth, scale);
    TimeScalePicture picture;
    std::vector<standin::Image> images;
    for (const TimeScaleStrip& strip : TimeScaleStrips()) {
        PageOwner owner(scale);
        auto* timeScale = new VazorDraw::TimeScale(&owner);
        // This reference is given back at the end of the loop's body, while `owner` still exists.
        timeScale->AddRef();
        timeScale->EnsureLabelDrawer();
        timeScale->SetTimeFormat(strip.timeFormat);
        const int height = timeScale->PreferredHeight();
        const RECT area{0, 0, width, height};
        timeScale->SetPaneRect(0, {}, area);
        Sheet canvas(width, height);
        timeScale->MeasureLabel(canvas.Context());
        // Dividing by the scale keeps the time span of a strip the same at any resolution: 5 s a
        // pixel becomes 2.5 at 192 DPI, where the strip has twice the pixels.
        const double secondsPerPixel = strip.secondsPerPixel / scale;
        VazorDraw::ComputeTickLayout(owner.axis.labels, timeScale->LabelWidth(),
                                     timeScale->CharWidth(), secondsPerPixel);
        owner.axis.secondsPerPixel = secondsPerPixel;
        owner.axis.record = {strip.recordStart, 0};
        timeScale->Paint(canvas.Context(), VazorRecordPiece{0, 0, width, 0}, area, 0, 0xFF);
        timeScale->PaintBuffered(canvas.Context());
        images.push_back(canvas.Picture());
        // The layouts, the scales and the areas pushed further down share the index of
        // TimeScaleStrips.
        picture.layouts.push_back(owner.axis.labels);
        picture.secondsPerPixel.push_back(secondsPerPixel);
        timeScale->Release();
    }
    const int caption = CaptionRoom();
    int pageHeight = PageMargin;
    int pageWidth = width;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Strips may differ in height, as each one asked its time scale for its own, so the page's
        // height is summed and not multiplied.
        pageHeight += caption + images[i].height + PageMargin;
        pageWidth = std::max(pageWidth, Sheet::CaptionWidth(TimeScaleStrips()[i].caption));
    }
    Sheet sheet(2 * PageMargin + pageWidth, pageHeight);
    int y = PageMargin;
    for (std::size_t i = 0; i < images.size(); ++i) {
        sheet.Caption(PageMargin, y, TimeScaleStrips()[i].caption);
        y += caption;
        sheet.Paste(images[i], PageMargin, y);
        picture.strips.push_back({PageMargin, y, PageMargin + width, y + images[i].height});
        y += images[i].height + PageMargin;
    }
    picture.image = sheet.Picture();
    return picture;
}

// Paints a pane with three drawers once, then shows the result beside the separate layers it was
// composed from.
LayersPicture DrawLayers(const PageOptions& options)
{
    const PageScope scope(options);
    const double scale = options.dpi / 96.0;
    const int width = Scaled(PaneWidth, scale);
    const int height = Scaled(PaneHeight, scale);
    const RECT area{0, 0, width, height};
    PageOwner owner(scale);
    auto* pane = new LayersPane(&owner);
    pane->AddRef();
    pane->SetPaneRect(0, {}, area);
    // The drawers are handed over as they are created and no pointer is kept here, so this
    // function never deletes them.
    pane->AddDrawer(0, new GridDrawer(scale), 255);
    pane->AddDrawer(VazorDraw::LayerCached, new TraceDrawer(scale), 255);
    pane->AddDrawer(VazorDraw::LayerCached | VazorDraw::LayerOverlay, new EventDrawer(scale),
                    OverlayAlpha);
    Sheet target(width, height);
    pane->Paint(target.Context(), VazorRecordPiece{0, 0, width, 0}, area, 0, 0xFF);
    // The layer bitmaps are read after Paint has filled them and before Release lets go of the
    // pane that holds them. The grid is in layer 0, the trace in 2 and the events in 4.
    const standin::Image panels[] = {
        target.Picture(), standin::bitmap_image(pane->Layer(0).Bitmap->Bitmap()),
        standin::bitmap_image(pane->Layer(2).Bitmap->Bitmap()),
        standin::bitmap_image(pane->Layer(4).Bitmap->Bitmap())};
    pane->Release();

    const wchar_t* captions[] = {
        L"Composed: the grid opaque, the trace white-keyed, the events blended",
        L"Layer 0, the grid: copied opaque", L"Layer 2, the trace: white is transparent",
        L"Layer 4, the events: an overlay at alpha 128"};
    // Both columns take the width of the widest caption or of the pane, whichever is larger, so no
    // caption runs into its neighbour.
    int column = width;
    for (const wchar_t* caption : captions) column = std::max(column, Sheet::CaptionWidth(caption));
    const int captionRoom = CaptionRoom();
    Sheet sheet(3 * PageMargin + 2 * column, 3 * PageMargin + 2 * (captionRoom + height));
    LayersPicture picture;
    // Has the same order as `panels` and `captions`; one index picks the image, its caption and
    // the field that records its place.
    RECT* where[] = {&picture.composed, &picture.grid, &picture.trace, &picture.overlay};
    for (int i = 0; i < 4; ++i) {
        // Fills two rows of two: index 1 is at the top right, index 2 at the bottom left.
        const int x = PageMargin + (i % 2) * (column + PageMargin);
        const int y = PageMargin + (i / 2) * (captionRoom + height + PageMargin);
        sheet.Caption(x, y, captions[i]);
        sheet.Paste(panels[i], x, y + captionRoom);
        *where[i] = {x, y + captionRoom, x + width, y + captionRoom + height};
        sheet.Outline(*where[i], FrameColour);
    }
    picture.image = sheet.Picture();
    return picture;
}

HatchPicture DrawHatch(const PageOptions& options)
{
    const PageScope scope(options);
    const double scale = options.dpi / 96.0;
    const int width = Scaled(StripWidth / 2, scale);
    const struct {
        int height;
        long long position;
    } strips[] = {{Scaled(20, scale), 0},
                  {Scaled(41, scale), 0},
                  {Scaled(60, scale), Scaled(RecordFrom, scale)}};
    HatchPicture picture;
    std::vector<standin::Image> images;
    std::vector<std::wstring> captions;
    for (const auto& strip : strips) {
        VazorDraw::DrawPreTriggerBackground hatch;
        // The hatch is prepared for this strip's height before its tile width is read or it is
        // painted.
        hatch.Prepare(nullptr, strip.height);
        Sheet canvas(width, strip.height);
        // A record area hatched up to its trigger point, marked with a line.
        const int hatched = strip.position < 0 ? static_cast<int>(-strip.position) : width;
        hatch.Paint(canvas.Context(), strip.position, 0, hatched);
        wchar_t caption[160];
        // With a position of -150 in a wider strip the hatch stops at column 150 and the trigger
        // line follows there. A position of 0 hatches the full width, leaving no room for a line,
        // and the caption gives the tile's size instead.
        if (hatched < width) {
            const RECT trigger{hatched, 0, hatched + std::max(1, Scaled(1, scale)), strip.height};
            FillRect(canvas.Context(), &trigger, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            std::swprintf(caption, 160, L"A record from %d pixels before its trigger point",
                          hatched);
        } else {
            std::swprintf(caption, 160, L"%d pixels high: a tile %d pixels wide", strip.height,
                          hatch.TileWidth());
        }
        captions.emplace_back(caption);
        images.push_back(canvas.Picture());
        // One entry goes into each of these lists for every strip, in step with the areas added
        // when the page is laid out.
        picture.tileWidths.push_back(hatch.TileWidth());
        picture.positions.push_back(strip.position);
        picture.hatchedWidths.push_back(hatched);
    }
    const int caption = CaptionRoom();
    int pageHeight = PageMargin;
    for (const standin::Image& image : images)
        pageHeight += caption + image.height + PageMargin;
    int pageWidth = width;
    for (const std::wstring& caption : captions)
        pageWidth = std::max(pageWidth, Sheet::CaptionWidth(caption.c_str()));
    Sheet sheet(2 * PageMargin + pageWidth, pageHeight);
    int y = PageMargin;
    for (std::size_t i = 0; i < images.size(); ++i) {
        sheet.Caption(PageMargin, y, captions[i].c_str());
        y += caption;
        sheet.Paste(images[i], PageMargin, y);
        picture.areas.push_back({PageMargin, y, PageMargin + width, y + images[i].height});
        sheet.Outline(picture.areas.back(), FrameColour);
        y += images[i].height + PageMargin;
    }
    picture.image = sheet.Picture();
    return picture;
}

}  // namespace gallery::vazor

namespace gallery {

// This and the two functions below return the page alone and drop the geometry that the Draw
// functions give with it.
standin::Image VazorTimeScalePage(const PageOptions& options)
{
    return vazor::DrawTimeScales(options).image;
}

standin::Image VazorLayersPage(const PageOptions& options)
{
    return vazor::DrawLayers(options).image;
}

standin::Image VazorHatchPage(const PageOptions& options)
{
    return vazor::DrawHatch(options).image;
}

}  // namespace gallery
