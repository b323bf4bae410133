/*
 * Creates the comment fonts on demand and keeps them in a process-wide cache, measuring each font
 * once on the screen DC so later lookups need no GDI work.
 */
#include "analysis/dpi_font_map.h"

#include "foundation/application_queries.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"

namespace VazorClient {
namespace {

DPIFontMap commentFonts;

int HeightOf(const OWL::TFont& font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font.GetHandle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

}  // namespace

const DPIFontMap::Entry& DPIFontMap::Lookup(int dpi)
{
    const int size = VSK::IsChineseOrJapanese(VSK::ApplicationLanguage()) ? 12 : 10;
    const auto key = std::make_pair(size, dpi);
    // The language is asked on each call, so a change of size selects another entry and leaves the
    // old one cached.
    if (const auto found = m_entries.find(key); found != m_entries.end()) return found->second;
    // A negative height asks for character height without internal leading: 10 points at 96 DPI
    // gives -13.
    const int height = -MulDiv(size, dpi, 72);
    Entry entry;
    entry.heavy = std::make_unique<OWL::TFont>(L"Tahoma", height, 0, 0, 0, FW_HEAVY);
    entry.heavyHeight = HeightOf(*entry.heavy);
    entry.normal = std::make_unique<OWL::TFont>(L"Tahoma", height, 0, 0, 0, FW_DONTCARE);
    entry.normalHeight = HeightOf(*entry.normal);
    // Map nodes do not move, so references returned earlier survive later insertions.
    return m_entries.emplace(key, std::move(entry)).first->second;
}

DPIFontMap& CommentFonts() { return commentFonts; }

}  // namespace VazorClient
