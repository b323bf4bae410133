/*
 * Builds the lane the drawer tests paint on and the graph services behind it. A lane registers the
 * host objects once for the process, fills a document with simulated pressure, adds the detector
 * as a virtual channel and sets a pane over it. The fake time grids and axes keep no results of
 * their own: they read and write the process-wide records behind TimeGrid and ChannelAxesMade,
 * where tests set answers and look up requests. Since a new lane resets the time grid's answer, a
 * test must set its own after building the lane.
 */
#include "settings/vazordraw/tests/drawer_test_support.h"

#include <atomic>
#include <span>

#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "host/host_seams_binding.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/document_data.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "simulator/beat_simulator.h"

namespace vazordraw_test {
namespace {

class FakeTimeGrid final : public IGraphTimeGrid, public IGraphAxisGeometry {
public:
    // Both interfaces derive from IUnknown, so each answer needs an explicit cast to one base.
    // IUnknown always comes from the IGraphTimeGrid side, which keeps the object's identity the
    // same whichever interface is asked.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IGraphTimeGrid)
            *object = static_cast<IGraphTimeGrid*>(this);
        else if (iid == IID_IGraphAxisGeometry)
            *object = static_cast<IGraphAxisGeometry*>(this);
        else
            *object = nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The new count is copied first because the member is gone after the delete. The private
        // destructor keeps such objects off the stack, where this delete would be wrong.
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Operation4() override { return E_NOTIMPL; }
    HRESULT Operation5() override { return E_NOTIMPL; }
    HRESULT Operation6() override { return E_NOTIMPL; }
    HRESULT Operation7() override { return E_NOTIMPL; }
    HRESULT Operation8() override { return E_NOTIMPL; }
    HRESULT Operation9() override { return E_NOTIMPL; }
    HRESULT Operation10() override { return E_NOTIMPL; }
    HRESULT Operation11() override { return E_NOTIMPL; }
    // Leaves the style as it came.
    HRESULT SetGridStyle(LONG spacing, LONG, LONG, LONG*) override
    {
        // Kept inside the shared answer, so assigning a new answer also forgets the spacings noted
        // so far.
        TimeGrid().spacings.push_back(spacing);
        return S_OK;
    }
    HRESULT SetOutputContext(HDC, HDC, ULONG) override { return S_OK; }
    HRESULT GetRect(RECT*) override { return E_NOTIMPL; }
    HRESULT GetTickCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetTicks(LONG, GraphAxisTick*) override { return E_NOTIMPL; }
    HRESULT GetFirstLimit(double*) override { return E_NOTIMPL; }
    HRESULT GetSecondLimit(double*) override { return E_NOTIMPL; }
    HRESULT GetTimeStep(LONG, double* step, double* ratio, double* offset, LONG* minorCount) override
    {
        // Read at each call, so a test may change the answer after the grid exists. The outputs
        // are filled even when the result is a failure: with E_FAIL and a step of 0.25 the caller
        // still gets 0.25 and must go by the result.
        const TimeGridAnswer& answer = TimeGrid();
        *step = answer.step;
        *ratio = answer.ratio;
        *offset = answer.offset;
        *minorCount = answer.minorCount;
        return answer.result;
    }

private:
    ~FakeTimeGrid() = default;
    std::atomic<ULONG> m_references{0};
};

// A lane's own axis: the options and limits it was given.
class FakeChannelAxis final : public IGraphAxisOptions {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IGraphAxisOptions ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT SetLimits(double max, double min) override
    {
        // The pair holds the maximum first, in the order of the parameters.
        m_made.limits = {max, min};
        return S_OK;
    }
    HRESULT SetExtent(double, double) override { return S_OK; }
    HRESULT SetMinimumSpan(double, double) override { return S_OK; }
    HRESULT GetOptions(ULONG* options) override
    {
        *options = m_made.options;
        return S_OK;
    }
    HRESULT SetOptions(ULONG options) override
    {
        m_made.options = options;
        return S_OK;
    }
    HRESULT Clone(IGraphAxis**) override { return E_NOTIMPL; }

