// What the data pane answers its drawers and lanes: IDrawerDataPane, the time axis, and the
// owner's operations of the child panes.

#include "foundation/window_dpi.h"
#include "host/host_test_object.h"
#include "settings/vazordraw/colour_on_background.h"
#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {
namespace {

// A lane must be taller than this to count in the data area of all lanes.
constexpr LONG SmallestLane = 12;

}  // namespace

// PrintTarget may be null, which PixelScale also allows for, so S_OK alone does not promise a
// context and the caller has to test the handle.
HRESULT DataPane::GetPrintContext(HDC* dc)
{
    if (dc == nullptr) return E_POINTER;
    *dc = PrintTarget;
    return S_OK;
}

HRESULT DataPane::GetPixelsPerMmX(double* pixels)
{
    if (pixels == nullptr) return E_POINTER;
    *pixels = PixelsPerMillimetre;
    return S_OK;
}

HRESULT DataPane::GetPixelsPerMmY(double* pixels) { return GetPixelsPerMmX(pixels); }

// Until SetClientSize has run, both sides are reported as 1.0 with S_OK, so an early caller does
// not get a zero size. Afterwards 800 pixels at 4 pixels per millimetre give 200.
HRESULT DataPane::GetPaneSizeMm(double* width, double* height)
{
    if (width == nullptr || height == nullptr) return E_POINTER;
    *width = ClientSizeKnown ? ClientWidth / PixelsPerMillimetre : 1.0;
    *height = ClientSizeKnown ? ClientHeight / PixelsPerMillimetre : 1.0;
    return S_OK;
}

// A null pointer is allowed here and turns the call into a plain question answered by S_OK or
// S_FALSE. With a pointer the result is S_OK either way and the answer is -1 or 0, the two values
// of an automation boolean.
HRESULT DataPane::IsPrinting(SHORT* printing)
{
    if (printing == nullptr) return Printing() ? S_OK : S_FALSE;
    *printing = Printing() ? -1 : 0;
    return S_OK;
}

// The layer's index is the id without its low byte, so 0x0300 and 0x0345 both mean layer 3. The
// rectangle's left and right are used and its top and bottom ignored, because a layer is marked
// over the full height of its lane.
HRESULT DataPane::SetLayerRect(LONG channel, ULONG layerId, const RECT* rect)
{
    if (rect == nullptr) return E_POINTER;
    if (!ValidChannel(channel)) return E_INVALIDARG;
    const ULONG layer = layerId / 256;
    if (layer >= PaneLayerCount) return S_FALSE;
    const PaneLock lock(m_lock);
    const auto index = static_cast<int>(layer);
    Lane(channel)->Invalidate(rect->left, rect->right, index, index + 1, false);
    // Asks the next CommitLayers to run the repaint hook. Several calls in a row therefore cost
    // one pass over the lanes.
    LayersDirty = true;
    return S_OK;
}

HRESULT DataPane::SetLayerColour(LONG channel, ULONG layerId, COLORREF colour)
{
    if (!ValidChannel(channel)) return E_INVALIDARG;
    const ULONG layer = layerId / 256;
    // A layer beyond the pane's own is no error. S_FALSE still passes SUCCEEDED, so a caller that
    // must know whether the colour was taken compares with S_OK.
    if (layer >= PaneLayerCount) return S_FALSE;
    Lane(channel)->SetLayerColour(static_cast<int>(layer), colour);
    return S_OK;
}

// A valid channel gets the full client height between the margins, the same for each lane. Channel
// -1 asks for the area of the lanes together, which ends at the bottom of the last lane tall
// enough to count.
HRESULT DataPane::GetDataArea(LONG channel, RECT* rect)
{
    if (rect == nullptr) return E_POINTER;
    if (channel != -1 && !ValidChannel(channel)) return E_INVALIDARG;
    const LONG m = MarginWidth();
    *rect = {m, 0, ClientWidth - m, ClientHeight};
    if (channel >= 0) return S_OK;
    // Searched from the last lane upwards: with heights of 100 and 10 the second is passed over
    // and the area ends below the first. If no lane is tall enough the call fails, although the
    // rectangle has already been filled with the client height.
    for (int lane = ChannelPaneCount() - 1; lane >= 0; --lane) {
        const RECT& area = Lane(lane)->DrawRect();
        if (area.bottom - area.top > SmallestLane) {
            rect->bottom = area.bottom;
            return S_OK;
        }
    }
    return E_FAIL;
}

