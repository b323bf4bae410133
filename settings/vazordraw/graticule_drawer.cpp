// The grid drawer's state: its settings, the time grid it asks the graph services for, the tick
// list of its value axis and the masks its lines are copied from.

#include "settings/vazordraw/graticule_drawer.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_services.h"
#include "host/com_helpers.h"
#include "settings/vazordraw/drawing_settings.h"
#include "settings/vazordraw/time_axis.h"

namespace VazorDraw {
namespace {

// The least spacing of minor lines the grid asks of its time grid, in pixels.
constexpr LONG LeastLineSpacing = 10;
// What the grid tells its pane for the time scale: a reset, the least spacing of ticks and the
// style, then 3 without and 4 with the trigger line.
constexpr ULONG ResetValues = 0;
constexpr ULONG LeastSpacingValue = 0x80000001;
constexpr ULONG StyleValue = 0x80000002;
constexpr ULONG NoTriggerLineValue = 3;
constexpr ULONG TriggerLineValue = 4;
constexpr LONG TriggerLineStyle = 2;

// A monochrome column `height` pixels high: white, or black where `black` says.
template <class Black>
HBITMAP ColumnMask(LONG height, Black black)
{
    // Rows of a 1-bit bitmap take two bytes; a set bit is white.
    std::vector<BYTE> bits(static_cast<std::size_t>(height) * 2, 0);
    // The mask is one pixel wide, so only the top bit of a row's first byte counts. Height 3 with
    // row 1 black gives the bytes 80 00, 00 00, 80 00. Callers pass a height above 0.
    for (LONG row = 0; row < height; ++row)
        if (!black(row)) bits[static_cast<std::size_t>(row) * 2] = 0x80;
    return CreateBitmap(1, height, 1, 1, bits.data());
}

}  // namespace

GraticuleDrawer::GraticuleDrawer(VazorChannel channel, ULONG channelSetId, COLORREF gridColour)
    : DrawerBase(GridKindWord, RecordDrawFlags, channel),
      m_channelSetId(channelSetId),
      m_gridColour(gridColour)
{
}

// Masks, provider and tick list are not taken over. The destructor deletes the bitmaps, so sharing
// the handles would delete them twice. The grid flags come as an argument, which lets a derived
// drawer choose its own.
GraticuleDrawer::GraticuleDrawer(const GraticuleDrawer& other, ULONG gridFlags)
    : DrawerBase(other),
      m_channelSetId(other.m_channelSetId),
      m_gridColour(other.m_gridColour),
      m_valueTransform(other.m_valueTransform),
      m_preferences(other.m_preferences),
      m_gridFlags(gridFlags),
      m_gridMode(other.m_gridMode),
      m_showGrid(other.m_showGrid),
      m_showTriggerLine(other.m_showTriggerLine)
{
}

GraticuleDrawer::~GraticuleDrawer() { ReleaseMasks(); }

DrawerBase* GraticuleDrawer::MakeCopy(ULONG flags) const
{
    if ((flags & CloneForMetafile) != 0) return new MetafileGraticuleDrawer(*this);
    return new GraticuleDrawer(*this, m_gridFlags);
}

void GraticuleDrawer::ReleaseMasks()
{
    // Each handle is nulled as it is deleted, so releasing twice does no harm. Height 0 makes the
    // next SetBounds with a real height build the masks again.
    for (HBITMAP& mask : m_columnMasks) DeleteObject(std::exchange(mask, nullptr));
    for (HBITMAP& mask : m_rowMasks) DeleteObject(std::exchange(mask, nullptr));
    m_maskHeight = 0;
}

HRESULT GraticuleDrawer::SetPane(IUnknown* pane)
{
    DrawerBase::SetPane(pane);
    m_paneDrawing = MOX::Query<IVazorPaneDrawing>(pane, IID_IVazorPaneDrawing);
    m_lastTimeScale = -1.0;
    // The time grid needs both pane and axis, which may arrive in either order. SetPane, SetBounds
    // and SetTimeAxis therefore each try to rebuild it, and whichever completes the pair does the
    // work.
    if (TimeAxis != nullptr) RebuildTimeGrid();
    return S_OK;
}

HRESULT GraticuleDrawer::SetBounds(ULONG paneFlags, const RECT* rect)
{
    const HRESULT hr = DrawerBase::SetBounds(paneFlags, rect);
    if (FAILED(hr)) return hr;
    const LONG height = Bounds.bottom - Bounds.top;
    // The masks are one column wide and depend on the height alone, so moving the area keeps them;
    // an area without height keeps them too.
    if (height > 0 && height != m_maskHeight) BuildMasks();
    if (TimeAxis != nullptr) RebuildTimeGrid();
    return S_OK;
}

HRESULT GraticuleDrawer::GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC)
{
    if (mode == nullptr || left == nullptr || right == nullptr) return E_POINTER;
    *mode = GridRequirement;
    *left = *right = 0;
    return S_OK;
}

