/*
 * Fills numbered placeholders such as %1 in a format with values given one after another.
 * AttachTarget parses the format and records where the placeholders lie; argument text is then
 * gathered in m_arguments, and EndArgument has to follow each argument to mark its bounds. Once as
 * many arguments have ended as the highest number asks for, Emit writes literals and arguments to
 * the target in the order of the format.
 */
#include "foundation/format_stream.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "foundation/module_instance.h"

namespace VSK {
namespace {

// A placeholder number as a 32-bit wcstol reads it: saturated to the 32-bit range.
std::int32_t ReadNumber(const wchar_t* text, const wchar_t** end)
{
    wchar_t* stop = nullptr;
    const long value = std::wcstol(text, &stop, 10);
    *end = stop;
    return static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

OFormatStream::OFormatStream(const String& format)
    : m_format(format), m_formatStart(m_format.CStr()),
      m_formatEnd(m_format.CStr() + m_format.Length())
{
    // -1 marks a number for which no placeholder is recorded.
    m_placeholderOf.fill(-1);
}

void OFormatStream::AttachTarget(std::basic_streambuf<wchar_t>* target)
{
    // The target has to be set first, because ParseFormat writes a format without recorded
    // placeholders straight to it.
    init(target);
    ParseFormat();
}

void OFormatStream::ParseFormat()
{
    m_argumentIndex = 0;
    m_expected = 0;
    m_placeholderCount = 0;
    bool doubled = false;
    const wchar_t* scan = m_formatStart;
    while (const wchar_t* percent = std::wcschr(scan, L'%')) {
        if (percent[1] == L'%') {
            // Both signs are skipped, so the second cannot start a placeholder: %%1 is literal
            // text.
            scan = percent + 2;
            doubled = true;
            continue;
        }
        const wchar_t* numberEnd = nullptr;
        const std::int32_t number = ReadNumber(percent + 1, &numberEnd);
        if (number == 0) {
            scan = percent + 1;
            continue;
        }
        // One backslash after the number is swallowed, which lets a digit follow an argument: %1\5
        // gives argument 1 and then a 5.
        const wchar_t* after = *numberEnd == L'\\' ? numberEnd + 1 : numberEnd;
        m_expected = std::max(m_expected, number);
        // Past the table's end a placeholder stays literal text, as numbers above 20 do.
        const bool numbered = number >= 1 && number <= MaxPlaceholders;
        if (numbered && m_placeholderCount < MaxPlaceholders) {
            m_placeholderOf[number - 1] = m_placeholderCount;
            m_placeholders[m_placeholderCount++] = {percent, after, 0, 0, doubled};
            doubled = false;
        }
        scan = numberEnd;
    }
    m_trailingDoubledPercent = doubled;
    if (m_placeholderCount == 0)
        rdbuf()->sputn(m_formatStart, m_formatEnd - m_formatStart);
}

void OFormatStream::WriteStringArgument(const wchar_t* text, std::size_t count)
{
    m_arguments.write(text, static_cast<std::streamsize>(count));
}

void OFormatStream::EndArgument()
{
    // Arguments past the highest number are ignored, so the text is not emitted a second time.
    if (m_argumentIndex >= m_expected)
        return;
    // The argument texts lie end to end, so one position closes this argument and opens the next.
    // For %2-%1 with ab and cde, argument 1 has start 0 and length 2, argument 2 has start 2 and
    // length 3, and Emit writes cde-ab.
    const auto position = static_cast<std::int32_t>(m_arguments.tellp());
    if (m_argumentIndex < MaxPlaceholders && m_placeholderOf[m_argumentIndex] >= 0)
        m_placeholders[m_placeholderOf[m_argumentIndex]].argumentLength =
            position - m_argumentBegin;
    ++m_argumentIndex;
    if (m_argumentIndex < m_expected && m_argumentIndex < MaxPlaceholders &&
        m_placeholderOf[m_argumentIndex] >= 0)
        m_placeholders[m_placeholderOf[m_argumentIndex]].argumentStart = position;
    if (m_argumentIndex == m_expected)
        Emit();
    m_argumentBegin = position;
}

void OFormatStream::Emit()
{
    const wchar_t* arguments = m_arguments.CStr();
    const wchar_t* segment = m_formatStart;
    for (std::int32_t i = 0; i < m_placeholderCount; ++i) {
        const Placeholder& placeholder = m_placeholders[i];
        WriteLiteral(segment, placeholder.percent, placeholder.doubledPercentBefore);
        segment = placeholder.after;
        if (placeholder.argumentLength > 0)
            rdbuf()->sputn(arguments + placeholder.argumentStart, placeholder.argumentLength);
    }
    WriteLiteral(segment, m_formatEnd, m_trailingDoubledPercent);
}

// With collapse, every '%' is dropped and the unit after it written as it stands.
void OFormatStream::WriteLiteral(const wchar_t* first, const wchar_t* last, bool collapse)
{
    if (!collapse) {
        rdbuf()->sputn(first, last - first);
        return;
    }
    // In 50%% the first sign is dropped and the second, being the unit after it, is written, which
    // gives 50%.
    for (const wchar_t* unit = first; unit < last; ++unit) {
        if (*unit == L'%' && ++unit == last)
            break;
        rdbuf()->sputc(*unit);
    }
}

OFormatStringStream::OFormatStringStream(const wchar_t* format) : OFormatStream(String(format))
{
    // The base constructor only stores the format; parsing, and possibly the first output, begins
    // here, once m_target exists.
    AttachTarget(&m_target);
}

OFormatStringStream::OFormatStringStream(UINT id)
    : OFormatStream(String::ConstructFromResource(ModuleInstance(), id, true))
{
    AttachTarget(&m_target);
}

} // namespace VSK
