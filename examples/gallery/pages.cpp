/*
 * Holds the gallery's list of pages, pairing the name and index title of each with the function
 * that draws it. The list is plain data: nothing is drawn here, and a caller walks the entries and
 * calls each one's draw pointer with its own options. A new page needs its function declared in
 * the header and an entry here. Names have to differ, because they become file names and two equal
 * ones would lead to the same picture file.
 */
#include "examples/gallery/pages.h"

namespace gallery {

// The list is handed out as const, so callers share one set of entries and cannot reorder or
// change it.
const std::vector<Page>& Pages()
{
    // Built on the first call and kept until the program ends. Each entry fills name, title, draw
    // and themes in that order, and one that stops after the function keeps themes at false:
    // "drawing" has no themed picture, "balloon" has. Long titles are adjacent literals that the
    // compiler joins, so each piece needs its own space at the break, and a comma between two
    // pieces would put text where the function belongs.
    static const std::vector<Page> pages{
        {"drawing",
         "Drawing: lines, fills, clipping, text, a static text, a frame and an image-list icon",
         &DrawingPage},
        {"dialog", "Dialog: a dialog of many controls, made from a resource", &DialogPage},
        {"comment",
         "Comment: event comment markers, a text and the locating zooms at 96 and 192 DPI",
         &CommentPage},
        {"balloon", "Balloon help: a balloon anchored in each quarter of the screen", &BalloonPage,
         true},
        {"accordion", "Accordion: panes collapsed, expanded, hot, done and with a tip",
         &AccordionPage, true},
        {"check-combo", "Check-list combo box: closed with its set, and dropped", &CheckComboPage,
         true},
        {"popup", "Popup: a short and a wrapped text", &PopupPage, true},
        {"separator", "Dialog separators and a balloon check box", &SeparatorPage, true},
        {"bitmap-window", "Bitmap window: the error marker in each placement", &BitmapWindowPage,
         true},
        {"warning-dialog", "Settings warning dialog", &WarningDialogPage, true},
        {"error-provider", "Error providers by style, and the integer edit with its error",
         &ErrorProviderPage, true},
        {"gadget-strip",
         "Button gadgets: normal, hot, pressed, disabled, pulsing, a menu gadget, split mode",
         &GadgetStripPage, true},
        {"push-button", "Push buttons: normal, default, toggled, disabled and help",
         &PushButtonPage, true},
        {"graph", "Graph: a graph window with its axes, ticks, labels, grid and frame",
         &GraphPage},
        {"graph-glyphs", "Graph glyphs: every glyph shape of a series with its legend entry",
         &GlyphsPage},
        {"graph-series",
         "Graph series: 1,000 points in two series with a highlighted point, a regression "
         "segment and an exponential curve",
         &SeriesPage},
        {"grid", "Grid: a table's grid with titles, row numbers, scroll bars, a selection and the "
                 "button strip",
         &GridPage},
        {"grid-printout",
         "Grid printout: the first page of a 300-row, 20-column table printed at 100 dpi with "
         "titles and row labels",
         &GridPrintoutPage},
        {"vazor-time-scale",
         "Vazor time scale: milliseconds with \"(ms)\", a 12-hour clock across noon, a day step",
         &VazorTimeScalePage},
        {"vazor-layers",
         "Vazor layers: grid, trace and events composed opaque, white-keyed and blended",
         &VazorLayersPage},
        {"vazor-hatch", "Vazor hatch: the stripes before a record's trigger point", &VazorHatchPage},
        {"table-view",
         "Table view: the manager's window over 120 loops with the statistics rows, the "
         "follow-latest strip and a selected loop, and its first printed page with row labels",
         &TableViewPage},
        {"vazor-data-pane",
         "Vazor data pane: two lanes and the time scale over three records, after following "
         "the sampled data, scrolled, at another compression and for a printer at 600 dpi",
         &VazorDataPanePage},
        {"vazor-drawers",
         "Vazor drawers: the grid, the trace and a mark at each detected beat, at two "
         "compressions with a highlighted record and guide lines, and as a metafile at 600 dpi",
         &VazorDrawersPage},
        {"vazor-preview",
         "Vazor preview: the preview window with its scroll, zoom, sampling and trace bars over a "
         "simulated pressure with its beats, recorded and while the host samples",
         &VazorPreviewPage},
        {"dpdt-view",
         "dP/dt max vs EDV view: the bundled occlusion's loops and their regression, as kymora "
         "render draws the module's view",
         &DpdtViewPage},
    };
    // The reference stays valid after the return because the vector is static, so a caller may
    // keep pointers to its entries.
    return pages;
}

}  // namespace gallery