HRESULT GraticuleDrawer::SetRange(ULONG setId, const VazorValueTransform* range, IUnknown* provider)
{
    // A range for another channel set is turned away before its pointer is looked at.
    if (setId != m_channelSetId) return S_FALSE;
    if (range == nullptr) return E_POINTER;
    m_lastTimeScale = -1.0;
    m_valueTransform = *range;
    m_provider = MOX::Query<IGraphAxisGeometry>(provider, IID_IGraphAxisGeometry);
    // Comes after the transform is stored, because RowOf places the limits with it.
    if (m_provider) RebuildTickList();
    return S_OK;
}

HRESULT GraticuleDrawer::Invalidate(ULONG)
{
    m_lastTimeScale = -1.0;
    // During a highlight the pane is also told the layer's area again. StartHighlight reaches this
    // branch because it sets HighlightActive before it calls Invalidate.
    if (HighlightActive)
        if (const auto pane = MOX::Query<IDrawerDataPane>(Pane.Get(), IID_IDrawerDataPane))
            pane->SetLayerRect(Layer, KindWord, &Bounds);
    return S_OK;
}

HRESULT GraticuleDrawer::PreparePreTrigger(ULONG)
{
    // Made on first use and then kept; each call prepares it again for the current axis and
    // height.
    if (!m_preTrigger) m_preTrigger = std::make_unique<DrawPreTriggerBackground>();
    m_preTrigger->Prepare(TimeAxis, Bounds.bottom - Bounds.top);
    return S_OK;
}

HRESULT GraticuleDrawer::ApplySettings(IUnknown* settings, IUnknown* host, LONG)
{
    // Settings and host are independent: an object without the expected interface leaves its part
    // of the state as it was.
    if (const auto drawing = MOX::Query<IVazorDrawingSettings>(settings, IID_IVazorDrawingSettings)) {
        SHORT grid = VARIANT_TRUE, triggerLine = VARIANT_FALSE;
        if (SUCCEEDED(drawing->GetGridSwitches(&grid, &triggerLine))) m_showGrid = grid != 0;
        drawing->GetGridColour(&m_gridColour);
        drawing->GetGridMode(&m_gridMode);
        // The trigger line alters the grid style told to the pane, so the time grid is rebuilt,
        // but only when the switch really changes.
        if ((triggerLine != 0) != m_showTriggerLine) {
            m_showTriggerLine = triggerLine != 0;
            RebuildTimeGrid();
        }
    }
    if (const auto objects = MOX::Query<IHostObjectService>(host, IID_IHostObjectService))
        VSK::GetTimeAxisPreferences(objects.Get(), Primary.index, m_preferences);
    return S_OK;
}

HRESULT GraticuleDrawer::SetTimeAxis(IVazorTimeAxis* axis)
{
    TimeAxis = axis;
    if (axis != nullptr) RebuildTimeGrid();
    return S_OK;
}

HRESULT GraticuleDrawer::GetExtraInterface(void** extra)
{
    if (extra == nullptr) return E_POINTER;
    *extra = &m_preferences;
    return S_OK;
}

void GraticuleDrawer::RebuildTimeGrid()
{
    // The axis state is written over UserValue, and the tests below read it from there. Without
    // axis, pane or state nothing is changed.
    if (TimeAxis == nullptr || !Pane || FAILED(TimeAxis->GetAxisState(Layer, &UserValue))) return;
    m_gridStyle = m_showTriggerLine ? TriggerLineStyle : 0;
    // The generator is fetched only once the axis state is other than 0 and is kept for later
    // rebuilds; a failed attempt is repeated at the next one.
    if (!m_generator && UserValue != 0)
        if (IGraphServices* services = MGraph1::GetGraphServices()) {
            ComPtr<IUnknown> made;
            if (SUCCEEDED(services->CreateTimeGrid(0, 0, 0, made.ReleaseAndGetAddressOf())))
                m_generator = MOX::Query<IGraphTimeGrid>(made.Get(), IID_IGraphTimeGrid);
        }
    if (UserValue != 0 && m_generator)
        m_generator->SetGridStyle(LeastLineSpacing, 0, Primary.index, &m_gridStyle);
    double scale = 1.0;
    TimeAxis->GetScale(&scale);
    m_lastTimeScale = -1.0;
    if (!m_paneDrawing) return;
    // The reset has to go first, since it drops the values given before it.
    m_paneDrawing->SetTimeGridValue(ResetValues, 0);
    // The product is cut to whole pixels: scale 1.5 gives 10.5, passed as 10.
    m_paneDrawing->SetTimeGridValue(LeastSpacingValue, static_cast<LONG>(scale * 7.0));
    m_paneDrawing->SetTimeGridValue(StyleValue, m_gridStyle + 5);
    m_paneDrawing->SetTimeGridValue(m_showTriggerLine ? TriggerLineValue : NoTriggerLineValue, 0);
}

