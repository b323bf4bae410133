#pragma once

// A window that places its children by constraints: each child's horizontal edge (left,
// centre or right), its vertical edge, and its width and height are given absolutely, as they
// are, or relative to the parent's client area (lmParent) or to a sibling: left of it, right of
// it, above, below, the same as one of its edges, or a percentage of one. The children are laid
// out again at every size change. Each constraint's value is in its units: layout units (the
// default; an eighth of the layout window's font height, both ways) or pixels.

#include <map>

#include "platform/owl/window.h"

namespace OWL {

enum TEdge { lmLeft, lmTop, lmRight, lmBottom, lmCenter, lmWidth, lmHeight };
enum TMeasurementUnits { lmPixels, lmLayoutUnits };
enum TRelationship {
    lmAsIs,
    lmPercentOf,
    lmAbove,
    lmLeftOf = lmAbove,
    lmBelow,
    lmRightOf = lmBelow,
    lmSameAs,
    lmAbsolute,
};

inline TWindow* const lmParent = nullptr;

struct TLayoutConstraint {
    TWindow* RelWin = lmParent;
    TEdge MyEdge = lmLeft;
    TRelationship Relationship = lmAsIs;
    TEdge OtherEdge = lmLeft;
    TMeasurementUnits Units = lmLayoutUnits;
    int Value = 0;  // the margin, the percentage or the absolute value

    void Set(TEdge edge, TRelationship relationship, TWindow* other, TEdge otherEdge,
             int value = 0);
    void Absolute(TEdge edge, int value) { Set(edge, lmAbsolute, lmParent, edge, value); }
    void AsIs(TEdge edge) { Set(edge, lmAsIs, lmParent, edge); }
    void SameAs(TWindow* other, TEdge edge, int value = 0)
    {
        Set(edge, lmSameAs, other, edge, value);
    }
    void PercentOf(TWindow* other, TEdge edge, int percent);
    // My right edge `margin` left of the other's left edge; the others likewise.
    void LeftOf(TWindow* sibling, int margin = 0)
    {
        Set(lmRight, lmLeftOf, sibling, lmLeft, margin);
    }
    void RightOf(TWindow* sibling, int margin = 0)
    {
        Set(lmLeft, lmRightOf, sibling, lmRight, margin);
    }
    void Above(TWindow* sibling, int margin = 0) { Set(lmBottom, lmAbove, sibling, lmTop, margin); }
    void Below(TWindow* sibling, int margin = 0) { Set(lmTop, lmBelow, sibling, lmBottom, margin); }
};

struct TLayoutMetrics {
    TLayoutMetrics();
    void SetMeasurementUnits(TMeasurementUnits units);

    TLayoutConstraint X;       // lmLeft, lmCenter or lmRight
    TLayoutConstraint Y;       // lmTop, lmCenter or lmBottom
    TLayoutConstraint Width;   // lmWidth, or a second horizontal edge
    TLayoutConstraint Height;  // lmHeight, or a second vertical edge
};

class TLayoutWindow : public TWindow {
public:
    TLayoutWindow(TWindow* parent, const wchar_t* title = nullptr, TModule* module = nullptr);

    void SetChildLayoutMetrics(TWindow& child, const TLayoutMetrics& metrics);
    bool GetChildLayoutMetrics(TWindow& child, TLayoutMetrics& metrics) const;
    bool RemoveChildLayoutMetrics(TWindow& child);
    // Places every child that has metrics; a constraint on a window that cannot be placed
    // leaves that edge as it is.
    virtual void Layout();

protected:
    void EvSize(UINT sizeType, const SIZE& size) override;

private:
    // The pixels of a layout unit times 8: the font's height.
    int LayoutUnit() const;

    std::map<TWindow*, TLayoutMetrics> m_metrics;

    DECLARE_RESPONSE_TABLE(TLayoutWindow);
};

}  // namespace OWL
