#include "platform/win32/gdi_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/font_faces.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"

using namespace win32_detail;

namespace {

std::function<void(const standin::DrawnText&)>& text_watcher()
{
    static std::function<void(const standin::DrawnText&)> watcher;
    return watcher;
}

bool realize(const DeviceContext& dc, RealizedFont& font)
{
    const Font* selected = font_of(dc.state.font);
    if (selected == nullptr) return false;
    return realize_font(selected->logfont, device_scale_y(dc), dc.dpi, font);
}

int width_of(const RealizedFont& font, const wchar_t* text, std::size_t count)
{
    int width = 0;
    for (std::size_t i = 0; i < count; ++i) width += advance_of(font, text[i]);
    return width;
}

// Draws a run of characters whose text cell starts at `start` (x, device pixels, in the
// text's direction from the reference point) on the baseline `baseline`, turned about the
// reference point by the font's escapement. `advances` (device pixels) may be null.
void draw_run(Painter& painter, const DeviceContext& dc, const RealizedFont& font, POINT reference,
              double start, double baseline, const wchar_t* text, std::size_t count,
              const std::vector<int>* advances, bool opaque)
{
    cairo_t* cr = painter.cr();
    cairo_save(cr);
    cairo_translate(cr, reference.x, reference.y);
    cairo_rotate(cr, -font.escapement);
    int width = 0;
    for (std::size_t i = 0; i < count; ++i)
        width += advances != nullptr ? (*advances)[i] : advance_of(font, text[i]);
    const TEXTMETRICW& m = font.metrics;
    if (opaque) {
        painter.set_color(dc.state.bk_color);
        cairo_rectangle(cr, start, baseline - m.tmAscent, width, m.tmHeight);
        cairo_fill(cr);
    }
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(count);
    double x = start;
    for (std::size_t i = 0; i < count; ++i) {
        glyphs.push_back({glyph_of(font, text[i]), x, baseline});
        x += advances != nullptr ? (*advances)[i] : advance_of(font, text[i]);
    }
    painter.set_color(dc.state.text_color);
    cairo_set_font_face(cr, font.face);
    cairo_matrix_t font_matrix;
    cairo_matrix_init_scale(&font_matrix, font.em * font.x_scale, font.em);
    cairo_set_font_matrix(cr, &font_matrix);
    cairo_set_font_options(cr, text_options());
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    if (m.tmUnderlined != 0) {
        cairo_rectangle(cr, start, baseline + font.underline_offset, width,
                        font.underline_thickness);
        cairo_fill(cr);
    }
    if (m.tmStruckOut != 0) {
        cairo_rectangle(cr, start, baseline - font.strikeout_offset, width,
                        font.underline_thickness);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::size_t text_length(LPCWSTR text, int count)
{
    return count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);
}

int to_logical_width(const DeviceContext& dc, int device)
{
    const double scale = std::abs(device_scale_x(dc));
    return scale == 1.0 ? device : static_cast<int>(std::lround(device / scale));
}

int to_logical_height(const DeviceContext& dc, int device)
{
    const double scale = std::abs(device_scale_y(dc));
    return scale == 1.0 ? device : static_cast<int>(std::lround(device / scale));
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logical)
{
    if (logical == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->logfont = *logical;
    font->logfont.lfFaceName[LF_FACESIZE - 1] = L'\0';
    return add<HFONT>(std::move(font));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    LOGFONTW logical{height,
                     width,
                     escapement,
                     orientation,
                     weight,
                     static_cast<BYTE>(italic),
                     static_cast<BYTE>(underline),
                     static_cast<BYTE>(strikeOut),
                     static_cast<BYTE>(charSet),
                     static_cast<BYTE>(outPrecision),
                     static_cast<BYTE>(clipPrecision),
                     static_cast<BYTE>(quality),
                     static_cast<BYTE>(pitchAndFamily),
                     {}};
    if (face != nullptr) std::wcsncpy(logical.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&logical);
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    const DeviceContext* dc = dc_of(handle);
    RealizedFont font;
    if (dc == nullptr || metrics == nullptr || !realize(*dc, font)) return FALSE;
    *metrics = font.metrics;
    for (LONG* value : {&metrics->tmHeight, &metrics->tmAscent, &metrics->tmDescent,
                        &metrics->tmInternalLeading, &metrics->tmExternalLeading})
        *value = to_logical_height(*dc, *value);
    metrics->tmAveCharWidth = to_logical_width(*dc, metrics->tmAveCharWidth);
    metrics->tmMaxCharWidth = to_logical_width(*dc, metrics->tmMaxCharWidth);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, SIZE* size)
{
    const DeviceContext* dc = dc_of(handle);
    RealizedFont font;
    if (dc == nullptr || size == nullptr || (text == nullptr && count > 0) || count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!realize(*dc, font)) return FALSE;
    size->cx = to_logical_width(*dc, width_of(font, text, static_cast<std::size_t>(count)));
    size->cy = to_logical_height(*dc, font.metrics.tmHeight);
    return TRUE;
}

int GetTextFaceW(HDC handle, int count, LPWSTR face)
{
    const DeviceContext* dc = dc_of(handle);
    const Font* font = dc != nullptr ? font_of(dc->state.font) : nullptr;
    if (font == nullptr) return 0;
    const std::wstring name = font->logfont.lfFaceName;
    if (face == nullptr) return static_cast<int>(name.size() + 1);
    if (count <= 0) return 0;
    const std::size_t copied = std::min(name.size(), static_cast<std::size_t>(count - 1));
    name.copy(face, copied);
    face[copied] = L'\0';
    return static_cast<int>(copied);
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* advances)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || (text == nullptr && count > 0)) return FALSE;
    RealizedFont font;
    if (!realize(*dc, font)) return FALSE;
    const bool update_position = (dc->state.text_align & TA_UPDATECP) != 0;
    const POINT reference = to_device(*dc, update_position ? dc->state.position : POINT{x, y});
    cairo_region_t* clip = nullptr;
    RECT device_rect{};
    if (rect != nullptr) device_rect = rect_to_device(*dc, *rect);
    if (rect != nullptr && (options & ETO_CLIPPED) != 0) {
        const cairo_rectangle_int_t r{device_rect.left, device_rect.top,
                                      device_rect.right - device_rect.left,
                                      device_rect.bottom - device_rect.top};
        clip = cairo_region_create_rectangle(&r);
    }
    std::vector<int> device_advances;
    if (advances != nullptr) {
        for (UINT i = 0; i < count; ++i)
            device_advances.push_back(
                static_cast<int>(std::lround(advances[i] * device_scale_x(*dc))));
    }
    const std::vector<int>* used = advances != nullptr ? &device_advances : nullptr;
    int width = 0;
    for (UINT i = 0; i < count; ++i)
        width += used != nullptr ? (*used)[i] : advance_of(font, text[i]);
    {
        Painter painter(*dc, clip);
        if (!painter.empty()) {
            if (rect != nullptr && (options & ETO_OPAQUE) != 0) {
                painter.set_color(dc->state.bk_color);
                fill_rect(painter.cr(), device_rect);
            }
            const UINT horizontal = dc->state.text_align & TA_CENTER;
            const UINT vertical = dc->state.text_align & TA_BASELINE;
            const double start = horizontal == TA_RIGHT    ? -width
                                 : horizontal == TA_CENTER ? -(width / 2)
                                                           : 0;
            const double baseline = vertical == TA_BASELINE ? 0
                                    : vertical == TA_BOTTOM ? -font.metrics.tmDescent
                                                            : font.metrics.tmAscent;
            draw_run(painter, *dc, font, reference, start, baseline, text, count, used,
                     dc->state.bk_mode == OPAQUE && (options & ETO_OPAQUE) == 0);
            if (const auto& watcher = text_watcher(); watcher && count > 0) {
                const LONG left = reference.x + static_cast<LONG>(start);
                const LONG top = reference.y + static_cast<LONG>(baseline) - font.metrics.tmAscent;
                watcher({std::wstring(text, count), RECT{left, top, left + width, top + font.metrics.tmHeight},
                         static_cast<LONG>(std::lround(font.escapement * 1800.0 / 3.14159265358979323846))});
            }
        }
    }
    if (clip != nullptr) cairo_region_destroy(clip);
    if (update_position) {
        const UINT horizontal = dc->state.text_align & TA_CENTER;
        const int moved = to_logical_width(*dc, width);
        if (horizontal == TA_LEFT)
            dc->state.position.x += moved;
        else if (horizontal == TA_RIGHT)
            dc->state.position.x -= moved;
    }
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

namespace {

struct Line {
    std::wstring text;
    int prefix = -1;  // the index of the marked character
};

// The text's lines with prefixes taken out.
std::vector<Line> split_lines(const std::wstring& text, UINT format)
{
    std::vector<Line> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if ((format & DT_SINGLELINE) == 0 && (c == L'\n' || c == L'\r')) {
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            lines.emplace_back();
            continue;
        }
        if ((format & DT_NOPREFIX) == 0 && c == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&') {
                lines.back().text += L'&';
                ++i;
            } else if (i + 1 < text.size()) {
                lines.back().prefix = static_cast<int>(lines.back().text.size());
            }
            continue;
        }
        if (c == L'\t' && (format & DT_EXPANDTABS) != 0) {
            lines.back().text += L"        ";
            continue;
        }
        if ((format & DT_SINGLELINE) != 0 && (c == L'\n' || c == L'\r')) continue;
        lines.back().text += c;
    }
    return lines;
}

// Breaks lines longer than `width` at spaces (a word longer than the line stays whole). Spaces at
// a line's end need no room: a word goes on the line when the word fits.
std::vector<Line> wrap(const std::vector<Line>& lines, const RealizedFont& font, int width)
{
    std::vector<Line> wrapped;
    for (const Line& line : lines) {
        std::size_t begin = 0;
        const std::wstring& text = line.text;
        while (begin <= text.size()) {
            std::size_t end = begin;
            std::size_t last_break = std::wstring::npos;
            int used = 0;
            while (end < text.size()) {
                const int next = advance_of(font, text[end]);
                if (text[end] != L' ' && used + next > width && last_break != std::wstring::npos) break;
                if (text[end] == L' ') last_break = end;
                used += next;
                ++end;
            }
            if (end < text.size() && last_break != std::wstring::npos) end = last_break;
            Line piece;
            piece.text = text.substr(begin, end - begin);
            if (line.prefix >= static_cast<int>(begin) && line.prefix < static_cast<int>(end))
                piece.prefix = line.prefix - static_cast<int>(begin);
            wrapped.push_back(piece);
            if (end >= text.size()) break;
            begin = end + 1;
        }
    }
    return wrapped;
}

// The text cut after its last whole word that leaves room for " …" within `width` (spaces before
// the cut dropped), then " …"; "…" alone when not even the first word fits.
std::wstring ended_at_word(const RealizedFont& font, const std::wstring& text, int width)
{
    const std::wstring ellipsis = L"\u2026";
    std::wstring ended = ellipsis;
    for (std::size_t end = text.find(L' ');; end = text.find(L' ', end + 1)) {
        std::size_t word_end = end == std::wstring::npos ? text.size() : end;
        while (word_end > 0 && text[word_end - 1] == L' ') --word_end;
        if (word_end > 0) {
            const std::wstring candidate = text.substr(0, word_end) + L" " + ellipsis;
            if (width_of(font, candidate.data(), candidate.size()) > width) break;
            ended = candidate;
        }
        if (end == std::wstring::npos) break;
    }
    return ended;
}

// The text, when wider than `width`, ended at a word as ended_at_word ends it.
std::wstring shortened_at_word(const RealizedFont& font, const std::wstring& text, int width)
{
    if (width_of(font, text.data(), text.size()) <= width) return text;
    return ended_at_word(font, text, width);
}

// Word-broken lines below the box's last whole line are left out (one line stays at least); the
// last line kept then ends in " …" at a word, as does any line too wide for the box.
void end_lines_in_box(std::vector<Line>& lines, const RealizedFont& font, int width, int height)
{
    const auto fit = static_cast<std::size_t>(std::max(1, height / std::max(1, static_cast<int>(font.metrics.tmHeight))));
    const bool cut = lines.size() > fit;
    if (cut) lines.resize(fit);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (!(cut && i + 1 == lines.size()) && width_of(font, line.text.data(), line.text.size()) <= width) continue;
        line.text = ended_at_word(font, line.text, width);
        // The marked character went with the cut.
        if (line.prefix >= static_cast<int>(line.text.size()) - 2) line.prefix = -1;
    }
}

}  // namespace

