/*
 * Draws two pages of buttons: a strip of gadgets and a row of push buttons, each button in a state
 * of its own. Both create a bare popup as owner, put the controls in it, bring about the states by
 * setters and by simulated mouse input, and take one picture of the window. That picture goes on a
 * sheet below a caption, and the controls' rectangles are moved by the same offset to record their
 * places. States that need a window are set after Create, and the picture comes last.
 */
#include <algorithm>
#include <memory>

#include "controls/bmp_txt_button.h"
#include "controls/ux_button_gadget.h"
#include "controls/ux_gadget_window.h"
#include "controls/ux_menu_gadget.h"
#include "examples/gallery/controls_pages.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"
#include "platform/win32/system_time.h"

namespace gallery {
namespace controls {
namespace {

// The module's images the gadgets show.
constexpr int DoneMark = 6020;
constexpr int TipMarker = 6022;
constexpr int HeaderButton = 6024;

// A popup without frame or title, so its client area starts at its window's corner. The attributes
// are set in the constructor because Create reads them.
class Owner : public OWL::TWindow {
public:
    Owner(int width, int height) : OWL::TWindow(nullptr, L"")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 100;
        Attr.Y = 100;
        Attr.W = width;
        Attr.H = height;
    }
};

// Makes a command gadget with an image and, unless the text is null, the text below it. The caller
// gets a bare pointer and has to insert the gadget in a strip.
UxSizableButtonGadget* ImageGadget(int id, int image, const wchar_t* text)
{
    auto* gadget = new UxSizableButtonGadget(id, OWL::TResId(image), OWL::TButtonGadget::Command);
    if (text != nullptr) {
        gadget->SetStyle(OWL::TButtonTextGadget::sBitmapText);
        gadget->SetLayoutStyle(OWL::TButtonTextGadget::lTextBottom);
        gadget->SetText(text, false);
    }
    return gadget;
}

// Called once for each of the two menu gadgets, so that each gets a popup menu built for it.
OWL::TMenu ZoomMenu()
{
    OWL::TMenu menu(CreatePopupMenu(), true);
    menu.AppendMenu(MF_STRING, 401, L"Zoom");
    menu.AppendMenu(MF_STRING, 402, L"Zoom out");
    return OWL::TMenu(menu);
}

// A placement on the page of a rectangle of a window whose picture lies at (x, y).
RECT OnPage(const RECT& rect, int x, int y)
{
    return {x + rect.left, y + rect.top, x + rect.right, y + rect.bottom};
}

}  // namespace

Picture DrawGadgetStrip(const PageOptions& options)
{
    const PageScope scope(options);
    const auto scaled = [&](int pixels) { return ScaledToPage(pixels, options.dpi); };
    // The pulse at the top of its swing: the highlight at its strongest.
    standin::set_system_time({2026, 12, 6, 12, 18, 0, 3, 750});
    Owner owner(scaled(560), scaled(50));
    owner.Create();
    // Declared after its owner, so it is destroyed before it.
    VSKControls::UxGadgetWindow strip(&owner);
    strip.Attr.W = scaled(560);
    strip.Attr.H = scaled(50);
    auto* normal = ImageGadget(1, HeaderButton, L"Normal");
    auto* hot = ImageGadget(2, TipMarker, L"Hot");
    // NonExclusive makes it a button that can stay down, which the Down state set after Create
    // relies on; it shows its image without a text.
    auto* pressed = new UxSizableButtonGadget(3, OWL::TResId(DoneMark),
                                              OWL::TButtonGadget::NonExclusive);
    auto* disabled = ImageGadget(4, TipMarker, L"Disabled");
    auto* pulsing = ImageGadget(5, HeaderButton, L"Pulse");
    auto* menu = new VSK::UxMenuGadget(ZoomMenu(), &owner, nullptr,
                                       UxSizableButtonGadget::ButtonThemeClass,
                                       OWL::TButtonTextGadget::sText, OWL::TButtonGadget::Command,
                                       true, OWL::TButtonGadget::Up, false, 4);
    auto* split = new VSK::UxButtonMenuGadget(
        ZoomMenu(), &owner, nullptr, UxSizableButtonGadget::ButtonThemeClass,
        OWL::TButtonTextGadget::sText, OWL::TButtonGadget::Command, true, OWL::TButtonGadget::Up,
        false, 8, L"1 s / div");
    split->SetSplit(true);
    // It keeps the width its owner gives it.
    split->SetBounds({0, 0, scaled(90), 0});
    // The gadgets have different types, so the list's element type is spelled out for the loop to
    // deduce one. The order here is their order in the strip.
    for (OWL::TGadget* gadget : std::initializer_list<OWL::TGadget*>{
             normal, hot, pressed, disabled, pulsing, menu, split})
        strip.Insert(*gadget);
    strip.Create();
    pressed->SetButtonState(OWL::TButtonGadget::Down);
    disabled->SetEnabled(false);
    pulsing->SetHoverState(3);
    const RECT h = hot->GetBounds();
    // Gadget bounds are in the strip's client coordinates, while the mouse moves in screen
    // coordinates.
    const POINT over = strip.ClientToScreen({(h.left + h.right) / 2, (h.top + h.bottom) / 2});
    standin::mouse_move(over.x, over.y);
    standin::pump_messages();
    strip.Invalidate();
    const standin::Image image = WindowPicture(strip.GetHandle());
    // Taken back only after the picture, which needs the highlight.
    pulsing->SetHoverState(0);

    Picture picture;
    const wchar_t* caption =
        L"Normal, hot, pressed (down), disabled, pulsing, a menu gadget, split mode";
    const int top = PageMargin + CaptionRoom();
    Sheet sheet(2 * PageMargin + std::max(image.width, Sheet::CaptionWidth(caption)),
                top + image.height + PageMargin);
    sheet.Caption(PageMargin, PageMargin, caption);
    sheet.Paste(image, PageMargin, top);
    picture.places["pressed"] = OnPage(pressed->GetBounds(), PageMargin, top);
    picture.places["hot"] = OnPage(hot->GetBounds(), PageMargin, top);
    picture.places["pulse"] = OnPage(pulsing->GetBounds(), PageMargin, top);
    // The disabled gadget's image: 16 x 16, centred in its inner rectangle above its text.
    RECT inner;
    disabled->GetInnerRect(inner);
    SIZE text{};
    const HDC screen = GetDC(nullptr);
    // The text's height is that of the strip's own font, so the font is selected into a screen DC
    // for measuring and the old one put back before the DC is released.
    const HGDIOBJ previous = SelectObject(screen, strip.GetFont().GetHandle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    text.cy = metrics.tmHeight;
    // For an inner rectangle from (200, 3) to (260, 47) and a text 15 high, the left is (260 - 16
    // - 200) / 2 + 200 = 222 and the top (47 - 15 - 16 - 3) / 2 + 3 = 9, the half pixel being
    // dropped.
    const int imageLeft = (inner.right - 16 - inner.left) / 2 + inner.left;
    const int imageTop = (inner.bottom - text.cy - 16 - inner.top) / 2 + inner.top;
    picture.places["disabled image"] =
        OnPage({imageLeft, imageTop, imageLeft + 16, imageTop + 16}, PageMargin, top);
    picture.Take(sheet);
    return picture;
}

Picture DrawPushButtons(const PageOptions& options)
{
    const PageScope scope(options);
    const int width = ScaledToPage(110, options.dpi);
    const int height = ScaledToPage(30, options.dpi);
    const int gap = ScaledToPage(10, options.dpi);
    // Five cells with a gap before each and one at the end: 5 * (110 + 10) + 10 = 610 wide and 30
    // + 2 * 10 = 50 high at 96 DPI.
    Owner owner(5 * (width + gap) + gap, height + 2 * gap);
    owner.Create();
    using VSKControls::TBmpTxtButton;
    TBmpTxtButton normal(&owner, 1, L"Normal", 0, 0, 0, 0, VSK::String(L"A push button"));
    TBmpTxtButton byDefault(&owner, 2, L"&Default", 0, 0, 0, 0, VSK::String(), true);
    TBmpTxtButton toggled(&owner, 3, L"Toggled", 0, 0, 0, 0, VSK::String());
    TBmpTxtButton disabled(&owner, 4, L"Help", 0, 0, 0, 0, VSK::String());
    disabled.SetBitmap(TBmpTxtButton::HelpGlyph);
    const std::unique_ptr<TBmpTxtButton> help = TBmpTxtButton::HelpButton(&owner, 5);
    toggled.SetToggleMode(true);
    TBmpTxtButton* buttons[] = {&normal, &byDefault, &toggled, &disabled, help.get()};
    for (int i = 0; i < 5; ++i) {
        buttons[i]->Create();
        // The buttons were made with empty rectangles and get their places here: at 96 DPI the
        // lefts are 10, 130, 250, 370 and 490. The last one, the help button, is square.
        buttons[i]->MoveWindow(gap + i * (width + gap), gap, i == 4 ? height : width, height, true);
    }
    disabled.EnableWindow(false);
    // A click leaves the toggled button down.
    const RECT t = toggled.GetWindowRect();
    standin::mouse_move(t.left + 5, t.top + 5);
    standin::click(standin::MouseButton::left, t.left + 5, t.top + 5);
    // The owner starts at (100, 100), so this point is outside it and no button is pictured under
    // the mouse.
    standin::mouse_move(0, 0);
    standin::pump_messages();
    owner.Invalidate();
    const standin::Image image = WindowPicture(owner.GetHandle());

    Picture picture;
    const wchar_t* caption = L"Normal, default, toggled (down), disabled, and the help button";
    const int top = PageMargin + CaptionRoom();
    Sheet sheet(2 * PageMargin + std::max(image.width, Sheet::CaptionWidth(caption)),
                top + image.height + PageMargin);
    sheet.Caption(PageMargin, PageMargin, caption);
    sheet.Paste(image, PageMargin, top);
    const char* names[] = {"normal", "default", "toggled", "disabled", "help"};
    for (int i = 0; i < 5; ++i) {
        const RECT placed = buttons[i]->GetWindowRect();
        const RECT origin = owner.GetWindowRect();
        // The rectangles are on the screen, so the owner's corner is taken off first: the default
        // button at 96 DPI starts at 230 on the screen, 130 in the picture and PageMargin + 130 on
        // the page.
        picture.places[names[i]] = {PageMargin + placed.left - origin.left,
                                    top + placed.top - origin.top,
                                    PageMargin + placed.right - origin.left,
                                    top + placed.bottom - origin.top};
    }
    picture.Take(sheet);
    return picture;
}

}  // namespace controls

standin::Image GadgetStripPage(const PageOptions& options)
{
    return controls::DrawGadgetStrip(options).image;
}

standin::Image PushButtonPage(const PageOptions& options)
{
    return controls::DrawPushButtons(options).image;
}

}  // namespace gallery
