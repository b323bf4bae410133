/*
 * Supplies the pane tests with recordings, controls that keep their state in memory, and a drawer
 * that logs what it is asked. The pane owns the controls that TestPane creates; TestPane keeps raw
 * pointers to them, so a test can read what the pane set for as long as the pane holds them.
 * PaneOverRecording builds document, host document, data source and pane in that order, each from
 * the one before, and takes the pane down first.
 */
#include "settings/vazordraw/tests/data_pane_test_support.h"

namespace vazordraw_test {

std::shared_ptr<kymora::Document> Recording(const std::vector<std::int64_t>& lengths)
{
    auto document = std::make_shared<kymora::Document>();
    document->add_channel(L"Pressure", L"mmHg");
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        // At 1 ms a tick, a record of 3000 ticks ends 7 s before the next one starts; one longer
        // than 10000 would run past that start.
        document->add_record(10.0 * static_cast<double>(r), 0.001);
        std::vector<float> samples(static_cast<std::size_t>(lengths[r]));
        // The ramp wraps at 100, so tick 250 holds 50.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 100);
        document->append_samples(r, 0, samples);
    }
    return document;
}

void FakeScrollBar::GetScrollInfo(SCROLLINFO* out) const
{
    // Copying the whole struct would replace the caller's mask with the stored one, so it is put
    // back. The other fields are filled whatever the mask asks for.
    const UINT mask = out->fMask;
    *out = info;
    out->fMask = mask;
}

void FakeScrollBar::SetScrollInfo(const SCROLLINFO* in, bool)
{
    // Fields the mask leaves out keep their values, so a new position does not disturb the range
    // or page. The position is stored as given, without clamping it to the range.
    if ((in->fMask & SIF_RANGE) != 0) {
        info.nMin = in->nMin;
        info.nMax = in->nMax;
    }
    if ((in->fMask & SIF_PAGE) != 0) info.nPage = in->nPage;
    if ((in->fMask & SIF_POS) != 0) info.nPos = in->nPos;
}

std::unique_ptr<VazorDraw::ScrollBar> TestPane::CreateScrollBar()
{
    auto bar = std::make_unique<FakeScrollBar>();
    scrollBar = bar.get();
    return bar;
}

std::unique_ptr<VazorDraw::ZoomControl> TestPane::CreateZoomControl()
{
    auto zoom = std::make_unique<FakeZoomControl>();
    zoomControl = zoom.get();
    return zoom;
}

void TestPane::ScrollWindow(int dx, int dy, const RECT& rect)
{
    scrolls.push_back(dx);
    DataPane::ScrollWindow(dx, dy, rect);
}

PaneOverRecording::PaneOverRecording(std::shared_ptr<kymora::Document> recording, int lanes,
                                     LONG width, LONG height)
    : document(std::move(recording)),
      host(kymora::hostobjects::HostDocument::create(document)),
      source(new kymora::hostobjects::VazorDataSource(*host.Get())),
      pane(std::make_unique<TestPane>(static_cast<IVazorTimelineSource*>(source.Get())))
{
    pane->SetChannelPaneCount(lanes);
    pane->AttachWindow(nullptr, 0);
    pane->SetClientSize(width, height);
}

PaneOverRecording::~PaneOverRecording() { pane.reset(); }

std::pair<LONG, LONGLONG> PaneOverRecording::Locate(LONGLONG position) const
{
    // These values come back if the timeline writes nothing, as its result is not looked at.
    LONG record = -1;
    LONGLONG offset = 0;
    pane->Timeline()->Locate(position, &record, &offset);
    return {record, offset};
}

CountingDrawer::CountingDrawer()
    : DrawerBase(VazorDraw::TraceKindWord, VazorDraw::RecordDrawFlags, {0, VazorDraw::HostChannelKind})
{
}

HRESULT CountingDrawer::GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC)
{
    *mode = 0;
    *left = *right = 0;
    return S_OK;
}

HRESULT CountingDrawer::Draw(HDC dc, LONGLONG, LONGLONG, LONGLONG, LONG,
                             const VazorDraw::VazorRecordPiece* range, ULONG, const RECT* update)
{
    // This counts calls, so a record drawn in two updates counts twice.
    ++recordsDrawn[range->record];
    const HBRUSH brush = CreateSolidBrush(colour);
    // The update rectangle gives the columns and the drawer's bounds the height, so a partial
    // update still fills its columns from top to bottom.
    const RECT band{update->left, Bounds.top, update->right, Bounds.bottom};
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    return S_OK;
}

HRESULT CountingDrawer::ReadValues(ULONG flags, ULONG, void* values)
{
    auto* read = static_cast<VazorDraw::VazorValueRead*>(values);
    if ((flags & VazorDraw::ReadUnit) != 0) {
        // Logged before the lookup, so records without a unit appear in the list too. A read
        // asking for both unit and range ends in this branch and gets no range.
        unitsAsked.push_back(read->firstRecord);
        const auto unit = units.find(read->firstRecord);
        if (unit == units.end()) return S_FALSE;
        read->unit = VSK::String(unit->second.c_str());
        return S_OK;
    }
    if ((flags & VazorDraw::ReadRange) == 0 || !reportsRange) return S_FALSE;
    read->minimum = minimum;
    read->maximum = maximum;
    return S_OK;
}

}  // namespace vazordraw_test
