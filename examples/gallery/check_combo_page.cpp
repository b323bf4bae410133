#include "examples/gallery/controls_pages.h"
#include "examples/gallery/loop_parameters_dialog.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"

namespace gallery {
namespace controls {
namespace {

constexpr int Margin = 16;
constexpr int CaptionHeight = 20;

}  // namespace

Picture DrawCheckCombos(const PageOptions& options)
{
    const PageScope scope(options);
    LoopParametersDialog dialog;
    dialog.Create();
    dialog.ShowWindow(SW_SHOWNORMAL);
    const standin::Image closed = WindowPicture(dialog.GetHandle());
    RECT window{};
    GetWindowRect(dialog.GetHandle(), &window);
    RECT combo{};
    GetWindowRect(dialog.shown.GetHandle(), &combo);
    // The list dropped with the fourth item chosen, as the mouse left it.
    dialog.shown.SetSelIndex(4);
    dialog.shown.ShowList();
    const HWND list = GetCapture();
    const standin::Image dropped = WindowPicture(list);
    RECT listRect{};
    GetWindowRect(list, &listRect);

    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int listBelow = listRect.bottom - window.bottom;
    Picture picture;
    Sheet sheet(3 * Margin + 2 * width, Margin + CaptionHeight + height + std::max(listBelow, 0) +
                                            Margin);
    const int top = Margin + CaptionHeight;
    sheet.Caption(Margin, Margin, L"Closed: the set of positions 1-3 and 5");
    sheet.Paste(closed, Margin, top);
    const int second = 2 * Margin + width;
    sheet.Caption(second, Margin, L"Dropped: headers, a separator and check boxes");
    sheet.Paste(closed, second, top);
    sheet.Paste(dropped, second + listRect.left - window.left, top + listRect.top - window.top);
    picture.places["closed"] = {Margin + combo.left - window.left, top + combo.top - window.top,
                                Margin + combo.right - window.left,
                                top + combo.bottom - window.top};
    picture.places["dropped"] = Placed(list, second + listRect.left - window.left,
                                       top + listRect.top - window.top);
    dialog.shown.HideList();
    dialog.Destroy();
    picture.image = sheet.Picture();
    return picture;
}

}  // namespace controls

standin::Image CheckComboPage(const PageOptions& options)
{
    return controls::DrawCheckCombos(options).image;
}

}  // namespace gallery
