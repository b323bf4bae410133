#include "platform/win32/font_faces.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <mutex>
#include <tuple>

#include "platform/win32/file_errors.h"
#include "platform/win32/last_error.h"

namespace win32_detail {
namespace {

constexpr const char* font_folder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* font_files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                      "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};

struct LoadedFace {
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
};

struct Faces {
    std::mutex mutex;
    FT_Library library = nullptr;
    LoadedFace faces[4];
    // Advances per face and em size; never freed, like the faces.
    std::map<std::tuple<int, long, long>, std::map<wchar_t, int>> advances;
};

Faces& faces()
{
    static Faces* const instance = new Faces;
    return *instance;
}

const LoadedFace* load_face(int index)
{
    Faces& all = faces();
    if (all.library == nullptr && FT_Init_FreeType(&all.library) != 0) return nullptr;
    LoadedFace& face = all.faces[index];
    if (face.ft == nullptr) {
        const std::string path = std::string(font_folder) + font_files[index];
        if (FT_New_Face(all.library, path.c_str(), 0, &face.ft) != 0) {
            face.ft = nullptr;
            return nullptr;
        }
        face.cairo = cairo_ft_font_face_create_for_ft_face(face.ft, 0);
    }
    return &face;
}

int scaled(double units, double em, double units_per_em)
{
    return static_cast<int>(std::lround(units * em / units_per_em));
}

cairo_scaled_font_t* measuring_font(const RealizedFont& font)
{
    cairo_matrix_t font_matrix;
    cairo_matrix_init_scale(&font_matrix, font.em * font.x_scale, font.em);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    return cairo_scaled_font_create(font.face, &font_matrix, &identity, text_options());
}

}  // namespace

const cairo_font_options_t* text_options()
{
    static cairo_font_options_t* const options = [] {
        cairo_font_options_t* made = cairo_font_options_create();
        cairo_font_options_set_antialias(made, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(made, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(made, CAIRO_HINT_METRICS_ON);
        return made;
    }();
    return options;
}

bool realize_font(const LOGFONTW& logfont, double scale, int dpi, RealizedFont& realized)
{
    Faces& all = faces();
    const std::lock_guard lock(all.mutex);
    const int index = (logfont.lfWeight >= 600 ? 1 : 0) + (logfont.lfItalic != 0 ? 2 : 0);
    const LoadedFace* face = load_face(index);
    if (face == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    const FT_Face ft = face->ft;
    const double units = ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const double win_ascent = os2 != nullptr ? os2->usWinAscent : ft->ascender;
    const double win_descent = os2 != nullptr ? os2->usWinDescent : -ft->descender;
    const double average = os2 != nullptr ? os2->xAvgCharWidth : units / 2;
    scale = std::abs(scale);
    double em = 0;
    if (logfont.lfHeight < 0)
        em = -logfont.lfHeight * scale;
    else if (logfont.lfHeight > 0)
        em = logfont.lfHeight * scale * units / (win_ascent + win_descent);
    else
        em = 16 * units / (win_ascent + win_descent);
    em = std::max(1.0, std::round(em));
    realized.face = face->cairo;
    realized.em = em;
    realized.x_scale = 1;
    if (logfont.lfWidth > 0) {
        const double natural = average * em / units;
        if (natural > 0) realized.x_scale = logfont.lfWidth * scale / natural;
    }
    realized.escapement = logfont.lfEscapement * M_PI / 1800.0;
    TEXTMETRICW& m = realized.metrics;
    m = {};
    if (logfont.lfHeight > 0) {
        // The cell is the height asked for.
        const LONG cell = std::max(1L, std::lround(logfont.lfHeight * scale));
        m.tmAscent = static_cast<LONG>(std::lround(cell * win_ascent / (win_ascent + win_descent)));
        m.tmDescent = cell - m.tmAscent;
    } else {
        m.tmAscent = scaled(win_ascent, em, units);
        m.tmDescent = scaled(win_descent, em, units);
    }
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = m.tmHeight - static_cast<LONG>(em);
    const double line_gap = ft->height - (ft->ascender - ft->descender);
    m.tmExternalLeading =
        std::max(0, scaled(line_gap - ((win_ascent + win_descent) - (ft->ascender - ft->descender)),
                           em, units));
    m.tmAveCharWidth = scaled(average * realized.x_scale, em, units);
    m.tmMaxCharWidth = scaled((ft->bbox.xMax - ft->bbox.xMin) * realized.x_scale, em, units);
    m.tmWeight = logfont.lfWeight != 0 ? logfont.lfWeight : FW_NORMAL;
    m.tmDigitizedAspectX = dpi;
    m.tmDigitizedAspectY = dpi;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFFFC;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmItalic = logfont.lfItalic != 0 ? 1 : 0;
    m.tmUnderlined = logfont.lfUnderline != 0 ? 1 : 0;
    m.tmStruckOut = logfont.lfStrikeOut != 0 ? 1 : 0;
    m.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
    m.tmCharSet = logfont.lfCharSet;
    realized.underline_thickness = std::max(1, scaled(ft->underline_thickness, em, units));
    realized.underline_offset = std::max(1, scaled(-ft->underline_position, em, units));
    realized.strikeout_offset =
        os2 != nullptr ? scaled(os2->yStrikeoutPosition, em, units) : m.tmAscent / 3;
    realized.advances =
        &all.advances[{index, std::lround(em), std::lround(realized.x_scale * 1000)}];
    return true;
}

unsigned long glyph_of(const RealizedFont& font, wchar_t character)
{
    Faces& all = faces();
    const std::lock_guard lock(all.mutex);
    for (const LoadedFace& face : all.faces)
        if (face.cairo == font.face)
            return FT_Get_Char_Index(face.ft, static_cast<FT_ULong>(character));
    return 0;
}

int advance_of(const RealizedFont& font, wchar_t character)
{
    {
        Faces& all = faces();
        const std::lock_guard lock(all.mutex);
        const auto known = font.advances->find(character);
        if (known != font.advances->end()) return known->second;
    }
    cairo_scaled_font_t* measuring = measuring_font(font);
    cairo_glyph_t glyph{glyph_of(font, character), 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(measuring, &glyph, 1, &extents);
    cairo_scaled_font_destroy(measuring);
    const int advance = static_cast<int>(std::lround(extents.x_advance));
    Faces& all = faces();
    const std::lock_guard lock(all.mutex);
    (*font.advances)[character] = advance;
    return advance;
}

}  // namespace win32_detail
