#pragma once

// The fonts of the comment texts, one entry per font size and DPI met: a heavy font (weight
// 900) and a normal one, each with its height. The size is 12 points when the host speaks
// Chinese or Japanese, else 10.

#include <map>
#include <memory>
#include <utility>

#include "platform/owl/font.h"

namespace VazorClient {

class DPIFontMap {
public:
    struct Entry {
        std::unique_ptr<OWL::TFont> heavy;
        int heavyHeight = 0;
        std::unique_ptr<OWL::TFont> normal;
        int normalHeight = 0;
    };

    // The entry for the host's language's size at `dpi`, made the first time.
    const Entry& Lookup(int dpi);
    std::size_t Size() const { return m_entries.size(); }

private:
    std::map<std::pair<int, int>, Entry> m_entries;  // (size, DPI)
};

// The process's one cache, empty when the module loads.
DPIFontMap& CommentFonts();

}  // namespace VazorClient
