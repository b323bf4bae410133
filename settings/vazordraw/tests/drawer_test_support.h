#pragma once

// What the grid, trace and event drawer tests stand on: a lane over a simulated pressure
// recording with the preview's end-diastole detector as a virtual channel, the drawers on it,
// and the graph services with a time grid whose answer the tests set.

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "graph/graph_services_interfaces.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "platform/win32/standin_image.h"
#include "settings/vazordraw/tests/data_pane_test_support.h"

// The colours the drawer tests read back.
inline constexpr COLORREF Black = RGB(0, 0, 0);
inline constexpr COLORREF White = RGB(255, 255, 255);

namespace vazordraw_test {

// What the tests' time grid answers to GetTimeStep, and what it was told.
struct TimeGridAnswer {
    HRESULT result = S_OK;
    double step = 0.25;  // seconds between minor lines
    double ratio = 0.01;
    double offset = 0.0;
    LONG minorCount = 4;
    std::vector<LONG> spacings;  // SetGridStyle's
};
// Shared by every time grid the graph services make in this process; reset by each lane.
TimeGridAnswer& TimeGrid();

// What the graph services were asked for each lane's own axis, and the options and limits the
// axis was given since.
struct ChannelAxisMade {
    LONG channel;
    LONG topInset;
    LONG bottomInset;
    ULONG options;
    LONG reserved;
    std::pair<double, double> limits{0.0, 0.0};
};
std::deque<ChannelAxisMade>& ChannelAxesMade();

// The samples of one record: a mouse's left-ventricular pressure at 1000 Hz, 600 beats a minute.
inline constexpr double SampleInterval = 0.001;
inline constexpr std::int64_t RecordTicks = 1500;

// Two records of RecordTicks each cut from one simulation, the end-diastole detector of the
// preview as virtual channel vch1, the host document, its vazor data source and a pane of one
// lane over it at `numerator` ticks a column, the data from the left of the lane on.
struct BeatsLane {
    explicit BeatsLane(LONGLONG numerator = 10, LONG width = 400, LONG height = 170);
    ~BeatsLane();

    // The detector's ticks in a record, as the engine gives them.
    std::vector<LONG> DetectorTicks(std::size_t record) const;
    // The pane column of a record column.
    LONG PixelOf(LONG record, LONGLONG column) const;
    // The pane painted whole, or in pieces split at the given columns, onto white.
    standin::Image Painted(const std::vector<LONG>& splits = {}) const;
    const RECT& Area() const { return pane->Lane(0)->DrawRect(); }
    // Attaches a drawer to the lane.
    void Attach(IVazorRecordDrawer* drawer) const { pane->AttachDrawer(0, drawer, 0); }

    LONG width;
    LONG height;
    std::shared_ptr<kymora::Document> document;
    ComPtr<kymora::hostobjects::HostDocument> host;
    ComPtr<kymora::hostobjects::VazorDataSource> source;
    std::unique_ptr<TestPane> pane;
    // The virtual channel's reference as a channel of the document.
    LONG events;
};

// The row through the middle of the lane.
inline LONG MiddleRow(const BeatsLane& lane) { return (lane.Area().top + lane.Area().bottom) / 2; }

// The columns of a picture's row inked in `colour`.
std::vector<LONG> ColumnsIn(const standin::Image& image, LONG row, LONG left, LONG right,
                            COLORREF colour);
// The rows of a picture's column inked in `colour`.
std::vector<LONG> RowsIn(const standin::Image& image, LONG column, LONG top, LONG bottom,
                         COLORREF colour);

// An axis's ticks and limits as a grid's tick provider gives them; a tick count it cannot tell
// when `ticksKnown` is false. Not counted: it must outlive the drawers given it.
class FakeTickProvider : public IGraphAxisGeometry {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetRect(RECT*) override { return E_NOTIMPL; }
    HRESULT GetTickCount(LONG* count) override;
    HRESULT GetTicks(LONG count, GraphAxisTick* ticks) override;
    HRESULT GetFirstLimit(double* value) override;
    HRESULT GetSecondLimit(double* value) override;
    HRESULT GetTimeStep(LONG, double*, double*, double*, LONG*) override { return E_NOTIMPL; }

    std::vector<LONG> offsets;
    bool ticksKnown = true;
    double limits[2] = {1e9, -1e9};
};

}  // namespace vazordraw_test
