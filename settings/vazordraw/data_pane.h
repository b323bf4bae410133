#pragma once

// The data pane of the preview vazor: which stretch of the data is shown and at which
// compression, its lanes (channel panes) and time scale, the host's vazor data source and the
// record timeline it makes, and the online data sink that follows the newest data while the
// host samples. It is no window: the window classes derive from it and supply the window, the
// control bars and the repaint.
//
// Columns: with W = width - 2m (m the margin width) and R the right edge, pixel column x shows
// position x - (width - m) + R, the left edge position R - W; position p lies at pixel column
// p - R + width - m. Positions are the record timeline's columns.
//
// The pane's lifetime is its window's: AddRef and Release answer 1 and count nothing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "host/event_handler.h"
#include "host/event_handler_base.h"
#include "host/subject.h"
#include "kymora/services/vazor_data.h"
#include "settings/vazordraw/channel_pane.h"
#include "settings/vazordraw/control_bars.h"
#include "settings/vazordraw/data_pane_base.h"
#include "settings/vazordraw/drawer_data_pane.h"
#include "settings/vazordraw/pane_parts.h"
#include "settings/vazordraw/time_axis.h"
#include "settings/vazordraw/time_scale.h"

struct IHostTestObject;

namespace VazorDraw {

// The ranges of the pane's stored state it reads: a newer one throws XVSK 0xA0048205.
inline constexpr ULONG PaneStateVersion = 2;
inline constexpr ULONG ObjectsStateVersion = 2;
// What the draw walk or-s into every record's flags.
inline constexpr ULONG RecordFirstDrawn = 0x80000000;
inline constexpr ULONG RecordOwnBackground = 0x04000000;
inline constexpr ULONG RecordWalked = 0x08000000 | 0x02000000;
// Invalidation masks: a top byte redraws the layers of every lane and the time scale, bit 31
// also re-establishes the horizontal range.
inline constexpr ULONG InvalidateAll = 0xFF000000;
// The options of the time axis (IVazorTimeAxis::GetOption).
inline constexpr ULONG TimeAxisPenWidths = 1;
inline constexpr ULONG TimeAxisScaledDrawing = 2;
// Lane hit test: no lane.
inline constexpr LONG NoLane = static_cast<LONG>(0x80000000);

class DataPane : public IOnlineDataSink,
                 public ICommentsObserver,
                 public MOXSubject,
                 public IVSKDraggableRects,
                 public IDrawerDataPane,
                 public InteractiveObjectContainer,
                 public PaneChannelPolicy,
                 public DrawPrintableBase,
                 public DataPaneBase,
                 public MOX::MOXEventTableOwner<DataPane, MOXEventHandlerT<1>>,
                 public IVSKVazorLanes,
                 public DataPaneInitOnCopy,
                 public IScaleStripOverride,
                 public ChildPaneOwner,
                 public IVazorTimeAxis,
                 public IVazorPaneDrawing {
public:
    // With a source, the pane draws its data (SetDataSource, flags 0).
    explicit DataPane(IUnknown* source = nullptr, ULONG constructionValue = 0);
    ~DataPane() override;

    // Answers only its header: the pane handles no host commands or events itself.
    static MOX::MOXEventTable& GetEventTable();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // IOnlineDataSink. What carries data goes to the timeline first, then, unless the pane
    // ignores online data, to the lanes.
    HRESULT GetSinkInfo(ULONG* word, WORD* flag) override;
    HRESULT SamplingStarted(ULONG argument) override;
    HRESULT BlockStarted(LONG record, LONG value, LONGLONG time1, LONGLONG time2,
                         LONGLONG time3, LONG value2, LONG value3, LONG value4,
                         WORD newRecord) override;
    HRESULT NewData(ULONG argument) override;
    HRESULT BlockEnded(LONG record, LONG position) override;
    HRESULT SamplingStopped(WORD argument) override;
    HRESULT Reserved9(ULONG first, ULONG second) override;
    HRESULT Reserved10(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved11(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved12(ULONG) override { return 0; }
    HRESULT GetValue(ULONG* value) override;
    HRESULT GetPosition(LONG, LONG, LONG, LONG, LONG* position) override;

    HRESULT OnCommentsChanged(ULONG, IUnknown*) override { return S_OK; }

    // Lane rectangles from tops and heights (kept for the default layout); lanes past either
    // array keep theirs.
    HRESULT SetLaneRects(const std::vector<int>& tops, const std::vector<int>& heights) override;

    // IDrawerDataPane.
    HRESULT GetPrintContext(HDC* dc) override;
    HRESULT GetPixelsPerMmX(double* pixels) override;
    HRESULT GetPixelsPerMmY(double* pixels) override;
    HRESULT GetPaneSizeMm(double* width, double* height) override;
    using DrawPrintableBase::IsPrinting;
    HRESULT IsPrinting(SHORT* printing) override;
    HRESULT SetLayerRect(LONG channel, ULONG layerId, const RECT* rect) override;
    HRESULT SetLayerColour(LONG channel, ULONG layerId, COLORREF colour) override;
    HRESULT GetDataArea(LONG channel, RECT* rect) override;
    HRESULT InvalidateChannel(LONG channel, ULONG what) override;
    HRESULT IsOnline() override;
    HRESULT IsFollowing() override;
    HRESULT GetBackgroundColour(COLORREF* colour) override;
    HRESULT AdjustColour(COLORREF colour, COLORREF* adjusted) override;
    HRESULT GetChannelSource(LONG channel, LONG* source, ULONG* requestFlags) override;
    // Answered by the strip override object when one is set.
    HRESULT GetChannelScaleStrip(LONG channel, LONG kind, IUnknown** strip) override;
    HRESULT GetChannelInformation(LONG channel, LONG firstRecord, LONG lastRecord,
                                  VazorChannelInformation* information) override;
    HRESULT GetChannelIdentifier(LONG channel, LONG* identifier) override;
    HRESULT GetFlags(ULONG* secondary, ULONG* main) override;

    HRESULT AddObject(IUnknown* object, ULONG key) override;
    HRESULT RemoveObject(ULONG key) override;

    HRESULT BeginPrint(HDC dc) override;
    HRESULT EndPrint() override;

    // The copy answers with the original's scale strips; the copy's flags stay its own.
    void InitOnCopy(DataPane& original, ULONG cloneFlags) override;

    // Answered by the lane override object when one is set.
    int GetLaneCount() override;
    HRESULT SetLaneCount(int count) override;
    // What answers for the pane's lanes, and for its scale strips, in its place; null: the pane
    // itself. Neither is owned: each outlives the pane or is set back to null first.
    void SetLaneOverride(IVSKVazorLanes* lanes) { m_laneOverride = lanes; }
    void SetStripOverride(IScaleStripOverride* strips) { m_stripOverride = strips; }

    // What the lanes and the time scale ask of their owner.
    void Relayout() override;
    // Without a window: nothing to repaint or scroll.
    void RepaintRect(const RECT&) override {}
    void ScrollWindow(int dx, int dy, const RECT& rect) override;
    bool RendersLayered() const override { return !Printing(); }
    bool GetWrapPoint(LONG*) const override { return false; }
    bool SuppressesCompose() const override { return false; }
    bool HasPendingLayout() const override { return LayersDirty; }
    double PixelScale() const override;
    HDC DeviceContext() const override { return PrintTarget; }
    LONG Layer() const override { return -1; }
    IVazorTimeAxis* TimeAxis() const override;
    bool DescribeTimeAxis(LONG record, TimeAxisDescription& description) const override;

    // The time axis the drawers reach.
    HRESULT Operation4() override { return E_NOTIMPL; }
    HRESULT Operation5() override { return E_NOTIMPL; }
    HRESULT Operation6() override { return E_NOTIMPL; }
    HRESULT GetScale(double* scale) override;
    HRESULT GetOption(ULONG option, LONG* on) override;
    HRESULT Operation9() override { return E_NOTIMPL; }
    HRESULT Operation10() override { return E_NOTIMPL; }
    HRESULT Operation11() override { return E_NOTIMPL; }
    HRESULT Operation12() override { return E_NOTIMPL; }
    HRESULT Operation13() override { return E_NOTIMPL; }
    HRESULT Operation14() override { return E_NOTIMPL; }
    HRESULT MapColour(COLORREF colour, COLORREF* mapped) override;
    HRESULT RecordHasData(LONG record) override;
    HRESULT Operation18() override { return E_NOTIMPL; }
    HRESULT Operation19() override { return E_NOTIMPL; }
    // 1 for a drawer of a lane or of the time scale (-1): the axis is drawn.
    HRESULT GetAxisState(LONG layer, ULONG* state) override;
    HRESULT SetLineColour(COLORREF colour) override;
    HRESULT GetFirstValidPosition(LONG record, LONGLONG* position) override;
    // The first record start whose pixel column lies in [x0, x1).
    HRESULT FindRecordBoundary(LONGLONG x0, LONGLONG x1, LONGLONG* x, ULONG* flags) override;
    HRESULT TimeToPixel(LONG record, double ticks, double* x) override;

    // What the grid and trace drawers ask: the time grid's values are kept for the time scale.
    HRESULT SetTimeGridValue(ULONG code, LONG value) override;
    HRESULT GetTimeTransform(LONG record, VazorValueTransform* transform) override;
    HRESULT GetPixelScale(double* scale) override;
    const std::vector<std::pair<ULONG, LONG>>& TimeGridValues() const { return m_timeGridValues; }

    // Own operations, as the window classes and the controls call them.
    // Makes a lane when there is none, keeps the window, creates the control bars (unless the
    // flags forbid them) and attaches the lanes.
    virtual void AttachWindow(HWND window, LONG value);
    virtual void DetachWindow();
    // Keeps the rectangle; the value-axis widths become the largest the lanes' strips ask for.
    virtual void SetPaneRect(const RECT& rect);
    virtual RECT GetPaneRect() const { return PaneRect; }
    // The settings go to the time scale and the lanes; the record at the middle of the data
    // width stays in place.
    virtual void ApplySettings(IUnknown* settings, IUnknown* host, LONG argument);
    // Bit 30 of the flags only tells the timeline of the new source.
    virtual HRESULT SetDataSource(ULONG flags, IUnknown* source, LONGLONG startColumn = 0);
    // E_POINTER without a timeline.
    virtual HRESULT GetVisibleRecords(LONG* first, LONG* last);
    // E_INVALIDARG for a lane without a channel.
    virtual HRESULT GetLaneChannel(int lane, LONG* channel) const;
    // Version above 2 throws XVSK 0xA0048205 and changes nothing.
    virtual void Load(IBinInStream* stream);
    virtual void Save(IBinOutStream* stream);
    virtual void LaneRepaintHook(const RECT&, bool) {}
    virtual void SetClientSize(LONG width, LONG height);
    virtual void SetPressed(bool pressed) { m_pressed = pressed; }
    virtual void ProcessPendingChanges();
    virtual void Paint(HDC dc, const RECT& rect, bool erase);
    virtual void RedrawLayer(ULONG layerId, bool flag, ULONG recordFlags, HDC dc, LONG channel,
                             bool reset);
    virtual void PaintBuffered(HDC dc);
    // A scroll-bar code with amount 1.
    virtual void Scroll(WORD code) { ScrollBy(code, 1.0); }
    // Ignores a compression not above 0.
    virtual void SetCompression(const VSK::Rational& compression,
                                std::optional<POINT> anchor, bool notify);
    virtual bool PresetChecked(UINT id) const;
    virtual void ApplyPreset(UINT id);
    virtual void BuildPresetMenu(HMENU menu, UINT first, UINT last) const;
    // Placement 0: only when outside the data width, then as 1; 1 the middle, 2 the left edge,
    // 3 the right edge. `tick` counts from the start of `record`.
    virtual void ShowPoint(LONGLONG tick, LONG record, int placement);
    virtual void ZoomStep(bool in);
    virtual void SetShowLatest(bool value, bool notify);
    virtual void ShowLatestNow();
    virtual void LaneNotification(int lane, LONG first, LONG second);
    virtual bool Following() const { return Online && ShowLatest; }
    virtual void SetShowLatestAndTellControls(bool value);
    virtual void SetKeepPositionOnStart(bool keep) { KeepPositionOnStart = keep; }
    virtual VSK::Rational GetCompression() const;
    virtual bool HitObjects(POINT point, ULONG flags);
    virtual bool KeyObjects(UINT key, ULONG flags);
    // Always false.
    virtual bool Wheel(ULONG keyFlags, int delta, POINT screenPoint);
    // The lane at a client point: -1 the time scale, i a lane, NoLane elsewhere.
    virtual LONG LaneHitTest(POINT point) const;
    virtual bool OwnBackgroundMode() const { return EraseFlag && !Printing(); }
    virtual void Invalidate(ULONG mask);
    virtual void SetOnline(bool online) { Online = online; }
    virtual LONG MarginWidth() const { return 1; }
    // A strip above the lanes that the window keeps for a bar.
    virtual LONG TopStripHeight() const { return 0; }
    virtual LONG ValueAxisWidth() const { return 1; }
    virtual bool CanDo(int) const { return true; }
    // Ignores a compression not above 0.
    virtual void SetCompressionOnly(const VSK::Rational& compression);
    virtual void SetBackgroundColour(COLORREF colour) { Background = colour; }
    // The window's control bars; none without a window.
    virtual std::unique_ptr<ScrollBar> CreateScrollBar() { return nullptr; }
    virtual std::unique_ptr<ZoomControl> CreateZoomControl() { return nullptr; }
    // The scale strip of a lane's side: kind 1 the left, 2 the right; answered by the strip
    // override object when one is set. E_INVALIDARG for another kind or no such lane.
    virtual HRESULT ChannelScaleStrip(LONG channel, LONG argument, LONG kind, IUnknown** strip);
    virtual void SetChannelScaleStrips(int channel);
    virtual ComPtr<ChannelPane> CreateChannelPane(LONG channel);
    virtual void DefaultLaneLayout();
    virtual void PlaceScrollBar();
    virtual int LaneDisplayRange(LONG record, int channel);
    virtual void ClampRightEdge();
    virtual void EndOfScroll(bool announce);
    virtual void DrawRange(HDC dc, const RECT& rect, LONGLONG x0, LONGLONG x1);
    virtual void KeepDraggedInView(IUnknown* object);
    virtual void RelayoutLanes() { Relayout(); }
    virtual bool HasEraseFlag() const { return EraseFlag; }
    virtual HRESULT FitAllTraces(ULONG) { return E_NOTIMPL; }

    // Adds a drawer to lane `channel` (-1: the time scale); other indexes are ignored.
    void AttachDrawer(LONG channel, IVazorRecordDrawer* drawer, ULONG layerFlags);
    void SetChannelPaneCount(int count);
    // The right edge moves to the column of tick `tick` counted along the data.
    void ScrollToPoint(LONGLONG tick);
    // Shows `at` (record, tick) in the middle of the data width unless the pane follows.
    void SetCompressionAndPosition(const VSK::Rational& compression,
                                   std::optional<std::pair<LONG, LONGLONG>> at);
    void ScrollBy(WORD code, double amount);
    void UpdateScrollBar();

    int ChannelPaneCount() const { return static_cast<int>(m_lanes.size()); }
    ChannelPane* Lane(int index) const;
    TimeScale& Scale() const { return *m_timeScale.Get(); }
    IVazorRecordTimeline* Timeline() const { return m_timeline.Get(); }
    IUnknown* DataSource() const { return m_source.Get(); }
    ScrollBar* GetScrollBar() const { return m_scrollBar.get(); }
    ZoomControl* GetZoomControl() const { return m_zoomControl.get(); }
    LONGLONG GetRightEdge() const { return RightEdge; }
    LONG DataWidth() const { return ClientWidth - 2 * MarginWidth(); }
    LONGLONG PositionOfPixel(LONGLONG x) const;
    LONGLONG PixelOfPosition(LONGLONG position) const;
    // The newest column, or nothing while the timeline has no data.
    std::optional<LONGLONG> NewestColumn() const;
    bool Printing() const { return (Flags & PaneForPrint) != 0; }
    bool ShowsLatest() const { return ShowLatest; }
    bool IsOnlineNow() const { return Online; }
    bool IsPressed() const { return m_pressed; }
    ULONG GetPaneFlags() const { return Flags; }
    void SetPaneFlags(ULONG flags) { Flags = flags; }
    void SetSecondaryFlags(ULONG flags) { SecondaryFlags = flags; }
    ULONG GetPendingChanges() const { return PendingChanges; }
    // The lock held while the layout, the lanes and the horizontal state change.
    CRITICAL_SECTION& Lock() { return m_lock; }
    void TellObjects(ULONG change, ULONG argument);
    // The lanes' layers are drawn again when a change left them to be.
    void CommitLayers();
    MOXMessageSender& Sender() { return *this; }

    // Callbacks, each tested before it is called.
    std::function<void(LONG channel, ChannelPane* lane, LONG argument, IUnknown* axis)>
        LaneCallback;
    std::function<void(LONG channel)> ChannelChangedCallback;
    std::function<void(LONG record, LONGLONG time1, LONGLONG time2, LONGLONG time3, LONG value2,
                       LONG value3, LONG value4, WORD newRecord)>
        RecordStartedCallback;
    std::function<void(ULONG argument)> NewDataCallback;
    std::function<void()> ViewMovedCallback;
    std::function<void(bool showLatest)> FollowingChangedCallback;
    std::function<void()> ShowLatestCallback;
    // The record under the right edge, the time of the right edge in it, the compression.
    using PositionCallback = std::function<void(LONG record, double time, double compression)>;
    PositionCallback ViewPositionCallback1;
    PositionCallback ViewPositionCallback2;
    PositionCallback ScaleCallback1;
    PositionCallback ScaleCallback2;

protected:
    // Runs once the first data has come after a sampling start.
    virtual void FirstDataArrived() {}

private:
    // What the record drawers are given as their pane: the data pane, with the data source.
    class DrawerPaneLink final : public IVazorDrawerPane {
    public:
        explicit DrawerPaneLink(DataPane& pane) : m_pane(pane) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT GetDataSource(IUnknown** source) override;

    private:
        DataPane& m_pane;
    };

    void PlaceTimeScale();
    LONG ScaleHeight() const;
    // The time scale's bottom, above the scroll bar's strip, and the lanes' (the scale's top).
    LONG ScaleBottom() const;
    LONG LanesBottom() const;
    void PlaceLanes(const std::vector<int>& tops, const std::vector<int>& heights);
    void ShiftView(LONGLONG columns);
    void ReestablishRange() { ClampRightEdge(); }
    void AnnouncePosition(const PositionCallback& first, const PositionCallback& second);
    HRESULT LocateRightEdge(LONG* record, double* time);
    IHostTestObject* DrawerDataSource() const;
    void ForEachPane(const std::function<void(ChildPaneBase&)>& action);
    // Copies of the drawers of one of another pane's lanes on the same of this pane's.
    void CopyDrawers(const ChildPaneBase& from, LONG channel, ULONG cloneFlags);
    void FillBackgrounds(HDC dc, const RECT& clip);
    // Each record's piece of the positions [first, last) in record order, the last record
    // running on to the right; false when the timeline has no record there.
    bool WalkRecords(LONGLONG first, LONGLONG last,
                     const std::function<void(const VazorRecordPiece&)>& paint);
    RECT ClientRect() const { return {0, 0, ClientWidth, ClientHeight}; }
    // The columns of the lanes and the time scale, from the top to the time scale's bottom.
    RECT DataArea() const;
    bool ValidChannel(LONG channel) const { return channel >= 0 && channel < ChannelPaneCount(); }
    void SetDirtyEverywhere();

    DWORD m_lastWheelTick;
    LONGLONG m_keptNewest = 0;  // the newest column the online data last gave
    bool m_pressed = false;
    ComPtr<IUnknown> m_source;
    ComPtr<IVazorRecordTimeline> m_timeline;
    std::unique_ptr<ZoomControl> m_zoomControl;
    std::unique_ptr<ScrollBar> m_scrollBar;
    ComPtr<TimeScale> m_timeScale;
    std::vector<ComPtr<ChannelPane>> m_lanes;
    std::map<ULONG, ComPtr<IVazorInteractiveObject>> m_objects;
    std::map<ULONG, ComPtr<IVazorDraggable>> m_draggables;
    CRITICAL_SECTION m_lock;
    IVSKVazorLanes* m_laneOverride = nullptr;
    IScaleStripOverride* m_stripOverride = nullptr;
    COLORREF m_lineColour = RGB(0, 0, 0);
    std::vector<std::pair<ULONG, LONG>> m_timeGridValues;
    DrawerPaneLink m_drawerLink{*this};
};

}  // namespace VazorDraw
