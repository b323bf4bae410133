/*
 * Shows the loop parameters dialog twice side by side, with its check combo closed and with the
 * list dropped. The closed dialog is added to a scene, the scene is copied, and the list is added
 * to the copy alone. The list has to stay open until its place is recorded; after that it is
 * hidden and the dialog destroyed.
 */
#include <algorithm>

#include "examples/gallery/controls_pages.h"
#include "examples/gallery/loop_parameters_dialog.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/scene.h"
#include "examples/gallery/sheet.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"

namespace gallery {
namespace controls {
namespace {

}  // namespace

Picture DrawCheckCombos(const PageOptions& options)
{
    const PageScope scope(options);
    LoopParametersDialog dialog;
    dialog.Create();
    dialog.ShowWindow(SW_SHOWNORMAL);
    Scene closed;
    closed.Add(dialog.GetHandle());
    Scene dropped = closed;
    // The list dropped with the fourth item chosen, as the mouse left it.
    dialog.shown.SetSelIndex(4);
    dialog.shown.ShowList();
    // The dropped list holds the mouse capture, which is how its window is found here; this works
    // only between ShowList and HideList.
    const HWND list = GetCapture();
    dropped.Add(list);

    const wchar_t* captions[] = {L"Closed: the set of positions 1-3 and 5",
                                 L"Dropped: headers, a separator and check boxes"};
    // Both columns get the same width, that of the widest scene or caption, so the second starts
    // at two margins plus one width.
    const int width = std::max({closed.Size().cx, dropped.Size().cx,
                                Sheet::CaptionWidth(captions[0]),
                                Sheet::CaptionWidth(captions[1])});
    const int top = PageMargin + CaptionRoom();
    const int second = 2 * PageMargin + width;
    Picture picture;
    Sheet sheet(3 * PageMargin + 2 * width, top + dropped.Size().cy + PageMargin);
    sheet.Caption(PageMargin, PageMargin, captions[0]);
    closed.Paste(sheet, PageMargin, top);
    sheet.Caption(second, PageMargin, captions[1]);
    dropped.Paste(sheet, second, top);
    picture.places["closed"] = closed.Place(dialog.shown.GetHandle(), PageMargin, top);
    picture.places["dropped"] = dropped.Place(list, second, top);
    dialog.shown.HideList();
    dialog.Destroy();
    picture.Take(sheet);
    return picture;
}

}  // namespace controls

standin::Image CheckComboPage(const PageOptions& options)
{
    return controls::DrawCheckCombos(options).image;
}

}  // namespace gallery
