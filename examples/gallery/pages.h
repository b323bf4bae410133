#pragma once

// The gallery's pages: each draws one sheet of what the libraries show into a picture.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/standin_image.h"

namespace gallery {

struct PageOptions {
    unsigned dpi = 96;    // the monitor's DPI while the page is drawn
    bool themed = false;  // drawn with the test theme of the visual-styles library
    // Where the gallery writes: a page that prints puts its printed pages there.
    std::filesystem::path folder = "gallery";
};

struct Page {
    std::string name;   // the file name, DIR/name.png (and DIR/name-themed.png)
    std::string title;  // a line for the index
    standin::Image (*draw)(const PageOptions& options);
    bool themes = false;  // drawn twice: with visual styles off and with the test theme
};

const std::vector<Page>& Pages();

// Drawing: a test card in a window, GDI's lines, fills, clipping and text, a static text
// control, a frame rectangle and an image-list icon.
standin::Image DrawingPage(const PageOptions& options);
// Dialog: a dialog of many controls from the gallery's dialog resource.
standin::Image DialogPage(const PageOptions& options);
// Comment: event comments on a vazor (markers, a text, a selected one) and the locating zooms,
// at 96 and at 192 DPI.
standin::Image CommentPage(const PageOptions& options);
// The control library (controls_pages.h): balloons, accordion panes, the check-list combo box,
// popups, separators, bitmap windows and the settings warning.
standin::Image BalloonPage(const PageOptions& options);
standin::Image AccordionPage(const PageOptions& options);
standin::Image CheckComboPage(const PageOptions& options);
standin::Image PopupPage(const PageOptions& options);
standin::Image SeparatorPage(const PageOptions& options);
standin::Image BitmapWindowPage(const PageOptions& options);
standin::Image WarningDialogPage(const PageOptions& options);
// The error providers with the integer edit, a strip of button gadgets, and push buttons.
standin::Image ErrorProviderPage(const PageOptions& options);
standin::Image GadgetStripPage(const PageOptions& options);
standin::Image PushButtonPage(const PageOptions& options);
// Graph: a graph window with its axes, ticks, labels, grid and frame.
standin::Image GraphPage(const PageOptions& options);
// Graph glyphs: a series per glyph shape with its legend entry, crosses and pixels.
standin::Image GlyphsPage(const PageOptions& options);
// Graph series: 1,000 points in two series, a highlighted point, a labelled regression segment
// and an exponential curve.
standin::Image SeriesPage(const PageOptions& options);
// Grid: a table's grid with titles, row numbers, scroll bars, a selection and the button strip.
standin::Image GridPage(const PageOptions& options);
// Grid printout: the first of the pages that print a 300-row, 20-column table at 100 dpi with
// titles and row labels; the PDF and every page's picture go to FOLDER/grid-printout/.
standin::Image GridPrintoutPage(const PageOptions& options);
// The vazor-drawing library of the settings preview (vazor_pages.h): the time scale in three
// layouts, a child pane's layers and how they are composed, the pre-trigger hatch.
standin::Image VazorTimeScalePage(const PageOptions& options);
standin::Image VazorLayersPage(const PageOptions& options);
standin::Image VazorHatchPage(const PageOptions& options);
// Table view: the table-view manager's window over 120 loops with the statistics rows, the
// follow-latest strip and a selected loop, beside its first printed page with row labels.
standin::Image TableViewPage(const PageOptions& options);
// The vazor's data pane (vazor_data_pane_page.h).
standin::Image VazorDataPanePage(const PageOptions& options);
// The vazor's grid, trace and event drawers over detected beats (vazor_drawers_page.h).
standin::Image VazorDrawersPage(const PageOptions& options);
// Vazor preview: the preview window with all its bars, recorded and while sampling.
standin::Image VazorPreviewPage(const PageOptions& options);
// The dP/dt max vs EDV view of the bundled occlusion recording as `kymora render` draws it: the
// module's view over its analysis, as the host shows it.
standin::Image DpdtViewPage(const PageOptions& options);

}  // namespace gallery