    explicit FakeChannelAxis(ChannelAxisMade& made) : m_made(made) {}

private:
    ~FakeChannelAxis() = default;
    // Refers to an entry of the ChannelAxesMade deque, where adding at the end leaves references
    // to earlier entries valid; a vector could move them. The entry must not be removed while the
    // axis lives.
    ChannelAxisMade& m_made;
    std::atomic<ULONG> m_references{0};
};

// A single static object whose reference counts are fixed numbers, so QueryInterface takes no
// reference and no Release can delete it.
class FakeGraphServices final : public IGraphServices {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IGraphServices ? this : nullptr;
        return *object == nullptr ? E_NOINTERFACE : S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateAxis(LONG, LONG, LONG, IGraphAxis**) override { return E_NOTIMPL; }
    HRESULT CreateDragScale(HWND, LONG, LONG, LONG, LONG, IDragScale**) override { return E_NOTIMPL; }
    LONGLONG Query(LONG, LONG, LONG, LONG) override { return 0; }
    HRESULT CreateChannelAxis(LONG channel, LONG topInset, LONG bottomInset, ULONG options, LONG reserved,
                              IGraphAxisOptions** axis) override
    {
        // The request is recorded before the axis is made, because the axis writes its later
        // options and limits into this same entry.
        ChannelAxesMade().push_back({channel, topInset, bottomInset, options, reserved});
        auto* made = new FakeChannelAxis(ChannelAxesMade().back());
        made->AddRef();
        *axis = made;
        return S_OK;
    }
    HRESULT Operation8() override { return E_NOTIMPL; }
    HRESULT CreateTimeGrid(LONG, LONG, LONG, IUnknown** generator) override
    {
        // Each call makes a separate grid that starts at 0 references, so the AddRef gives the
        // caller its one reference. All of them answer from the same TimeGrid().
        auto* grid = new FakeTimeGrid;
        grid->AddRef();
        *generator = static_cast<IGraphTimeGrid*>(grid);
        return S_OK;
    }
};

// The host's objects, the detector the preview installs and the tests' graph services, once for
// the process: the graph library keeps the services it finds.
void UseHost()
{
    static const kymora::hostobjects::HostObjectsRegistration registration;
    // The initialiser runs at the first call only, after the registration above has been
    // constructed; later lanes pass straight through.
    static const bool ready = [] {
        MOX::ConnectHostSeams();
        kymora::calc::CalcRegistry& registry = kymora::calc::CalcRegistry::instance();
        registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
        // Static because its address is handed to the registry and must stay valid after this
        // function returns.
        static FakeGraphServices services;
        return registry.register_object(kymora::graphservices::GraphServicesKey(), &services) == S_OK;
    }();
    (void)ready;
}

}  // namespace

TimeGridAnswer& TimeGrid()
{
    static TimeGridAnswer answer;
    return answer;
}

std::deque<ChannelAxisMade>& ChannelAxesMade()
{
    // Nothing here empties it, so requests from earlier lanes in the same process stay in front
    // and the newest is at the back.
    static std::deque<ChannelAxisMade> made;
    return made;
}

BeatsLane::BeatsLane(LONGLONG numerator, LONG laneWidth, LONG laneHeight)
    : width(laneWidth), height(laneHeight), document(std::make_shared<kymora::Document>())
{
    // Must come before the expression is set below, which names the detector class registered
    // here.
    UseHost();
    TimeGrid() = {};
    simulator::SimulationOptions options;
    options.sample_rate = 1.0 / SampleInterval;
    // One sample more than the records take: (2 x 1500 + 1) x 0.001 = 3.001 s for 3000 samples.
    options.duration = (2 * RecordTicks + 1) * SampleInterval;
    const simulator::Simulation simulation = simulator::simulate(options);
    document->add_channel(L"Pressure", L"mmHg");
    for (std::size_t record = 0; record < 2; ++record) {
        document->add_record(5.0 * static_cast<double>(record), SampleInterval);
        // Record 0 takes samples 0 to 1499 and record 1 samples 1500 to 2999, so the pressure runs
        // on from one record into the next.
        document->append_samples(record, 0, std::span<const float>(simulation.recorded.pressure.data() +
                                                                       record * RecordTicks,
                                                                   RecordTicks));
    }
    host = kymora::hostobjects::HostDocument::create(document);
    const std::size_t channel = host->engine().create_virtual_channel(L"vch1");
    host->engine().set_expression(channel, L"PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20)");
    // The engine's index is shifted by the base to make a channel reference, and DetectorTicks
    // takes the base off again. Index 0 becomes the base itself.
    events = static_cast<LONG>(kymora::calc::VirtualChannelBase + channel);
    source = ComPtr<kymora::hostobjects::VazorDataSource>(new kymora::hostobjects::VazorDataSource(*host.Get()));
    pane = std::make_unique<TestPane>(static_cast<IVazorTimelineSource*>(source.Get()));
    pane->SetChannelPaneCount(1);
    pane->AttachWindow(nullptr, 0);
    pane->SetClientSize(width, height);
    // At the default 10 ticks a column a record of 1500 ticks is 150 columns wide, so both records
    // fit in the default 400 pixels.
    pane->SetCompressionOnly({numerator, 1});
    pane->ShowPoint(0, 0, 2);
}

// Drops the pane while the source, host and document it draws from are still alive.
BeatsLane::~BeatsLane() { pane.reset(); }

// Asks the engine directly, without the pane or a drawer, so the ticks can serve as the expected
// positions for what a drawer paints. The plan is dereferenced unchecked, so `events` must name a
// virtual channel that has one.
std::vector<LONG> BeatsLane::DetectorTicks(std::size_t record) const
{
    const kymora::calc::CalcDocument& engine = host->engine();
    const auto plan = engine.virtual_channel_plan(static_cast<std::size_t>(events) - kymora::calc::VirtualChannelBase);
    return kymora::calc::event_ticks(engine.open(*plan, record).Get());
}

// Adds the record's start column to a column counted within the record, then converts to pane
// pixels. At 10 ticks a column, tick 1234 is column 123. The result may lie outside the lane, so
// callers that need visible columns must filter it.
LONG BeatsLane::PixelOf(LONG record, LONGLONG column) const
{
    VazorRecordInfo info;
    pane->Timeline()->GetRecordInfo(record, &info);
    return static_cast<LONG>(pane->PixelOfPosition(info.startColumn + column));
}

// Paints [left, split) for each split and then the rest up to the width: {200} on a 400 pixel lane
// gives [0, 200) and [200, 400). The splits must ascend and stay within the width. All pieces go
// onto one canvas, so the image can be compared with that of a whole paint.
standin::Image BeatsLane::Painted(const std::vector<LONG>& splits) const
{
    test_support::Canvas canvas(width, height);
    LONG left = 0;
    for (const LONG split : splits) {
        pane->Paint(canvas.dc(), {left, 0, split, height}, false);
        left = split;
    }
    pane->Paint(canvas.dc(), {left, 0, width, height}, false);
    return canvas.image();
}

// Covers left up to but not including right, in ascending order. Only an exact colour match
// counts, so a blended pixel is left out. The range is not clipped to the image.
std::vector<LONG> ColumnsIn(const standin::Image& image, LONG row, LONG left, LONG right,
                            COLORREF colour)
{
    std::vector<LONG> columns;
    for (LONG x = left; x < right; ++x)
        if (image.color(x, row) == colour) columns.push_back(x);
    return columns;
}

std::vector<LONG> RowsIn(const standin::Image& image, LONG column, LONG top, LONG bottom,
                         COLORREF colour)
{
    std::vector<LONG> rows;
    for (LONG y = top; y < bottom; ++y)
        if (image.color(column, y) == colour) rows.push_back(y);
    return rows;
}

HRESULT FakeTickProvider::QueryInterface(REFIID iid, void** object)
{
    *object = iid == IID_IUnknown || iid == IID_IGraphAxisGeometry ? this : nullptr;
    return *object == nullptr ? E_NOINTERFACE : S_OK;
}

HRESULT FakeTickProvider::GetTickCount(LONG* count)
{
    // Leaves the count unwritten, so the caller must check the result before using it.
    if (!ticksKnown) return E_FAIL;
    *count = static_cast<LONG>(offsets.size());
    return S_OK;
}

HRESULT FakeTickProvider::GetTicks(LONG count, GraphAxisTick* ticks)
{
    // The count must not exceed the number of offsets, which is what GetTickCount reports.
    for (LONG i = 0; i < count; ++i) ticks[i] = {offsets[static_cast<std::size_t>(i)], 0};
    return S_OK;
}

// Limits are values, not rows. Under the grid tests' transform, where value v lies at row 130 - v,
// a first limit of 110 falls on row 20. The default of 1e9 lies far above the lane, so nothing is
// shaded there.
HRESULT FakeTickProvider::GetFirstLimit(double* value)
{
    *value = limits[0];
    return S_OK;
}

// The lower end in the same way: a value of 20 falls on row 110, and the default of -1e9 lies far
// below the lane.
HRESULT FakeTickProvider::GetSecondLimit(double* value)
{
    *value = limits[1];
    return S_OK;
}

}  // namespace vazordraw_test
