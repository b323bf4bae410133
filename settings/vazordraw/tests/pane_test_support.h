/*
 * Lets a test play the surroundings of a drawing and watch the effects. TestOwner answers a pane's
 * questions from public fields and records its requests, FillDrawer does the same on the drawer's
 * side, and Canvas provides the pixels both can be checked against.
 */
#pragma once

// What the vazor-drawing tests draw with: an owner of child panes, a canvas to paint on, and a
// drawer that fills a band of rows in one colour.

#include <vector>

#include "platform/win32/standin_image.h"
#include "settings/vazordraw/child_pane_owner.h"
#include "settings/vazordraw/drawer_base.h"

namespace vazordraw_test {

// The fields are set by the test before the pane asks; the counter and the lists fill up in the
// order of the calls and are not cleared here.
class TestOwner : public VazorDraw::ChildPaneOwner {
public:
    void Relayout() override { ++relayouts; }
    void RepaintRect(const RECT& rect) override { repaints.push_back(rect); }
    // Just the horizontal distance is kept; the vertical one and the rectangle are dropped.
    void ScrollWindow(int dx, int, const RECT&) override { scrolls.push_back(dx); }
    bool RendersLayered() const override { return layered; }
    bool GetWrapPoint(LONG*) const override { return false; }
    bool SuppressesCompose() const override { return false; }
    bool HasPendingLayout() const override { return false; }
    double PixelScale() const override { return scale; }
    HDC DeviceContext() const override { return nullptr; }
    LONG Layer() const override { return 3; }
    IVazorTimeAxis* TimeAxis() const override { return timeAxis; }
    bool DescribeTimeAxis(LONG, VazorDraw::TimeAxisDescription& description) const override
    {
        // The description is written even when hasAxis is false, so the return value alone tells
        // whether there is an axis.
        description = axis;
        return hasAxis;
    }

    bool layered = false;
    double scale = 1.0;
    IVazorTimeAxis* timeAxis = nullptr;
    VazorDraw::TimeAxisDescription axis;
    bool hasAxis = false;
    int relayouts = 0;
    std::vector<RECT> repaints;
    std::vector<int> scrolls;
};

// A white 32-bit bitmap in a memory DC.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    // A copy would delete the same bitmap and DC a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    standin::Image image() const { return standin::bitmap_image(m_bitmap); }
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HBITMAP m_bitmap;
    HDC m_dc;
    // The bitmap the DC was created with, needed to take ours out again before deletion.
    HGDIOBJ m_previous;
};

// Fills the rows [top, bottom) of the columns it is asked to update. Counts its destruction
// in `*destroyed` when given.
class FillDrawer : public VazorDraw::DrawerBase {
public:
    FillDrawer(ULONG kindWord, COLORREF colour, int top, int bottom, int* destroyed = nullptr,
               ULONG requirement = 0);
    ~FillDrawer() override;

    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC) override;
    HRESULT SetRange(ULONG, const VazorDraw::VazorValueTransform*, IUnknown*) override
    {
        return S_OK;
    }
    HRESULT Invalidate(ULONG mask) override;
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG pixelX,
                 const VazorDraw::VazorRecordPiece* range, ULONG flags,
                 const RECT* update) override;

    std::vector<ULONG> invalidated;
    int draws = 0;
    // Zero also before the first Draw, so check draws as well.
    LONGLONG lastFirst = 0;

    using DrawerBase::Bounds;
    using DrawerBase::DataSource;
    using DrawerBase::HighlightCookie;
    using DrawerBase::Layer;
    using DrawerBase::Pane;
    using DrawerBase::Primary;
    using DrawerBase::Secondary;
    using DrawerBase::TimeAxis;
    using DrawerBase::UserValue;

protected:
    DrawerBase* MakeCopy(ULONG flags) const override;

private:
    COLORREF m_colour;
    // Draw takes the columns from the update rectangle but the rows from here: an update of
    // columns 3 to 8 with a band of 10 to 20 fills rows 10 to 20, whatever rows the update names.
    int m_top;
    int m_bottom;
    // Not owned; it must outlive the drawer and its copies.
    int* m_destroyed;
    ULONG m_requirement;
};

}  // namespace vazordraw_test