std::optional<LONG> GraticuleDrawer::RowOf(double value) const
{
    // Adding a half before floor rounds to the nearest row: offset -100, scale -2 and value 40
    // give row 120, and 2.5 would become 3.
    const double row = std::floor((m_valueTransform.offset + value) * m_valueTransform.scale + 0.5);
    // Checked before the cast, because converting NaN, an infinity or a value beyond LONG is
    // undefined.
    if (!std::isfinite(row) || std::abs(row) > 0x7FFFFFF) return std::nullopt;
    return static_cast<LONG>(row);
}

void GraticuleDrawer::RebuildTickList()
{
    const LONG height = Bounds.bottom - Bounds.top;
    // An empty area returns before anything is touched, so the flags, ticks and masks stay as they
    // are.
    if (height <= 0 || Bounds.right <= Bounds.left) return;
    // A provider that cannot tell its ticks leaves the area without grid lines.
    m_gridFlags |= GridNoColumns | GridNoRows;
    m_tickList.clear();
    LONG count = 0;
    if (SUCCEEDED(m_provider->GetTickCount(&count))) {
        // Knowing the count is enough to allow grid lines; with a count of 0, or ticks that cannot
        // be read, the list simply stays empty.
        m_gridFlags &= ~(GridNoColumns | GridNoRows);
        if (count > 0) {
            std::vector<GraphAxisTick> ticks(static_cast<std::size_t>(count));
            if (SUCCEEDED(m_provider->GetTicks(count, ticks.data())))
                for (const GraphAxisTick& tick : ticks)
                    m_tickList.emplace_back(tick.offset, static_cast<ULONG>(tick.labelled));
        }
    }
    std::optional<LONG> limits[2];
    double value = 0.0;
    if (SUCCEEDED(m_provider->GetFirstLimit(&value))) limits[0] = RowOf(value);
    if (SUCCEEDED(m_provider->GetSecondLimit(&value))) limits[1] = RowOf(value);
    // The limits may come in either order, as a negative scale turns them round; the smaller row
    // goes first.
    if (limits[0] && limits[1] && *limits[1] < *limits[0]) std::swap(limits[0], limits[1]);
    for (int at = 0; at < 2; ++at) {
        // Limits on the edge count as absent. At height 200 the rows 250 and 40 are swapped to 40
        // and 250; the first is kept as present, the second becomes row 0 with its presence word
        // 0.
        const bool inside = limits[at] && *limits[at] > 0 && *limits[at] < height;
        m_limitRows[at] = inside ? *limits[at] : 0;
        m_limitPresent[at] = inside ? 0xFFFF : 0;
    }
    // Rows outside the area have no place in the masks.
    const auto rowHas = [&](bool major) {
        // The predicate outlives the call that makes it, so `major` is captured by value; the tick
        // list is reached through `this`.
        return [this, major](LONG row) {
            return std::any_of(m_tickList.begin(), m_tickList.end(), [&](const auto& tick) {
                return tick.first == row && IsMajorTick(tick.second) == major;
            });
        };
    };
    for (const bool major : {true, false}) {
        HBITMAP& mask = m_rowMasks[major ? 0 : 1];
        // Mask 0 holds the major ticks and mask 1 the others. The new bitmap is made before the
        // old one is deleted.
        DeleteObject(std::exchange(mask, ColumnMask(height, rowHas(major))));
    }
}

HRESULT GraticuleDrawer::BuildMasks()
{
    const LONG height = Bounds.bottom - Bounds.top;
    if (height <= 0) return S_FALSE;
    ReleaseMasks();
    // Column masks are black throughout. Row masks start white, which means no lines, and stay so
    // when there is no provider or the tick list cannot be rebuilt.
    for (HBITMAP& mask : m_columnMasks) mask = ColumnMask(height, [](LONG) { return true; });
    for (HBITMAP& mask : m_rowMasks) mask = ColumnMask(height, [](LONG) { return false; });
    // Set after ReleaseMasks, which puts it to 0.
    m_maskHeight = height;
    if (m_provider) RebuildTickList();
    return S_OK;
}

}  // namespace VazorDraw