// Channel -1 refreshes the two controls and marks the lanes and the time scale through Relayout,
// without looking at the mask. For a single lane the mask goes to its drawers first, then its
// layers are marked, and the repaint is requested last.
HRESULT DataPane::InvalidateChannel(LONG channel, ULONG what)
{
    if (channel == -1) {
        if (m_zoomControl) m_zoomControl->Invalidate();
        if (m_scrollBar) m_scrollBar->Invalidate();
        Relayout();
        return S_OK;
    }
    if (!ValidChannel(channel)) return E_INVALIDARG;
    ChannelPane& lane = *Lane(channel);
    lane.ForwardInvalidate(what);
    lane.Invalidate(lane.DrawRect().left, lane.DrawRect().right, 0, PaneLayerCount, true);
    LaneRepaintHook(lane.DrawRect(), false);
    RepaintRect(lane.DrawRect());
    return S_OK;
}

HRESULT DataPane::IsOnline() { return Online ? S_OK : S_FALSE; }

HRESULT DataPane::IsFollowing() { return Following() ? S_OK : S_FALSE; }

// A black background is reported as white while printing, and other colours go out unchanged.
// FillBackgrounds and AdjustColour both ask here, so the fill and the colours chosen to stand out
// from it agree.
HRESULT DataPane::GetBackgroundColour(COLORREF* colour)
{
    if (colour == nullptr) return E_POINTER;
    *colour = Printing() && Background == RGB(0, 0, 0) ? RGB(255, 255, 255) : Background;
    return S_OK;
}

HRESULT DataPane::AdjustColour(COLORREF colour, COLORREF* adjusted)
{
    if (adjusted == nullptr) return E_POINTER;
    // Replaced by the next call. Using Background directly would fit the colour to black when the
    // printed page is white.
    COLORREF background = Background;
    GetBackgroundColour(&background);
    *adjusted = ColourOnBackground(colour, background);
    return S_OK;
}

// The lane's first source wins unless its channel is negative: channels -1 and 4 give 4. If both
// are negative, the negative channel goes out with S_OK, so the caller checks the value too.
HRESULT DataPane::GetChannelSource(LONG channel, LONG* source, ULONG* requestFlags)
{
    if (source == nullptr || requestFlags == nullptr) return E_POINTER;
    if (!ValidChannel(channel)) return E_INVALIDARG;
    const ChannelPane& lane = *Lane(channel);
    const auto& side = lane.Sources[0].channel < 0 ? lane.Sources[1] : lane.Sources[0];
    *source = side.channel;
    *requestFlags = side.requestFlags;
    return S_OK;
}

HRESULT DataPane::GetChannelScaleStrip(LONG channel, LONG kind, IUnknown** strip)
{
    if (strip == nullptr) return E_POINTER;
    *strip = nullptr;
    // A pane made by InitOnCopy has the original as its override, so the original answers for it.
    // This comes before the channel check, which is then left to the original.
    if (m_stripOverride != nullptr) return m_stripOverride->GetChannelScaleStrip(channel, kind, strip);
    if (!ValidChannel(channel)) return E_INVALIDARG;
    IDragScale* found = nullptr;
    const ChannelPane& lane = *Lane(channel);
    // Kind 1 means the left strip and any other value the right one. The pointer passes on just as
    // the lane gave it, with no reference added here, and stays null if the lane sets none.
    if (kind == 1)
        lane.GetLeftScaleStrip(&found);
    else
        lane.GetRightScaleStrip(&found);
    *strip = found;
    return S_OK;
}

// The structure is input as well as output: the caller fills in requestFlags beforehand, and the
// lane reads them before it writes its answer.
HRESULT DataPane::GetChannelInformation(LONG channel, LONG firstRecord, LONG lastRecord,
                                        VazorChannelInformation* information)
{
    if (information == nullptr) return E_POINTER;
    if (!ValidChannel(channel)) return E_INVALIDARG;
    return Lane(channel)->ChannelInformation(firstRecord, lastRecord, information->requestFlags,
                                             information);
}

