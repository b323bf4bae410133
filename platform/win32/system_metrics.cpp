#include "platform/win32/system_metrics.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "platform/win32/last_error.h"
#include "platform/win32/monitors.h"

namespace {

LOGFONTW interface_font(LONG weight)
{
    LOGFONTW font{};
    // 9 points, made for the screen's resolution as the system makes its interface fonts.
    font.lfHeight = -MulDiv(9, static_cast<int>(standin::monitor_dpi()), 72);
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    std::wcsncpy(font.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
    return font;
}

BOOL answer_bool(void* data, BOOL value)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<BOOL*>(data) = value;
    return TRUE;
}

BOOL answer_uint(void* data, UINT value)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<UINT*>(data) = value;
    return TRUE;
}

// A size of 96 dpi as the system gives it at the screen's resolution. The caption bars hold
// text in the interface font, which follows the screen's DPI: their heights follow it too, or
// the text is cut at a higher resolution; so do the check marks of check boxes and radio
// buttons and the room between them and their text, or they shrink beside their text and it
// touches them.
int scaled(int at_96_dpi) { return MulDiv(at_96_dpi, static_cast<int>(standin::monitor_dpi()), 96); }

}  // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return standin::screen_width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return standin::screen_height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return scaled(19);
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_MOUSEPRESENT:
    case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return scaled(15);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return scaled(13);
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    default: return 0;
    }
}

int standin::check_mark_gap() { return scaled(4); }

BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT)
{
    switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
        auto* metrics = static_cast<NONCLIENTMETRICSW*>(data);
        constexpr UINT without_padding = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
        if (metrics == nullptr ||
            (metrics->cbSize != sizeof(NONCLIENTMETRICSW) && metrics->cbSize != without_padding)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const UINT size = metrics->cbSize;
        NONCLIENTMETRICSW answer{};
        answer.cbSize = size;
        answer.iBorderWidth = 1;
        answer.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        answer.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        answer.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
        answer.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
        answer.lfCaptionFont = interface_font(FW_BOLD);
        answer.iSmCaptionWidth = 12;
        answer.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
        answer.lfSmCaptionFont = interface_font(FW_BOLD);
        answer.iMenuWidth = GetSystemMetrics(SM_CYMENU) - 1;
        answer.iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
        answer.lfMenuFont = interface_font(FW_NORMAL);
        answer.lfStatusFont = interface_font(FW_NORMAL);
        answer.lfMessageFont = interface_font(FW_NORMAL);
        std::memcpy(metrics, &answer, size);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: {
        if (data == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *static_cast<LOGFONTW*>(data) = interface_font(FW_NORMAL);
        return TRUE;
    }
    case SPI_GETWORKAREA: {
        if (data == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *static_cast<RECT*>(data) = standin::primary_work_area();
        return TRUE;
    }
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT: return answer_uint(data, 4);
    case SPI_GETMOUSEHOVERTIME: return answer_uint(data, 400);
    case SPI_GETWHEELSCROLLLINES: return answer_uint(data, 3);
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETDROPSHADOW:
    case SPI_GETCLIENTAREAANIMATION: return answer_bool(data, FALSE);
    default: SetLastError(ERROR_INVALID_SPI_VALUE); return FALSE;
    }
}