int DrawTextW(HDC handle, LPCWSTR text, int count, RECT* rect, UINT format)
{
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || rect == nullptr || text == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RealizedFont font;
    if (!realize(*dc, font)) return 0;
    const RECT device = rect_to_device(*dc, *rect);
    std::vector<Line> lines = split_lines(std::wstring(text, text_length(text, count)), format);
    if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0)
        lines = wrap(lines, font, device.right - device.left);
    const int line_height = font.metrics.tmHeight;
    const int box_width = device.right - device.left;
    if ((format & DT_END_ELLIPSIS) != 0 && (format & DT_SINGLELINE) != 0) {
        std::wstring& line = lines.front().text;
        if (width_of(font, line.data(), line.size()) > box_width) {
            const int dots = width_of(font, L"...", 3);
            while (!line.empty() && width_of(font, line.data(), line.size()) + dots > box_width)
                line.pop_back();
            line += L"...";
        }
    }
    if ((format & DT_WORD_ELLIPSIS) != 0 && (format & DT_SINGLELINE) != 0)
        lines.front().text = shortened_at_word(font, lines.front().text, box_width);
    if ((format & DT_WORD_ELLIPSIS) != 0 && (format & (DT_WORDBREAK | DT_SINGLELINE | DT_CALCRECT)) == DT_WORDBREAK)
        end_lines_in_box(lines, font, box_width, device.bottom - device.top);
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, width_of(font, line.text.data(), line.text.size()));
    const int height = line_height * static_cast<int>(lines.size());
    if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left + to_logical_width(*dc, widest);
        rect->bottom = rect->top + to_logical_height(*dc, height);
        return to_logical_height(*dc, height);
    }
    int top = device.top;
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_VCENTER) != 0)
            top = device.top + (device.bottom - device.top - line_height) / 2;
        else if ((format & DT_BOTTOM) != 0)
            top = device.bottom - line_height;
    }
    cairo_region_t* clip = nullptr;
    if ((format & DT_NOCLIP) == 0) {
        const cairo_rectangle_int_t r{device.left, device.top, box_width,
                                      device.bottom - device.top};
        clip = cairo_region_create_rectangle(&r);
    }
    {
        Painter painter(*dc, clip);
        for (std::size_t i = 0; i < lines.size() && !painter.empty(); ++i) {
            const Line& line = lines[i];
            const int width = width_of(font, line.text.data(), line.text.size());
            int left = device.left;
            if ((format & DT_CENTER) != 0)
                left = device.left + (box_width - width) / 2;
            else if ((format & DT_RIGHT) != 0)
                left = device.right - width;
            const int line_top = top + static_cast<int>(i) * line_height;
            draw_run(painter, *dc, font, {left, line_top}, 0, font.metrics.tmAscent,
                     line.text.data(), line.text.size(), nullptr, dc->state.bk_mode == OPAQUE);
            if (const auto& watcher = text_watcher(); watcher && !line.text.empty())
                watcher({line.text, RECT{left, line_top, left + width, line_top + line_height},
                         static_cast<LONG>(std::lround(font.escapement * 1800.0 / 3.14159265358979323846))});
            if (line.prefix >= 0 && (format & DT_HIDEPREFIX) == 0) {
                const int x =
                    left + width_of(font, line.text.data(), static_cast<std::size_t>(line.prefix));
                painter.set_color(dc->state.text_color);
                fill_rect(painter.cr(),
                          {x, line_top + font.metrics.tmAscent + 1,
                           x + advance_of(font, line.text[static_cast<std::size_t>(line.prefix)]),
                           line_top + font.metrics.tmAscent + 2});
            }
        }
    }
    if (clip != nullptr) cairo_region_destroy(clip);
    return to_logical_height(*dc, height);
}

namespace standin {

void set_text_watcher(std::function<void(const DrawnText&)> watcher) { text_watcher() = std::move(watcher); }

}  // namespace standin
