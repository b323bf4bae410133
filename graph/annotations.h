#pragma once

// Annotations: elements drawn over the graph's buffered image after every paint, which follow
// the mouse, give hints and take clicks. ClickAnnotation only routes clicks; BasicAnnotation
// marks the data point nearest the mouse, as its target finds it, with a small cross.

#include <string>

#include "graph/graph_drawer.h"
#include "graph/graph_hint.h"
#include "graph/plot_data.h"

namespace MGraph1 {

class Annotation : public GraphDrawer {
public:
    // True when the annotation takes the click.
    virtual bool OnClick(const RECT& plot, UINT keys, POINT down, POINT up) = 0;
    // True when the annotation now has something to show for the mouse at (x, y).
    virtual bool OnMouseMove(int x, int y, const RECT& plot, const RECT& frame) = 0;
    // Places the annotation at a data value.
    virtual bool SetPosition(double x, double y) = 0;
    // True, with the text, when it has a hint for the mouse's position.
    virtual bool GetHint(std::wstring& text) = 0;
    // Forgets where it last drew; the drawer calls it before each buffered paint.
    virtual void ResetDrawState() = 0;
    // Whether drawing it twice at one place restores the picture.
    virtual bool IsInvertMode() = 0;
    // The click proper.
    virtual bool HandleClick(LONG targetKey, const RECT& plot, UINT keys, POINT down,
                             POINT up) = 0;
};

class ClickAnnotation : public Annotation {
public:
    explicit ClickAnnotation(LONG targetKey = 0) : m_targetKey(targetKey) {}

    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
    bool OnClick(const RECT& plot, UINT keys, POINT down, POINT up) override;
    bool OnMouseMove(int x, int y, const RECT& plot, const RECT& frame) override;
    bool SetPosition(double x, double y) override;
    bool GetHint(std::wstring& text) override;
    void ResetDrawState() override {}
    bool IsInvertMode() override { return false; }
    bool HandleClick(LONG targetKey, const RECT& plot, UINT keys, POINT down, POINT up) override;

private:
    LONG m_targetKey;
};

class BasicAnnotation : public Annotation {
public:
    static constexpr int CopyPen = 13;  // R2_COPYPEN
    static constexpr int Invert = 6;    // R2_NOT

    ~BasicAnnotation() override;

    // The object that resolves mouse positions into data points; deleted with the annotation
    // when `owns`. Answers `owns`.
    bool SetTarget(PlotDataBase* target, LONG targetKey, bool owns);

    void Draw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) override;
    bool OnClick(const RECT& plot, UINT keys, POINT down, POINT up) override;
    bool OnMouseMove(int x, int y, const RECT& plot, const RECT& frame) override;
    bool SetPosition(double x, double y) override;
    bool GetHint(std::wstring& text) override;
    void ResetDrawState() override { m_drawn = false; }
    bool IsInvertMode() override { return m_rasterMode == Invert; }
    bool HandleClick(LONG targetKey, const RECT& plot, UINT keys, POINT down, POINT up) override;

    static constexpr int Cross = 1;

    void SetRasterMode(int mode) { m_rasterMode = mode; }
    // The arm length of the cross, in pixels (3 when made).
    void SetHalfSize(int pixels) { m_halfSize = pixels; }
    int HalfSize() const { return m_halfSize; }
    // The marker's shape: Cross, the one drawn; any other draws nothing.
    void SetShape(int shape) { m_shape = shape; }
    bool HasPosition() const { return m_hasPosition; }
    double PositionX() const { return m_x; }
    double PositionY() const { return m_y; }

private:
    // Asks the target for the point of `query`; true, with the point taken, when it finds one.
    bool Resolve(GraphHint& query);
    void DrawCross(HDC dc, const RECT& plot, int px, int py, bool below, bool above) const;

    int m_rasterMode = CopyPen;
    int m_halfSize = 3;
    int m_shape = Cross;
    bool m_hasPosition = false;
    double m_x = -1.7976931348623157e308;
    double m_y = -1.7976931348623157e308;
    std::wstring m_text;
    PlotDataBase* m_target = nullptr;
    LONG m_targetKey = -1;
    bool m_ownsTarget = false;
    bool m_shown = false;
    // Where the cross was last drawn, to erase it in invert mode.
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_lastBelow = false;
    bool m_lastAbove = false;
    bool m_drawn = false;
};

}  // namespace MGraph1