// Turns a lane's index in this pane into the channel that the lane shows. The two numbers need not
// be equal.
HRESULT DataPane::GetChannelIdentifier(LONG channel, LONG* identifier)
{
    if (identifier == nullptr) return E_POINTER;
    if (!ValidChannel(channel)) return E_INVALIDARG;
    *identifier = Lane(channel)->Channel();
    return S_OK;
}

HRESULT DataPane::GetFlags(ULONG* secondary, ULONG* main)
{
    if (secondary == nullptr || main == nullptr) return E_POINTER;
    *secondary = SecondaryFlags;
    *main = Flags;
    return S_OK;
}

int DataPane::LaneDisplayRange(LONG record, int channel)
{
    ChannelPane* lane = Lane(channel);
    // A channel without a lane yields 0 and not an error, as the return value has no room for one.
    return lane == nullptr ? 0 : lane->DisplayRange(DrawerDataSource(), record);
}

// The time axis.

double DataPane::PixelScale() const
{
    // For a printer the vertical resolution sets the scale against 96 dots per inch, so 600 dots
    // per inch give 6.25. A window uses its own DPI scale.
    if (PrintTarget != nullptr) return GetDeviceCaps(PrintTarget, LOGPIXELSY) / 96.0;
    return VSK::GetWindowDpiScale(Window);
}

IVazorTimeAxis* DataPane::TimeAxis() const
{
    // The pane is its own time axis. The constness is cast away because the interface also has
    // methods that change the pane, such as SetLineColour. No reference is added for the caller.
    return const_cast<DataPane*>(this);
}

HRESULT DataPane::GetScale(double* scale)
{
    if (scale == nullptr) return E_POINTER;
    *scale = PixelScale();
    return S_OK;
}

HRESULT DataPane::GetOption(ULONG option, LONG* on)
{
    if (on == nullptr) return E_POINTER;
    // The answer is written in each case, even for an unknown option, which gets 0 together with
    // E_INVALIDARG. Scaled drawing is off at a scale of exactly 1.0 and on at 1.5, for example.
    switch (option) {
    case TimeAxisPenWidths: *on = 1; return S_OK;
    case TimeAxisScaledDrawing: *on = PixelScale() != 1.0 ? 1 : 0; return S_OK;
    default: *on = 0; return E_INVALIDARG;
    }
}

HRESULT DataPane::MapColour(COLORREF colour, COLORREF* mapped) { return AdjustColour(colour, mapped); }

// A pane without a timeline, an unknown record and a record of zero columns all give S_FALSE. That
// passes SUCCEEDED, so callers compare with S_OK.
HRESULT DataPane::RecordHasData(LONG record)
{
    VazorRecordInfo info;
    if (!m_timeline || FAILED(m_timeline->GetRecordInfo(record, &info))) return S_FALSE;
    return info.columns > 0 ? S_OK : S_FALSE;
}

HRESULT DataPane::GetAxisState(LONG layer, ULONG* state)
{
    if (state == nullptr) return E_POINTER;
    // Here -1 is accepted beside the lanes' indexes, and the state is 1 for each accepted value.
    if (layer != -1 && !ValidChannel(layer)) return E_INVALIDARG;
    *state = 1;
    return S_OK;
}

HRESULT DataPane::SetLineColour(COLORREF colour)
{
    m_lineColour = colour;
    return S_OK;
}

// Positions count from the record's own start, so the first is 0 for any record the timeline
// knows. The lookup serves just to reject the others.
HRESULT DataPane::GetFirstValidPosition(LONG record, LONGLONG* position)
{
    if (position == nullptr) return E_POINTER;
    VazorRecordInfo info;
    if (!m_timeline || FAILED(m_timeline->GetRecordInfo(record, &info))) return E_INVALIDARG;
    *position = 0;
    return S_OK;
}

