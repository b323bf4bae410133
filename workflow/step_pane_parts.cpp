/*
 * Creates and keeps the buttons, images and font that a step pane's controls use. InitControls
 * drives the work: a first pass over the dialog's children matches each id against the pane's
 * lists to restyle, subclass or align the control, a second pass writes the unit texts, and the
 * sampling labels come last. Handles made on the way are stored in members, because the controls
 * only borrow them, and the destructor deletes them. Sampling buttons call back into
 * RefreshSamplingLabels when their state changes.
 */
#include "workflow/step_pane_parts.h"

#include <algorithm>

#include "document/channel_lists.h"
#include "foundation/module_instance.h"
#include "host/com_helpers.h"
#include "host/sampler_interfaces.h"
#include "host/tavrin_document.h"
#include "platform/win32/gdi.h"
#include "platform/win32/icons.h"
#include "platform/win32/messages.h"
#include "platform/win32/msimg32.h"
#include "platform/win32/controls.h"
#include "platform/win32/resource.h"
#include "platform/win32/window.h"
#include "views/module_text.h"
#include "workflow/owl_sampling_button.h"
#include "workflow/step_pane_layout.h"

namespace Tavrin {
namespace {

// The colour the module's bitmaps leave out.
constexpr COLORREF MagentaKey = RGB(255, 0, 255);
constexpr UINT StartSamplingText = 266;
constexpr UINT StopSamplingText = 267;
// The arrays grow by doubling, from 8.
constexpr int GrowStep = 8;

bool In(std::span<const int> ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void SetText(HWND control, const std::wstring& text) { SetWindowTextW(control, text.c_str()); }

}  // namespace

StepPaneParts::StepPaneParts()
    : m_buttons(GrowStep, true, true), m_bitmaps(GrowStep, true, true)
{
}

StepPaneParts::~StepPaneParts()
{
    // Buttons go before the images, so that none is left referring to a bitmap that is already
    // deleted.
    m_samplingButtons.clear();
    m_buttons.RemoveAll();
    // GDI+ must still be running at this point, since its objects have to be destroyed before it
    // is shut down.
    m_bitmaps.RemoveAll();
    if (m_italicFont != nullptr) DeleteObject(m_italicFont);
    if (m_arrow != nullptr) DeleteObject(m_arrow);
    if (m_greyArrow != nullptr) DeleteObject(m_greyArrow);
    for (const HBITMAP image : m_keyedImages) DeleteObject(image);
}

WTLControls::CWtlBitmapButton& StepPaneParts::NewButton(HWND dialog, int id)
{
    auto* button = new WTLControls::CWtlBitmapButton;
    m_buttons.Add(button);
    button->SubclassWindow(GetDlgItem(dialog, id));
    return *button;
}

void StepPaneParts::AddBitmapButton(HWND dialog, int id, int bitmapId)
{
    WTLControls::CWtlBitmapButton& button = NewButton(dialog, id);
    auto* bitmap = new Gdiplus::Bitmap(VSK::ModuleInstance(), MAKEINTRESOURCEW(bitmapId));
    m_bitmaps.Add(bitmap);
    // A resource that does not load leaves the button without this image; the Bitmap object stays
    // in m_bitmaps either way.
    if (bitmap->GetLastStatus() == Gdiplus::Ok) button.SetBitmap(*bitmap);
}

void StepPaneParts::AttachBitmapButton(HWND dialog, int id)
{
    // Both arrows are loaded on first use and shared by the pane's sample buttons, so no button
    // may delete them. A load that fails leaves null and is tried again for the next button.
    if (m_arrow == nullptr) m_arrow = LoadBitmapW(VSK::ModuleInstance(), MAKEINTRESOURCEW(ArrowBitmap));
    if (m_greyArrow == nullptr) m_greyArrow = LoadBitmapW(VSK::ModuleInstance(), MAKEINTRESOURCEW(GreyArrowBitmap));
    NewButton(dialog, id).SetBitmaps(m_arrow, m_greyArrow);
}

void StepPaneParts::KeyImageStatic(HWND dialog, HWND control)
{
    const auto image = reinterpret_cast<HBITMAP>(SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP size{};
    if (image == nullptr || GetObjectW(image, sizeof size, &size) == 0) return;
    const HDC screen = GetDC(dialog);
    const HDC source = CreateCompatibleDC(screen);
    const HDC target = CreateCompatibleDC(screen);
    // The bitmap is made for the screen DC, because a new memory DC holds a monochrome bitmap and
    // would yield a monochrome one.
    const HBITMAP keyed = CreateCompatibleBitmap(screen, size.bmWidth, size.bmHeight);
    const HGDIOBJ oldSource = SelectObject(source, image);
    const HGDIOBJ oldTarget = SelectObject(target, keyed);
    RECT all{0, 0, size.bmWidth, size.bmHeight};
    // White goes down first and TransparentBlt then skips the magenta pixels, so those stay white.
    // Source and target have the same size, so nothing is scaled.
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TransparentBlt(target, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, size.bmWidth, size.bmHeight, MagentaKey);
    // A bitmap should not stay selected in a DC when it is handed to a control, so both DCs get
    // their old objects back before they are deleted.
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    ReleaseDC(dialog, screen);
    m_keyedImages.push_back(keyed);
    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(keyed));
}

void StepPaneParts::AddSamplingButton(HWND dialog, HWND placeholder, const StepPaneLists& lists,
                                      TavrinDocument* document)
{
    // Without a document the sampling button is still made, with a null host.
    const auto host = document != nullptr
                          ? MOX::Query<IHostSamplingControls>(document->HostDocument(), IID_IHostSamplingControls)
                          : ComPtr<IHostSamplingControls>();
    // The callback holds `lists` by reference, so the lists must outlive the button; a
    // function-local static, as in AlphaDlg::PaneLists, does. The new state passed in is ignored,
    // and the document is asked again.
    m_samplingButtons.push_back(std::make_unique<OwlSamplingButton>(
        placeholder, host.Get(), [dialog, &lists, document](bool) { RefreshSamplingLabels(dialog, lists, document); }));
}

HFONT StepPaneParts::ItalicFont(HWND control)
{
    // The first control asked for decides the height; later controls share this font whatever the
    // height of their own.
    if (m_italicFont == nullptr) m_italicFont = CreateItalicFont(control);
    return m_italicFont;
}

void StepPaneParts::InitControls(HWND dialog, const StepPaneLists& lists, TavrinDocument* document)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (In(lists.descriptions, id)) {
            // The font has to be set before the fit, because FitTextControl measures with the font
            // the control reports.
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(ItalicFont(child)), TRUE);
            FitTextControl(dialog, id);
        }
        if (In(lists.arrowButtons, id)) AttachBitmapButton(dialog, id);
        if (In(lists.samplingButtons, id)) AddSamplingButton(dialog, child, lists, document);
        if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) KeyImageStatic(dialog, child);
        // The anchor is read where it stands at this point of the walk. A text fitted later moves
        // control and anchor together as long as both tops lie below that text's top.
        for (const auto& [control, anchor] : lists.anchors)
            if (control == id) StretchDownToAnchor(dialog, id, anchor);
    }
    // Without a document the text is empty, so the unit labels are blanked and do not keep the
    // text of the dialog template.
    const auto unitText = [document](VSK::PrefixedUnit (*units)(TavrinDocument&, int), int flag) {
        return document != nullptr ? units(*document, flag).GetText() : std::wstring();
    };
    const std::pair<std::span<const int>, std::wstring> unitLabels[] = {
        {lists.pressureUnitLabels, unitText(&GetPressureChannelUnits, 0)},
        {lists.volumeUnitLabels, unitText(&GetVolumeChannelUnits, 0)},
        {lists.convertedVolumeUnitLabels, unitText(&GetVolumeChannelUnits, 1)},
        {lists.setup76UnitLabels, unitText(&GetSetupChannelUnits76, 0)},
        {lists.setup82UnitLabels, unitText(&GetSetupChannelUnits82, 0)},
        {lists.convertedSetup76UnitLabels, unitText(&GetSetupChannelUnits76, 1)},
        {lists.convertedSetup82UnitLabels, unitText(&GetSetupChannelUnits82, 1)},
    };
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        // There is no break after a match: an id that stands in two lists ends up with the text of
        // the later one.
        for (const auto& [ids, text] : unitLabels)
            if (In(ids, id)) SetText(child, text);
    }
    RefreshSamplingLabels(dialog, lists, document);
}

void StepPaneParts::RefreshSamplingLabels(HWND dialog, const StepPaneLists& lists, TavrinDocument* document)
{
    // No document counts as not sampling, so the labels then offer to start.
    const bool sampling = document != nullptr && document->IsSampling();
    const VSK::String& text = ModuleText(sampling ? StopSamplingText : StartSamplingText);
    for (const int id : lists.samplingLabels)
        if (const HWND label = GetDlgItem(dialog, id)) SetWindowTextW(label, text.CStr());
}

}  // namespace Tavrin
