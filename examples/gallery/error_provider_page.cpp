#include <algorithm>
#include <memory>
#include <string>

#include "controls/error_provider.h"
#include "controls/validating_edit.h"
#include "examples/gallery/controls_pages.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "platform/owl/dialog.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/cursor.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"

namespace gallery {
namespace controls {
namespace {

using VSKControls::ErrorProvider;

constexpr int FiguresDialog = 540;

// A strip of the three icons, each shown; its sizes are for 96 DPI, in proportion at `dpi`.
class IconStrip : public OWL::TWindow {
public:
    explicit IconStrip(unsigned dpi)
        : OWL::TWindow(nullptr, L""),
          error(this, 1, S(8, dpi), S(6, dpi), 12, 12,
                ErrorProvider::ShowOnMove | ErrorProvider::ErrorIcon),
          warning(this, 2, S(8 + Spacing, dpi), S(6, dpi), 12, 12,
                  ErrorProvider::ShowOnMove | ErrorProvider::WarningIcon),
          information(this, 3, S(8 + 2 * Spacing, dpi), S(6, dpi), 12, 12,
                      ErrorProvider::ShowOnMove | ErrorProvider::InformationIcon),
          errorName(this, 11, L"0x8 error", S(30, dpi), S(7, dpi), S(110, dpi), S(16, dpi)),
          warningName(this, 12, L"0x10 warning", S(30 + Spacing, dpi), S(7, dpi), S(110, dpi),
                      S(16, dpi)),
          informationName(this, 13, L"0x20 information", S(30 + 2 * Spacing, dpi), S(7, dpi),
                          S(110, dpi), S(16, dpi))
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 100;
        Attr.Y = 100;
        Attr.W = S(3 * Spacing, dpi);
        Attr.H = S(28, dpi);
    }

    static constexpr int Spacing = 150;
    ErrorProvider error;
    ErrorProvider warning;
    ErrorProvider information;
    OWL::TStatic errorName;
    OWL::TStatic warningName;
    OWL::TStatic informationName;

private:
    static int S(int pixels, unsigned dpi) { return ScaledToPage(pixels, dpi); }
};

class FiguresDialogWindow : public OWL::TDialog {
public:
    FiguresDialogWindow() : OWL::TDialog(nullptr, FiguresDialog) {}

    IntEdit edit{this};
    ErrorProvider provider{this};
    VSKControls::StaticTextErrorProvider figures{this};
};

// The text on the clipboard, then Ctrl+V.
void Paste(const wchar_t* text)
{
    standin::set_clipboard_text(std::wstring(text));
    standin::key_down(VK_CONTROL);
    standin::press_key('V');
    standin::key_up(VK_CONTROL);
    standin::pump_messages();
}

}  // namespace

Picture DrawErrorProviders(const PageOptions& options)
{
    const PageScope scope(options);
    IconStrip strip(options.dpi);
    strip.Create();
    for (ErrorProvider* provider : {&strip.error, &strip.warning, &strip.information})
        provider->SetError(true, L"Invalid Value", L"Value must be in range 1 to 10.");
    const standin::Image icons = WindowPicture(strip.GetHandle());

    FiguresDialogWindow dialog;
    dialog.Create();
    dialog.ShowWindow(SW_SHOWNORMAL);
    standin::pump_messages();
    dialog.edit.SetErrorProvider(&dialog.provider);
    dialog.figures.SetError(true, L"Figures", L"The table shows at most 10 figures.");
    dialog.edit.SetFocus();
    Paste(L"12a");
    // The mouse on the edit's error icon shows its balloon.
    const RECT icon = dialog.provider.GetWindowRect();
    standin::mouse_move(icon.left + 2, icon.top + 4);
    standin::pump_messages();
    const standin::Image figures = WindowPicture(dialog.GetHandle());
    const HWND balloon = ShownBalloon();
    RECT window{};
    GetWindowRect(dialog.GetHandle(), &window);
    RECT balloonRect = window;
    standin::Image balloonImage;
    if (balloon != nullptr) {
        balloonImage = WindowPicture(balloon);
        GetWindowRect(balloon, &balloonRect);
    }

    const wchar_t* captions[] = {
        L"The three icons of an error provider, by style",
        L"The integer edit with \"12a\" pasted, and the balloon of its error icon"};
    const int dialogWidth = window.right - window.left;
    // The dialog twice, side by side, the second with its balloon, which may reach past it.
    const int width = std::max<int>(
        {icons.width,
         dialogWidth + PageMargin + std::max(balloonRect.right, window.right) - window.left, 520,
         Sheet::CaptionWidth(captions[0]), Sheet::CaptionWidth(captions[1])});
    const int caption = CaptionRoom();
    const int top = PageMargin + caption;
    const int second = top + icons.height + PageMargin;
    const int below = std::max<int>(balloonRect.bottom, window.bottom) - window.top;
    Picture picture;
    Sheet sheet(2 * PageMargin + width, second + caption + below + PageMargin);
    sheet.Caption(PageMargin, PageMargin, captions[0]);
    sheet.Paste(icons, PageMargin, top);
    picture.places["error icon"] =
        Placed(strip.error.GetHandle(), PageMargin + ScaledToPage(8, options.dpi),
               top + ScaledToPage(6, options.dpi));
    sheet.Caption(PageMargin, second, captions[1]);
    const int dialogTop = second + caption;
    sheet.Paste(figures, PageMargin, dialogTop);
    picture.places["figures"] = Placed(dialog.GetHandle(), PageMargin, dialogTop);
    const int withBalloon = 2 * PageMargin + dialogWidth;
    sheet.Paste(figures, withBalloon, dialogTop);
    picture.places["figures with balloon"] = Placed(dialog.GetHandle(), withBalloon, dialogTop);
    if (balloon != nullptr) {
        sheet.Paste(balloonImage, withBalloon + balloonRect.left - window.left,
                    dialogTop + balloonRect.top - window.top);
        picture.places["balloon"] = Placed(balloon, withBalloon + balloonRect.left - window.left,
                                           dialogTop + balloonRect.top - window.top);
        PostMessageW(balloon, WM_CLOSE, 0, 0);
    }
    dialog.Destroy();
    picture.Take(sheet);
    return picture;
}

}  // namespace controls

standin::Image ErrorProviderPage(const PageOptions& options)
{
    return controls::DrawErrorProviders(options).image;
}

}  // namespace gallery
