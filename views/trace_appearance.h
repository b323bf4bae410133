#pragma once

// How the host wants a document's traces drawn (its display codes 0x800C0009-0x800C000E), and
// the display record a graph drawer takes from it.

#include "graph/graph_display_info.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

struct IHostColourScheme;

namespace Tavrin {

// The host application's colour scheme; null without one.
ComPtr<IHostColourScheme> ApplicationColourScheme();

class TraceAppearance {
public:
    // Reads the host's display settings for `document` (its host object): the application's
    // colour scheme's values for the document when there is one, else the host object
    // service's.
    TraceAppearance(IUnknown* document, IHostColourScheme* scheme);

    // The record a drawer takes: 1 and 175, the trace colour, the line style, the visibility.
    MGraph1::GraphDisplayInfo GetDisplayInfo() const;

    LONG IntegerSetting() const { return m_integerSetting; }
    COLORREF SecondColour() const { return m_secondColour; }
    COLORREF TraceColour() const { return m_traceColour; }
    LONG FurtherSetting() const { return m_furtherSetting; }
    LONG LineStyle() const { return m_lineStyle; }
    bool IsVisible() const { return m_visible; }

private:
    ComPtr<IUnknown> m_document;
    ComPtr<IHostColourScheme> m_scheme;
    LONG m_integerSetting = 1;
    COLORREF m_secondColour = 0;
    COLORREF m_traceColour = MGraph1::GraphDisplayInfo().Colour;
    LONG m_furtherSetting = 0;
    LONG m_lineStyle = 0;
    bool m_visible = true;
};

}  // namespace Tavrin
