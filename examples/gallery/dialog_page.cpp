#include "examples/gallery/dialog_page.h"

#include <cwchar>
#include <string>

#include "examples/gallery/pages.h"
#include "platform/owl/button.h"
#include "platform/owl/combo_box.h"
#include "platform/owl/dialog.h"
#include "platform/owl/edit.h"
#include "platform/owl/list_box.h"
#include "platform/owl/scroll_bar.h"
#include "platform/owl/up_down.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/monitors.h"
#include "platform/win32/painting.h"
#include "platform/win32/window_position.h"

namespace gallery {
namespace {

using namespace dialog;

struct Beat {
    const wchar_t* number;
    const wchar_t* esp;
    const wchar_t* edv;
};
constexpr Beat BeatRows[] = {{L"1", L"112.4", L"38.2"},
                             {L"2", L"110.9", L"38.6"},
                             {L"3", L"113.0", L"37.9"},
                             {L"4", L"111.7", L"38.4"}};

// The loop detection settings, as a module would show them: its controls are the template's,
// filled in when the dialog is set up; the beats come to the list view as it draws them.
class LoopDetectionDialog : public OWL::TDialog {
public:
    LoopDetectionDialog()
        : OWL::TDialog(nullptr, DialogId),
          m_pressure(this, Pressure),
          m_volume(this, Volume),
          m_automatic(this, Automatic),
          m_threshold(this, Threshold, 8),
          m_spin(this, ThresholdSpin),
          m_ectopic(this, ExcludeEctopic),
          m_smoothing(this, Smoothing),
          m_parameters(this, Parameters)
    {
    }

protected:
    void SetupWindow() override
    {
        OWL::TDialog::SetupWindow();
        for (const wchar_t* channel : {L"1: LV pressure", L"2: LV volume", L"3: ECG"}) {
            m_pressure.AddString(channel);
            m_volume.AddString(channel);
        }
        m_pressure.SetSelIndex(0);
        m_volume.SetSelIndex(1);
        m_automatic.Check();
        m_ectopic.Check();
        m_spin.SetRange(0, 5000);
        m_smoothing.SetRange(0, 20);
        m_smoothing.SetPosition(6);
        for (const wchar_t* name : {L"ESP", L"EDP", L"Stroke work", L"dP/dt max", L"Tau"})
            m_parameters.AddString(name);
        m_parameters.SetSelIndex(2);

        const HWND beats = GetDlgItem(Beats);
        const HDC screen = ::GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ::ReleaseDC(nullptr, screen);
        const wchar_t* headings[] = {L"Beat", L"ESP (mmHg)", L"EDV (µL)"};
        const int widths[] = {50, 120, 110};
        for (int i = 0; i < 3; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.cx = MulDiv(widths[i], dpi, 96);
            column.pszText = const_cast<wchar_t*>(headings[i]);
            column.iSubItem = i;
            ::SendMessageW(beats, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
        ::SendMessageW(beats, LVM_SETITEMCOUNT, std::size(BeatRows), 0);
        LVITEMW selected{};
        selected.stateMask = selected.state = LVIS_SELECTED;
        ::SendMessageW(beats, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));
    }

    LRESULT EvNotify(UINT id, NMHDR& notification) override
    {
        if (id != Beats || notification.code != LVN_GETDISPINFOW)
            return OWL::TDialog::EvNotify(id, notification);
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(notification).item;
        if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 ||
            item.iItem >= static_cast<int>(std::size(BeatRows)))
            return 0;
        const Beat& beat = BeatRows[item.iItem];
        const wchar_t* text = item.iSubItem == 0   ? beat.number
                              : item.iSubItem == 1 ? beat.esp
                                                   : beat.edv;
        std::wcsncpy(item.pszText, text, static_cast<std::size_t>(item.cchTextMax) - 1);
        item.pszText[item.cchTextMax - 1] = L'\0';
        return 0;
    }

private:
    OWL::TComboBox m_pressure;
    OWL::TComboBox m_volume;
    OWL::TRadioButton m_automatic;
    OWL::TEdit m_threshold;
    OWL::TUpDown m_spin;
    OWL::TCheckBox m_ectopic;
    OWL::TScrollBar m_smoothing;
    OWL::TListBox m_parameters;
};

}  // namespace

namespace dialog {

Picture DrawDialog(unsigned dpi)
{
    standin::set_monitor_dpi(dpi);
    LoopDetectionDialog dialog;
    dialog.Create();
    SetWindowPos(dialog.GetHandle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dialog.GetHandle(), SW_SHOWNORMAL);
    standin::pump_messages();
    Picture picture{standin::window_image(dialog.GetHandle()), {}};
    RECT outer{};
    GetWindowRect(dialog.GetHandle(), &outer);
    for (const int id :
         {Pressure, Volume, Automatic, Manual, Threshold, ThresholdSpin, ExcludeEctopic,
          ShowMarkers, Smoothing, Parameters, Beats, IDOK, IDCANCEL}) {
        RECT rect{};
        GetWindowRect(dialog.GetDlgItem(id), &rect);
        OffsetRect(&rect, -outer.left, -outer.top);
        picture.controls[id] = rect;
    }
    dialog.Destroy();
    standin::set_monitor_dpi(96);
    return picture;
}

}  // namespace dialog

standin::Image DialogPage(const PageOptions& options)
{
    return dialog::DrawDialog(options.dpi).image;
}

}  // namespace gallery
