/*
 * Each drawing function creates real windows, takes their pictures, lays these out on a sheet with
 * margins and, on most pages, captions, and records under a name where each window lies on that
 * sheet. Places are worked out from live windows, so they must be taken before the windows are
 * destroyed. Sheet sizes follow from the pictures, so a picture or a scene's size comes before its
 * sheet. The page functions at the end run the same drawing and return just the image.
 */
#include <algorithm>
#include <memory>

#include "controls/bitmap_window.h"
#include "controls/popup.h"
#include "controls/settings_warning_dialog.h"
#include "examples/gallery/controls_pages.h"
#include "examples/gallery/loop_parameters_dialog.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/scene.h"
#include "examples/gallery/sheet.h"
#include "foundation/module_instance.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_class.h"

namespace gallery {
namespace controls {
namespace {

// The frame of the bitmap page (resource 530) round a bitmap window in one placement.
class BitmapFrame : public OWL::TDialog {
public:
    explicit BitmapFrame(VSKControls::BitmapWindow::Placement placement)
        : OWL::TDialog(nullptr, 530),
          window(this, new OWL::TBitmap(VSK::ModuleInstance(), MAKEINTRESOURCEW(201)))
    {
        // The placement is set while the frame is built, so it is already in force when Create
        // makes the windows.
        window.SetPlacement(placement);
    }