// Looks for the first record that starts within the columns from x0 up to but not including x1.
// The record found under x0 mostly began earlier and is stepped over: with columns 100 to 300 and
// records starting at 0 and 200, the answer is the pixel of 200. On S_FALSE neither output is
// written.
HRESULT DataPane::FindRecordBoundary(LONGLONG x0, LONGLONG x1, LONGLONG* x, ULONG* flags)
{
    if (x == nullptr || flags == nullptr) return E_POINTER;
    if (!m_timeline) return S_FALSE;
    const LONGLONG first = PositionOfPixel(x0);
    const LONGLONG last = PositionOfPixel(x1);
    LONG record = -1;
    LONGLONG offset = 0;
    m_timeline->Locate(first, &record, &offset);
    while (record >= 0) {
        VazorRecordInfo info;
        // Stopping here relies on NextRecord giving records in rising order of their start
        // columns.
        if (FAILED(m_timeline->GetRecordInfo(record, &info)) || info.startColumn >= last) break;
        if (info.startColumn >= first) {
            *x = PixelOfPosition(info.startColumn);
            *flags = 0;
            return S_OK;
        }
        if (m_timeline->NextRecord(record, &record) != S_OK) break;
    }
    return S_FALSE;
}

// Ticks count from the start of the record. At a compression of 10 points per column, tick 250
// lies 25 pixels right of the record's first column. The result may be fractional and may lie
// outside the window.
HRESULT DataPane::TimeToPixel(LONG record, double ticks, double* x)
{
    if (x == nullptr) return E_POINTER;
    VazorRecordInfo info;
    if (!m_timeline || FAILED(m_timeline->GetRecordInfo(record, &info))) return E_INVALIDARG;
    const VSK::Rational compression = GetCompression();
    // Multiplied before it is divided, a whole tick lands exactly on its column.
    *x = static_cast<double>(PixelOfPosition(info.startColumn)) +
         ticks * static_cast<double>(compression.Denominator()) /
             static_cast<double>(compression.Numerator());
    return S_OK;
}

HRESULT DataPane::SetTimeGridValue(ULONG code, LONG value)
{
    // Code 0 begins a new set of values. It is then stored like the others, so the list starts
    // with it.
    if (code == 0) m_timeGridValues.clear();
    m_timeGridValues.emplace_back(code, value);
    return S_OK;
}

HRESULT DataPane::GetTimeTransform(LONG record, VazorValueTransform* transform)
{
    if (transform == nullptr) return E_POINTER;
    VazorRecordInfo info;
    // Written as a negated comparison so that a NaN interval is refused along with zero and
    // negative ones, before it is used as a divisor.
    if (!m_timeline || FAILED(m_timeline->GetRecordInfo(record, &info)) ||
        !(info.sampleInterval > 0))
        return E_INVALIDARG;
    const VSK::Rational compression = GetCompression();
    // Pixels per second, counted from the record's start: 10 points per column at 0.001 seconds a
    // point give 100.
    transform->scale = static_cast<double>(compression.Denominator()) /
                       (static_cast<double>(compression.Numerator()) * info.sampleInterval);
    transform->offset = 0.0;
    return S_OK;
}

HRESULT DataPane::GetPixelScale(double* scale)
{
    if (scale == nullptr) return E_POINTER;
    *scale = PixelScale();
    return S_OK;
}

// Collects what is needed to label one record's time axis. The reference is the first record of
// the timeline, whichever record is asked for, so times can be given relative to one common start.
// The description is left untouched when a lookup fails.
bool DataPane::DescribeTimeAxis(LONG record, TimeAxisDescription& description) const
{
    VazorRecordInfo info, reference;
    LONG first = -1;
    if (!m_timeline || FAILED(m_timeline->GetRecordInfo(record, &info)) ||
        m_timeline->NextRecord(-1, &first) != S_OK ||
        FAILED(m_timeline->GetRecordInfo(first, &reference)))
        return false;
    // Must be set before ComputeTickLayout, which chooses the label spacing from it. Ten points
    // per pixel at 0.001 seconds each make 0.01 seconds.
    description.secondsPerPixel = Compression.ToDouble() * info.sampleInterval;
    ComputeTickLayout(description.labels, m_timeScale->LabelWidth(), m_timeScale->CharWidth(),
                      description.secondsPerPixel);
    description.record = {info.startTime, 0};
    description.reference = {reference.startTime, 0};
    return true;
}

}  // namespace VazorDraw
