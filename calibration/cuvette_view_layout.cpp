// The cuvette view's layout: the well table and its buttons in the left half, the calculated
// calibration below them, the graph in the right half, the calibration row in the strip along
// the bottom; and the background that draws the strip and the lines between the parts. Every
// size follows the screen's resolution.

#include <algorithm>
#include <string>
#include <vector>

#include "calibration/cuvette_calib_data.h"
#include "calibration/cuvette_view.h"
#include "controls/bmp_txt_button.h"
#include "controls/error_provider.h"
#include "foundation/static_text.h"
#include "foundation/window_dpi.h"
#include "platform/owl/button.h"
#include "platform/owl/dc.h"
#include "platform/owl/font.h"
#include "platform/owl/edit.h"
#include "platform/owl/static.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "platform/win32/system_colors.h"
#include "tableview/column_layout.h"
#include "tableview/tvf_table_view.h"
#include "tableview/tvf_table_view_mgr.h"

namespace Tavrin {
namespace {

constexpr COLORREF DividerColour = 0xDFDFDF;
// The table's row-number width and its least column width at 96 dpi.
constexpr LONG RowNumberWidth = 60;
constexpr LONG ColumnWidth = 120;
// Where the base puts the mouse read-out, at 96 dpi.
constexpr int ReadoutOffset = 7;
// The room a check box's box takes beside its text, at 96 dpi.
constexpr int CheckBoxRoom = 17;

// m, the unit of the layout, its half h, and the strip's height S.
struct Metrics {
    int m;
    int h;
    int strip;
};

Metrics MetricsOf(HWND window)
{
    const int m = VSK::ScaleToDpi(13, VSK::GetWindowDpi(window).second);
    const int h = m / 2;
    return {m, h, m + 2 * h};
}

int ScaledX(HWND window, int pixels) { return VSK::ScaleToDpi(pixels, VSK::GetWindowDpi(window).first); }

// A word of the fit text, and whether a line may break before it: not beside an "=", nor after
// a sign, so that a name stays with its value and a sign with its number.
struct FitTextWord {
    std::wstring text;
    bool breakBefore;
};

std::vector<FitTextWord> FitTextWords(const std::wstring& text)
{
    std::vector<FitTextWord> words;
    bool holdsNext = false;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(L' ', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        words.push_back({word, !words.empty() && !holdsNext && word != L"="});
        holdsNext = word == L"=" || word == L"+" || word == L"-";
    }
    return words;
}

}  // namespace

GraphInsets CuvetteView::GetGraphInsets()
{
    const Metrics metrics = MetricsOf(GetHandle());
    const RECT client = GetClientRect();
    GraphInsets insets;
    insets.left = client.right / 2 + metrics.h;
    insets.top = metrics.h;
    insets.right = metrics.h;
    insets.bottom = metrics.strip;
    return insets;
}

int CuvetteView::GetHeaderWidth()
{
    // The base scales this by the resolution: the graph's width at 96 dpi.
    const Metrics metrics = MetricsOf(GetHandle());
    const int graph = std::max(0, static_cast<int>(GetClientRect().right / 2) - 2 * metrics.h);
    return graph * 96 / std::max(1, VSK::GetWindowDpi(GetHandle()).first);
}

LONG CuvetteView::TableColumnWidth()
{
    LONG width = ScaledX(GetHandle(), ColumnWidth);
    CuvetteCalibData* data = GetTableData();
    TVF_TableView* table = m_tableManager != nullptr ? m_tableManager->View() : nullptr;
    if (data == nullptr || table == nullptr) return width;
    // Wide enough for the longest column title, whose unit the user must read whole.
    const HDC dc = GetDC(table->GetHandle());
    const HGDIOBJ previous = SelectObject(dc, table->MainGrid().BodyFont());
    for (LONG column = 1; column < data->ColumnCount(); ++column) {
        VSK::String title;
        data->GetCellText(MainSection, 0, column, VSK::StringOutParam(title));
        SIZE extent{0, 0};
        GetTextExtentPoint32W(dc, title.CStr(), static_cast<int>(title.Length()), &extent);
        width = std::max<LONG>(width, extent.cx + 2 * TVF::ColumnLayout::WidthMargin);
    }
    SelectObject(dc, previous);
    ReleaseDC(table->GetHandle(), dc);
    return width;
}

void CuvetteView::EvSize(UINT sizeType, const SIZE& size)
{
    if (size.cx == 0 && size.cy == 0) {
        if (m_tableManager != nullptr) m_tableManager->SetLayout(0, 0, 0, 0, 0, RowNumberWidth, ColumnWidth, 0);
        TavrinGraphViewBase::EvSize(sizeType, size);
        return;
    }
    const Metrics metrics = MetricsOf(GetHandle());
    const int m = metrics.m, h = metrics.h;
    const RECT client = GetClientRect();
    const int width = client.right, height = client.bottom;
    const int tableHeight = height - 7 * m - 8 * h;
    LayoutTable();
    const int buttonTop = 2 * h + tableHeight;
    const int selectionWidth = GetDlgItemTextExtent(SetFromSelectionId).cx + 4 * h;
    m_setFromSelection->MoveWindow(h, buttonTop, selectionWidth, 2 * m, true);
    const int deleteWidth = GetDlgItemTextExtent(DeleteRowId).cx + 4 * h;
    m_deleteRow->MoveWindow(width / 2 - 2 * h - deleteWidth, buttonTop, deleteWidth, 2 * m, true);
    TavrinGraphViewBase::EvSize(sizeType, size);
    // After the base, which places the help button the row starts after.
    LayoutResultBlock();
    LayoutCalibrationRow();
    // The mouse read-out goes over the graph, not the table.
    if (StaticText* readout = GetHeaderStrip(); readout != nullptr && readout->GetHandle() != nullptr) {
        const RECT strip = readout->GetWindowRect();
        const POINT corner = ScreenToClient({strip.left, strip.top});
        readout->MoveWindow(width / 2 + h + ScaledX(GetHandle(), ReadoutOffset), corner.y, strip.right - strip.left,
                            strip.bottom - strip.top, true);
    }
}

void CuvetteView::LayoutTable()
{
    if (m_tableManager == nullptr || GetHandle() == nullptr) return;
    const Metrics metrics = MetricsOf(GetHandle());
    const RECT client = GetClientRect();
    m_tableManager->SetLayout(0, metrics.h, metrics.h, client.right / 2 - 2 * metrics.h,
                              client.bottom - 7 * metrics.m - 8 * metrics.h, RowNumberWidth, TableColumnWidth(), 0);
}

int CuvetteView::WrappedTextHeight(int id, int width)
{
    const VSK::String text = GetDlgItemString(id);
    RECT rect{0, 0, width, 0};
    OWL::TClientDC dc(GetHandle());
    dc.SelectObject(*ViewFont());
    DrawTextW(dc, text.CStr(), static_cast<int>(text.Length()), &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return rect.bottom - rect.top;
}

int CuvetteView::FitTextWrapWidth(int room, int margin, int least)
{
    const std::vector<FitTextWord> words = FitTextWords(GetDlgItemString(FitTextId).CStr());
    const std::size_t count = words.size();
    // runs[first][end]: the width of words [first, end) on one line.
    std::vector<std::vector<int>> runs(count, std::vector<int>(count + 1, 0));
    {
        OWL::TClientDC dc(GetHandle());
        dc.SelectObject(*ViewFont());
        for (std::size_t first = 0; first < count; ++first) {
            std::wstring line;
            for (std::size_t end = first + 1; end <= count; ++end) {
                line += (end > first + 1 ? L" " : L"") + words[end - 1].text;
                SIZE extent{0, 0};
                GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
                runs[first][end] = static_cast<int>(extent.cx);
            }
        }
    }
    // The word wrap at `width` puts a word on the line while it fits: the first word of each
    // line, and the end of the text.
    const auto wrap = [&](int width) {
        std::vector<std::size_t> starts{0};
        for (std::size_t end = 1; end < count; ++end)
            if (runs[starts.back()][end + 1] > width) starts.push_back(end);
        starts.push_back(count);
        return starts;
    };
    // The wrap changes only where a width is that of some run of words. Of the widths within
    // the room whose lines each end where a break may be, the widest that leaves the whole
    // margin beside its lines without their breaking elsewhere; else the widest that leaves at
    // least `least` of it; else the widest, with what it leaves.
    std::vector<int> widths;
    for (std::size_t first = 0; first < count; ++first)
        for (std::size_t end = first + 1; end <= count; ++end)
            if (runs[first][end] <= room) widths.push_back(runs[first][end]);
    std::sort(widths.rbegin(), widths.rend());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    int best = 0, bestTier = -1;
    for (const int width : widths) {
        const std::vector<std::size_t> starts = wrap(width);
        const bool breaksWell = std::all_of(starts.begin() + 1, starts.end() - 1,
                                            [&](std::size_t start) { return words[start].breakBefore; });
        if (!breaksWell) continue;
        int widest = 0;
        // The widest the control may be with its lines breaking where they do.
        int keepsBreaks = room;
        for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
            const std::size_t first = starts[line], next = starts[line + 1];
            widest = std::max(widest, runs[first][next]);
            if (next < count) keepsBreaks = std::min(keepsBreaks, runs[first][next + 1] - 1);
        }
        const int padded = std::min(widest + margin, keepsBreaks);
        const int tier = padded == widest + margin ? 2 : padded - widest >= least ? 1 : 0;
        if (tier > bestTier) {
            best = padded;
            bestTier = tier;
        }
    }
    return best;
}

void CuvetteView::LayoutResultBlock()
{
    if (GetHandle() == nullptr) return;
    const Metrics metrics = MetricsOf(GetHandle());
    const int m = metrics.m, h = metrics.h;
    const RECT client = GetClientRect();
    const int boxTop = client.bottom - 5 * m - 5 * h;
    const int boxHeight = 4 * m + 2 * h;
    const int boxWidth = client.right / 2 - 2 * h;
    m_resultBox->MoveWindow(h, boxTop, boxWidth, boxHeight, true);
    const SIZE fit = GetDlgItemTextExtent(FitTextId);
    const int applyWidth = GetDlgItemTextExtent(ApplyId).cx + 2 * h;
    const int fitTop = boxTop + boxHeight / 2;
    // Apply stays inside the box: a fit text too long for the room beside it wraps, its lines
    // centred on the line of one, below the box's caption. Apply stands at the text's right edge
    // either way: 3h beyond its widest line, or as near that as the lines' breaks allow.
    const int room = std::max(0, boxWidth - applyWidth - 2 * h);
    int fitWidth = fit.cx + 3 * h;
    if (fitWidth <= room) {
        m_fitText->MoveWindow(2 * h, fitTop, fitWidth, fit.cy, true);
    } else {
        // At least the gap the calibration row leaves between its controls.
        const int wrapWidth = FitTextWrapWidth(room, 3 * h, h);
        fitWidth = wrapWidth > 0 ? wrapWidth : room;
        const int height = WrappedTextHeight(FitTextId, fitWidth);
        const int top = std::max(boxTop + m, fitTop + fit.cy / 2 - height / 2);
        m_fitText->MoveWindow(2 * h, top, fitWidth, std::min(height, boxTop + boxHeight - top), true);
    }
    m_apply->MoveWindow(2 * h + fitWidth, fitTop - h, applyWidth, 2 * m, true);
    m_apply->ShowWindow(m_fitValid && !IsWorkflowOn() ? SW_SHOW : SW_HIDE);
}

void CuvetteView::LayoutCalibrationRow()
{
    if (GetHandle() == nullptr) return;
    const Metrics metrics = MetricsOf(GetHandle());
    const int h = metrics.h;
    const int middle = GetClientRect().bottom - metrics.strip / 2;
    const RECT help = GetHelpButton().GetWindowRect();
    int x = (help.right - help.left) + 2 * h;
    // Each control centred in the strip; its left edge `gap` after the one before.
    const auto place = [&](OWL::TWindow& control, int gap, int extraWidth, int extraHeight) {
        const SIZE text = GetDlgItemTextExtent(control.GetId());
        x += gap;
        const int height = text.cy + extraHeight;
        const int top = middle - height / 2;
        control.MoveWindow(x, top, text.cx + extraWidth, height, true);
        x += text.cx + extraWidth;
        return top;
    };
    place(*m_enable, 0, 3 * h + ScaledX(GetHandle(), CheckBoxRoom), 0);
    place(*m_slopeLabel, 3 * h, 2 * h, 0);
    place(*m_slope, 0, 2 * h, h);
    place(*m_interceptLabel, h, 2 * h, 0);
    const int editTop = place(*m_intercept, 0, 2 * h, h);
    const SIZE icon = GetDlgItemTextExtent(ValidationIconId);
    m_validationIcon->MoveWindow(x + h, editTop, icon.cx + 2 * h, icon.cy, true);
}

bool CuvetteView::EvEraseBkgnd(HDC dc)
{
    const RECT client = GetClientRect();
    const int strip = MetricsOf(GetHandle()).strip;
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const HPEN pen = CreatePen(PS_SOLID, 1, DividerColour);
    const HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, 0, client.bottom - strip - 1, nullptr);
    LineTo(dc, client.right, client.bottom - strip - 1);
    MoveToEx(dc, client.right / 2, 0, nullptr);
    LineTo(dc, client.right / 2, client.bottom - strip);
    SelectObject(dc, previous);
    DeleteObject(pen);
    const RECT below{0, client.bottom - strip, client.right, client.bottom};
    FillRect(dc, &below, GetSysColorBrush(COLOR_3DFACE));
    return true;
}

HBRUSH CuvetteView::EvCtlColorBtn(HDC dc, HWND control)
{
    // The calibration row stands on the strip's face colour, the rest on the window's.
    SetBkMode(dc, TRANSPARENT);
    const int id = GetDlgCtrlID(control);
    const bool inStrip = id >= EnableId && id <= InterceptId;
    return GetSysColorBrush(inStrip ? COLOR_3DFACE : COLOR_WINDOW);
}

HBRUSH CuvetteView::EvCtlColorStatic(HDC dc, HWND control)
{
    if (GetDlgCtrlID(control) == ValidationIconId) {
        SetBkMode(dc, TRANSPARENT);
        return GetSysColorBrush(COLOR_3DFACE);
    }
    return EvCtlColorBtn(dc, control);
}

}  // namespace Tavrin