    VSKControls::BitmapWindow window;
};

}  // namespace

Picture DrawPopups(const PageOptions& options)
{
    // Declared before the windows, the scope is destroyed after them, so it covers their whole
    // life.
    const PageScope scope(options);
    VSK::Popup shortText(nullptr, {200, 200}, L"End-systolic pressure");
    VSK::Popup wrapped(nullptr, {200, 300},
                       L"Preload-recruitable stroke work: the slope of stroke work against "
                       L"end-diastolic volume over the loops of an occlusion, a measure of "
                       L"contractility that depends little on load.");
    const standin::Image one = WindowPicture(shortText.GetHandle());
    const standin::Image two = WindowPicture(wrapped.GetHandle());
    const wchar_t* captions[] = {L"A short text", L"A long text wrapped at 300 pixels"};
    const int caption = CaptionRoom();
    Picture picture;
    // The widest of the two pictures and two captions sets the width. The height has four margins:
    // one at the top, two between the first picture and the second caption, and one at the bottom.
    Sheet sheet(2 * PageMargin + std::max({one.width, two.width, Sheet::CaptionWidth(captions[0]),
                                           Sheet::CaptionWidth(captions[1])}),
                4 * PageMargin + 2 * caption + one.height + two.height);
    sheet.Caption(PageMargin, PageMargin, captions[0]);
    sheet.Paste(one, PageMargin, PageMargin + caption);
    picture.places["short"] = Placed(shortText.GetHandle(), PageMargin, PageMargin + caption);
    // With a caption room of 20 and a first picture 30 high, this is 32 + 20 + 30 + 16 = 98, two
    // margins below the picture's end at 66.
    const int second = 2 * PageMargin + caption + one.height + PageMargin;
    sheet.Caption(PageMargin, second, captions[1]);
    sheet.Paste(two, PageMargin, second + caption);
    picture.places["wrapped"] = Placed(wrapped.GetHandle(), PageMargin, second + caption);
    picture.Take(sheet);
    return picture;
}

Picture DrawSeparators(const PageOptions& options)
{
    const PageScope scope(options);
    LoopParametersDialog dialog;
    dialog.Create();
    dialog.ShowWindow(SW_SHOWNORMAL);
    Scene scene;
    scene.Add(dialog.GetHandle());
    // The mouse rests on the balloon check box until its balloon shows.
    RECT box{};
    GetWindowRect(dialog.markers.GetHandle(), &box);
    standin::mouse_move(box.left + 12, box.top + 5);
    // The move is handled before the clock advances, so that the hover is under way when the delay
    // passes; the second pump then handles what the elapsed time brought up. The balloon is looked
    // for only after that.
    standin::pump_messages();
    standin::advance_clock(750);  // the check box's hover delay
    standin::pump_messages();
    const HWND balloon = ShownBalloon();
    scene.Add(balloon);

    Picture picture;
    // The temporary sheet lives until the end of this statement, so Take must be done with it by
    // then.
    picture.Take(*scene.Captioned(L"Two separators; the mouse rests on a balloon check box"));
    // Captioned pastes the scene at this same origin, which is what makes the places below match
    // the page. The balloon is already in the scene, so the bounds no longer change.
    const auto [x, y] = Scene::CaptionedOrigin();
    picture.places["separator"] = scene.Place(dialog.parameters.GetHandle(), x, y);
    picture.places["display separator"] = scene.Place(dialog.display.GetHandle(), x, y);
    picture.places["balloon"] = scene.Place(balloon, x, y);
    // The pointer leaves the check box, and the messages of that move are handled, while the
    // dialog still exists.
    standin::mouse_move(0, 0);
    standin::pump_messages();
    dialog.Destroy();
    return picture;
}

Picture DrawBitmapWindows(const PageOptions& options)
{
    using Placement = VSKControls::BitmapWindow::Placement;
    const PageScope scope(options);
    // The array's order is the order from left to right on the page.
    const struct {
        const char* name;
        const wchar_t* caption;
        Placement placement;
    } shown[] = {{"bitmap size", L"Its own size", Placement::BitmapSize},
                 {"bottom", L"Bottom", Placement::Bottom},
                 {"centre", L"Centre", Placement::Centre},
                 {"top-left", L"Top-left", Placement::TopLeft}};
    const int caption = CaptionRoom();
    Picture picture;
    std::unique_ptr<Sheet> sheet;
    int x = PageMargin;
    for (const auto& s : shown) {
        BitmapFrame frame(s.placement);
        frame.Create();
        frame.ShowWindow(SW_SHOWNORMAL);
        Scene scene;
        scene.Add(frame.GetHandle());
        const SIZE size = scene.Size();
        // The first frame sizes the sheet for all four, which relies on the frames being equally
        // large; the 4 must match the number of entries in `shown`. For frames 200 wide the sheet
        // is 16 + 4 * 216 = 880 wide, with frames at 16, 232, 448 and 664, the last ending one
        // margin before the edge.
        if (!sheet) sheet = std::make_unique<Sheet>(PageMargin + 4 * (size.cx + PageMargin),
                                                    2 * PageMargin + caption + size.cy);
        sheet->Caption(x, PageMargin, s.caption);
        scene.Paste(*sheet, x, PageMargin + caption);
        // The window outlined, as its face is the dialog's.
        picture.places[s.name] = scene.Place(frame.window.GetHandle(), x, PageMargin + caption);
        // Drawn after the paste, as the picture would otherwise cover it.
        sheet->Outline(picture.places[s.name], RGB(0, 120, 215));
        x += size.cx + PageMargin;
        frame.Destroy();
    }
    picture.Take(*sheet);
    return picture;
}

Picture DrawWarningDialog(const PageOptions& options)
{
    const PageScope scope(options);
    VSKControls::DialogSettingsWarningDlg warning(nullptr);
    warning.Create();
    warning.ShowWindow(SW_SHOWNORMAL);
    const standin::Image image = WindowPicture(warning.GetHandle());
    Picture picture;
    Sheet sheet(2 * PageMargin + image.width, 2 * PageMargin + image.height);
    sheet.Paste(image, PageMargin, PageMargin);
    // Placed needs the dialog's window, so it comes before Destroy, while the sheet can be taken
    // afterwards.
    picture.places["warning"] = Placed(warning.GetHandle(), PageMargin, PageMargin);
    warning.Destroy();
    picture.Take(sheet);
    return picture;
}

}  // namespace controls

// The named places are dropped here; a caller that needs them calls the drawing function itself.
standin::Image PopupPage(const PageOptions& options) { return controls::DrawPopups(options).image; }

standin::Image SeparatorPage(const PageOptions& options)
{
    return controls::DrawSeparators(options).image;
}

standin::Image BitmapWindowPage(const PageOptions& options)
{
    return controls::DrawBitmapWindows(options).image;
}

standin::Image WarningDialogPage(const PageOptions& options)
{
    return controls::DrawWarningDialog(options).image;
}

}  // namespace gallery
