#include <algorithm>
#include <memory>

#include "controls/bitmap_window.h"
#include "controls/popup.h"
#include "controls/settings_warning_dialog.h"
#include "examples/gallery/controls_pages.h"
#include "examples/gallery/loop_parameters_dialog.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "foundation/module_instance.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_class.h"

namespace gallery {
namespace controls {
namespace {

constexpr int Margin = 16;
constexpr int CaptionHeight = 20;

// The frame of the bitmap page (resource 530) round a bitmap window in one placement.
class BitmapFrame : public OWL::TDialog {
public:
    explicit BitmapFrame(VSKControls::BitmapWindow::Placement placement)
        : OWL::TDialog(nullptr, 530),
          window(this, new OWL::TBitmap(VSK::ModuleInstance(), MAKEINTRESOURCEW(201)))
    {
        window.SetPlacement(placement);
    }

    VSKControls::BitmapWindow window;
};

}  // namespace

Picture DrawPopups(const PageOptions& options)
{
    const PageScope scope(options);
    VSK::Popup shortText(nullptr, {200, 200}, L"End-systolic pressure");
    VSK::Popup wrapped(nullptr, {200, 300},
                       L"Preload-recruitable stroke work: the slope of stroke work against "
                       L"end-diastolic volume over the loops of an occlusion, a measure of "
                       L"contractility that depends little on load.");
    const standin::Image one = WindowPicture(shortText.GetHandle());
    const standin::Image two = WindowPicture(wrapped.GetHandle());
    Picture picture;
    Sheet sheet(2 * Margin + std::max(one.width, two.width),
                4 * Margin + 2 * CaptionHeight + one.height + two.height);
    sheet.Caption(Margin, Margin, L"A short text");
    sheet.Paste(one, Margin, Margin + CaptionHeight);
    picture.places["short"] = Placed(shortText.GetHandle(), Margin, Margin + CaptionHeight);
    const int second = 2 * Margin + CaptionHeight + one.height + Margin;
    sheet.Caption(Margin, second, L"A long text wrapped at 300 pixels");
    sheet.Paste(two, Margin, second + CaptionHeight);
    picture.places["wrapped"] = Placed(wrapped.GetHandle(), Margin, second + CaptionHeight);
    picture.image = sheet.Picture();
    return picture;
}

Picture DrawSeparators(const PageOptions& options)
{
    const PageScope scope(options);
    LoopParametersDialog dialog;
    dialog.Create();
    dialog.ShowWindow(SW_SHOWNORMAL);
    const standin::Image plain = WindowPicture(dialog.GetHandle());
    RECT window{};
    GetWindowRect(dialog.GetHandle(), &window);
    // The mouse rests on the balloon check box until its balloon shows.
    RECT box{};
    GetWindowRect(dialog.markers.GetHandle(), &box);
    standin::mouse_move(box.left + 12, box.top + 5);
    standin::pump_messages();
    standin::advance_clock(750);
    standin::pump_messages();
    const HWND balloon = ShownBalloon();
    const standin::Image balloonImage = WindowPicture(balloon);
    RECT balloonRect{};
    GetWindowRect(balloon, &balloonRect);

    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int below = std::max<int>(balloonRect.bottom - window.bottom, 0);
    const int right = std::max<int>(balloonRect.right - window.right, 0);
    Picture picture;
    Sheet sheet(2 * Margin + width + right, 2 * Margin + CaptionHeight + height + below);
    const int top = Margin + CaptionHeight;
    sheet.Caption(Margin, Margin, L"Two separators; the mouse rests on a balloon check box");
    sheet.Paste(plain, Margin, top);
    sheet.Paste(balloonImage, Margin + balloonRect.left - window.left,
                top + balloonRect.top - window.top);
    for (const auto& [name, control] : {std::pair{"separator", &dialog.parameters},
                                        std::pair{"display separator", &dialog.display}}) {
        RECT rect{};
        GetWindowRect(control->GetHandle(), &rect);
        picture.places[name] = {Margin + rect.left - window.left, top + rect.top - window.top,
                                Margin + rect.right - window.left, top + rect.bottom - window.top};
    }
    picture.places["balloon"] = Placed(balloon, Margin + balloonRect.left - window.left,
                                       top + balloonRect.top - window.top);
    standin::mouse_move(0, 0);
    standin::pump_messages();
    dialog.Destroy();
    picture.image = sheet.Picture();
    return picture;
}

Picture DrawBitmapWindows(const PageOptions& options)
{
    using Placement = VSKControls::BitmapWindow::Placement;
    const PageScope scope(options);
    const struct {
        const char* name;
        const wchar_t* caption;
        Placement placement;
    } shown[] = {{"bitmap size", L"Its own size", Placement::BitmapSize},
                 {"bottom", L"Bottom", Placement::Bottom},
                 {"centre", L"Centre", Placement::Centre},
                 {"top-left", L"Top-left", Placement::TopLeft}};
    Picture picture;
    std::unique_ptr<Sheet> sheet;
    int x = Margin;
    for (const auto& s : shown) {
        BitmapFrame frame(s.placement);
        frame.Create();
        frame.ShowWindow(SW_SHOWNORMAL);
        const standin::Image image = WindowPicture(frame.GetHandle());
        if (!sheet) sheet = std::make_unique<Sheet>(Margin + 4 * (image.width + Margin),
                                                    2 * Margin + CaptionHeight + image.height);
        sheet->Caption(x, Margin, s.caption);
        sheet->Paste(image, x, Margin + CaptionHeight);
        RECT outer{};
        GetWindowRect(frame.GetHandle(), &outer);
        RECT inner{};
        GetWindowRect(frame.window.GetHandle(), &inner);
        const int left = x + inner.left - outer.left;
        const int top = Margin + CaptionHeight + inner.top - outer.top;
        picture.places[s.name] = {left, top, left + inner.right - inner.left,
                                  top + inner.bottom - inner.top};
        x += image.width + Margin;
        frame.Destroy();
    }
    picture.image = sheet->Picture();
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
    Sheet sheet(2 * Margin + image.width, 2 * Margin + image.height);
    sheet.Paste(image, Margin, Margin);
    picture.places["warning"] = Placed(warning.GetHandle(), Margin, Margin);
    warning.Destroy();
    picture.image = sheet.Picture();
    return picture;
}

}  // namespace controls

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
