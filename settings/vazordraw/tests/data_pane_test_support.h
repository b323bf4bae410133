#pragma once

// What the data pane tests stand on: a host document of records with the host's vazor data
// source over it, a data pane whose window is a scroll bar, a zoom control and a record of
// what it asked the window to scroll, and a drawer that counts the records it draws.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "settings/vazordraw/data_pane.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "settings/vazordraw/drawer_base.h"

namespace vazordraw_test {

// Records of the given lengths (ticks) of one channel "Pressure", the samples a ramp, a tick
// period of 1 ms, each record starting 10 s after the one before.
std::shared_ptr<kymora::Document> Recording(const std::vector<std::int64_t>& lengths);

class FakeScrollBar : public VazorDraw::ScrollBar {
public:
    void MoveWindow(const RECT& rect) override { placed = rect; }
    bool IsEnabled() const override { return true; }
    void Enable(bool) override {}
    int GetPosition() const override { return info.nPos; }
    void SetPosition(int position, bool) override { info.nPos = position; }
    void GetScrollInfo(SCROLLINFO* out) const override;
    void SetScrollInfo(const SCROLLINFO* in, bool) override;
    int GetLineMagnitude() const override { return line; }
    int GetPageMagnitude() const override { return page; }
    void SetLineMagnitude(int magnitude) override { line = magnitude; }
    void SetPageMagnitude(int magnitude) override { page = magnitude; }
    void Invalidate() override {}

    SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
    int line = 1;
    int page = 1;
    RECT placed{};
};

class FakeZoomControl : public VazorDraw::ZoomControl {
public:
    void MoveWindow(const RECT&) override {}
    bool IsEnabled() const override { return true; }
    void Enable(bool) override {}
    VSK::String FormatRatio(LONGLONG, LONGLONG) const override { return {}; }
    void ShowRatio(const VSK::Rational& ratio) override { shown = ratio; }
    void GetDesiredSize(SIZE* size) const override { *size = {60, 16}; }
    void SetRatioText(const VSK::String&) override {}
    void SetFitTracesTooltip(const VSK::String&) override {}
    void SetShowLatestState(bool state) override { showLatest = state; }
    VSK::Rational RatioForCommand(UINT) const override { return {1, 1}; }
    void Invalidate() override {}

    VSK::Rational shown;
    bool showLatest = false;
};

// A data pane with a scroll bar and a zoom control, as a window would give it.
class TestPane : public VazorDraw::SimpleDataPane {
public:
    explicit TestPane(IUnknown* source = nullptr) : SimpleDataPane(source) {}

    std::unique_ptr<VazorDraw::ScrollBar> CreateScrollBar() override;
    std::unique_ptr<VazorDraw::ZoomControl> CreateZoomControl() override;
    void ScrollWindow(int dx, int dy, const RECT& rect) override;

    FakeScrollBar* scrollBar = nullptr;      // owned by the pane
    FakeZoomControl* zoomControl = nullptr;  // owned by the pane
    std::vector<int> scrolls;                // the dx of each window scroll
};

// A host document over a recording, its vazor data source, and a pane attached to it with
// `lanes` lanes at a client size.
struct PaneOverRecording {
    PaneOverRecording(std::shared_ptr<kymora::Document> recording, int lanes, LONG width,
                      LONG height);
    ~PaneOverRecording();

    // The timeline's record and offset of a position.
    std::pair<LONG, LONGLONG> Locate(LONGLONG position) const;

    std::shared_ptr<kymora::Document> document;
    ComPtr<kymora::hostobjects::HostDocument> host;
    ComPtr<kymora::hostobjects::VazorDataSource> source;
    std::unique_ptr<TestPane> pane;
};

// Counts the records it draws and fills the pane columns it updates; reports per record the
// unit that `units` gives it (ReadValues with ReadUnit) and, with `range`, a value range.
class CountingDrawer : public VazorDraw::DrawerBase {
public:
    CountingDrawer();

    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC) override;
    HRESULT SetRange(ULONG, const VazorDraw::VazorValueTransform*, IUnknown*) override
    {
        return S_OK;
    }
    HRESULT Invalidate(ULONG) override { return S_OK; }
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG first, LONG pixelX,
                 const VazorDraw::VazorRecordPiece* range, ULONG flags,
                 const RECT* update) override;
    HRESULT ReadValues(ULONG flags, ULONG setId, void* values) override;

    std::map<LONG, int> recordsDrawn;  // record: calls
    std::map<LONG, std::wstring> units;
    std::vector<LONG> unitsAsked;
    bool reportsRange = false;
    double minimum = 0;
    double maximum = 0;
    COLORREF colour = RGB(0, 0, 200);

    using DrawerBase::DataSource;
    using DrawerBase::Pane;
    using DrawerBase::TimeAxis;

protected:
    VazorDraw::DrawerBase* MakeCopy(ULONG) const override { return new CountingDrawer(*this); }
};

}  // namespace vazordraw_test
