#pragma once

// The time scale below the channel panes of the preview vazor: a child pane (pane id -1) that
// always holds one time label drawer, with its font, its height and the width of a label. In
// the millisecond layout it shows "(ms)" at its right end.

#include <memory>

#include "foundation/gui_font.h"
#include "settings/vazordraw/child_pane_base.h"
#include "settings/vazordraw/pane_state.h"

namespace VazorDraw {

// The text a label of the scale is measured by: the widest time of day.
inline constexpr const wchar_t* TimeLabelSample = L"10:00:00.0000 a.m.";

class TimeScale : public ChildPaneBase {
public:
    explicit TimeScale(ChildPaneOwner* owner);
    ~TimeScale() override;

    // A regular 10-point font of the system's GUI face for the owner's context (the screen's
    // without one); the height a label and five pixels a pixel scale need; the label to be
    // measured again.
    void SetupFont();
    // LabelWidth: the width of TimeLabelSample in the font on `dc` (the screen's when null).
    void MeasureLabel(HDC dc);
    // Adds a time label drawer when the scale has none.
    void EnsureLabelDrawer();

    // The origin is scaled (floor(value x scale + 0.5)); the drawers get the new bounds.
    HRESULT SetPaneRect(ULONG flags, POINT origin, const RECT& drawRect) override;
    // The base's, then the label drawer again when it went.
    HRESULT RemoveDrawers(ULONG kindMask, LONG channel, ULONG kind) override;
    HRESULT ResetDrawers(LONG index, IUnknown* pane) override;
    // Every drawer highlights; everything is drawn again, the owner re-lays out and repaints.
    HRESULT Highlight(ULONG value, bool on) override;
    // The base's, then "(ms)" in the millisecond layout.
    HRESULT PaintBuffered(HDC dc) override;

    // A record of a version above 2 throws XVSK 0xA0048205; a state that cannot tell its
    // version throws its failure.
    void ReadState(IVazorPaneState* state) const;
    void WriteState(IVazorPaneState* state) const;

    int PreferredHeight() const { return m_preferredHeight; }
    int LabelWidth() const { return m_labelWidth; }
    HFONT Font() const;
    // The font's average character width: the unit of ComputeTickLayout.
    int CharWidth() const;
    // The time format of the labels (VSK::HMSTime's format word).
    ULONG TimeFormat() const { return m_timeFormat; }
    void SetTimeFormat(ULONG format) { m_timeFormat = format; }
    bool MillisecondLayout() const;

private:
    int m_preferredHeight = 0;
    int m_labelWidth = 0;
    std::unique_ptr<VSK::GuiFont> m_font;
    ULONG m_timeFormat = VSK::HMSTime::ModeAsGiven;
};

}  // namespace VazorDraw
