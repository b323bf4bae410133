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

constexpr int PageMargin = 16;
constexpr int PageCaptionHeight = 20;
constexpr int FiguresDialog = 540;

// A strip of the three icons, each shown.
class IconStrip : public OWL::TWindow {
public:
    IconStrip() : OWL::TWindow(nullptr, L"")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 100;
        Attr.Y = 100;
        Attr.W = 3 * Spacing;
        Attr.H = 28;
    }

    static constexpr int Spacing = 150;
    ErrorProvider error{this, 1, 8, 6, 12, 12, ErrorProvider::ShowOnMove | ErrorProvider::ErrorIcon};
    ErrorProvider warning{this, 2, 8 + Spacing, 6, 12, 12,
                          ErrorProvider::ShowOnMove | ErrorProvider::WarningIcon};
    ErrorProvider information{this, 3, 8 + 2 * Spacing, 6, 12, 12,
                              ErrorProvider::ShowOnMove | ErrorProvider::InformationIcon};

    OWL::TStatic errorName{this, 11, L"0x8 error", 30, 7, 110, 16};
    OWL::TStatic warningName{this, 12, L"0x10 warning", 30 + Spacing, 7, 110, 16};
    OWL::TStatic informationName{this, 13, L"0x20 information", 30 + 2 * Spacing, 7, 110, 16};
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
    IconStrip strip;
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

    const int dialogWidth = window.right - window.left;
    const int width =
        std::max<int>({icons.width, dialogWidth + PageMargin + balloonRect.right - window.left, 520});
    const int top = PageMargin + PageCaptionHeight;
    const int second = top + icons.height + PageMargin;
    const int below = std::max<int>(balloonRect.bottom, window.bottom) - window.top;
    Picture picture;
    Sheet sheet(2 * PageMargin + width, second + PageCaptionHeight + below + PageMargin);
    sheet.Caption(PageMargin, PageMargin, L"The three icons of an error provider, by style");
    sheet.Paste(icons, PageMargin, top);
    picture.places["error icon"] = Placed(strip.error.GetHandle(), PageMargin + 8, top + 6);
    sheet.Caption(PageMargin, second,
                  L"The integer edit with \"12a\" pasted, and the balloon of its error icon");
    const int dialogTop = second + PageCaptionHeight;
    sheet.Paste(figures, PageMargin, dialogTop);
    picture.places["figures"] = Placed(dialog.GetHandle(), PageMargin, dialogTop);
    const int withBalloon = 2 * PageMargin + dialogWidth;
    sheet.Paste(figures, withBalloon, dialogTop);
    if (balloon != nullptr) {
        sheet.Paste(balloonImage, withBalloon + balloonRect.left - window.left,
                    dialogTop + balloonRect.top - window.top);
        picture.places["balloon"] = Placed(balloon, withBalloon + balloonRect.left - window.left,
                                           dialogTop + balloonRect.top - window.top);
        PostMessageW(balloon, WM_CLOSE, 0, 0);
    }
    dialog.Destroy();
    picture.image = sheet.Picture();
    return picture;
}

}  // namespace controls

standin::Image ErrorProviderPage(const PageOptions& options)
{
    return controls::DrawErrorProviders(options).image;
}

}  // namespace gallery
