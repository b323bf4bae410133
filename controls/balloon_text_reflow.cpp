/*
 * Lays text out in lines by taking one line at a time off the front of a shrinking copy. Each pass
 * drops leading white space, scans up to 58 characters for a line break or the last usable break
 * point, then moves the line to the result. Whether a double-quoted run is still open passes from
 * one line to the next.
 */
#include "controls/balloon_text_reflow.h"

#include <cwctype>

namespace VSKControls {
namespace {

constexpr std::size_t ScannedCharacters = 58;
constexpr std::size_t CutAfter = 59;

bool IsBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

bool IsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

}  // namespace

std::wstring ReflowBalloonText(const std::wstring& content)
{
    if (content.empty() || (content.size() == 1 && IsSpace(content[0]))) return L" \n";
    std::wstring rest = content;
    std::wstring result;
    bool quoted = false;  // a quoted run carried over from the line before
    while (!rest.empty()) {
        // A line feed is kept here, so a blank line in the input still yields an empty line.
        std::size_t start = 0;
        while (start < rest.size() && IsSpace(rest[start]) && rest[start] != L'\n') ++start;
        rest.erase(0, start);
        if (rest.empty()) break;

        bool inside = quoted;
        std::size_t breakAt = 0;  // after the last break point; 0: none
        std::size_t lineEnd = rest.size();
        std::size_t next = rest.size();
        bool ended = false;
        for (std::size_t i = 0; i < rest.size() && i < ScannedCharacters; ++i) {
            const wchar_t c = rest[i];
            if (IsBreak(c)) {
                lineEnd = i;
                next = i + (c == L'\r' && i + 1 < rest.size() && rest[i + 1] == L'\n' ? 2 : 1);
                ended = true;
                break;
            }
            if (c == L'"') {
                inside = !inside;
            } else if (!inside && (c == L',' || IsSpace(c))) {
                breakAt = i + 1;
                if (c != L',') {
                    // The white space that follows a break goes with it.
                    std::size_t spaces = breakAt;
                    while (spaces < rest.size() && IsSpace(rest[spaces]) && !IsBreak(rest[spaces]))
                        ++spaces;
                    // This may leave lineEnd and next beyond the shortened text; substr and erase
                    // clamp them.
                    rest.erase(breakAt, spaces - breakAt);
                }
            }
        }
        if (!ended && rest.size() > ScannedCharacters) {
            if (breakAt != 0) {
                // Break points lie outside quotes.
                lineEnd = next = breakAt;
                inside = false;
            } else {
                // With 70 letters and no break point, 59 go out and 11 stay. The quotes are
                // recounted from the line's start because the scan stopped one character short of
                // the cut.
                lineEnd = next = CutAfter;
                inside = quoted;
                for (std::size_t i = 0; i < CutAfter; ++i)
                    if (rest[i] == L'"') inside = !inside;
            }
        }
        result += rest.substr(0, lineEnd);
        result += L"\r\n";
        quoted = inside;
        rest.erase(0, next);
    }
    return result;
}

}  // namespace VSKControls
