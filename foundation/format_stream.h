#pragma once

#include <array>
#include <cstdint>
#include <ios>
#include <string>

#include "foundation/string_streams.h"

namespace VSK {

// Positional formatting: the format's placeholders %1 .. %20 take the streamed arguments by
// number, in whatever order the format has them. The text is emitted to the target when the
// argument of the highest number has been streamed.
class OFormatStream : public virtual std::basic_ios<wchar_t> {
public:
    static constexpr int MaxPlaceholders = 20;

    OFormatStream(const OFormatStream&) = delete;
    OFormatStream& operator=(const OFormatStream&) = delete;

    template <class T>
    OFormatStream& operator<<(const T& value)
    {
        AppendArgument(value);
        EndArgument();
        return *this;
    }
    OFormatStream& operator<<(const String& value)
    {
        WriteStringArgument(value.CStr(), value.Length());
        EndArgument();
        return *this;
    }
    OFormatStream& operator<<(const std::wstring& value)
    {
        WriteStringArgument(value.data(), value.size());
        EndArgument();
        return *this;
    }

    // An argument is written in parts, then closed with EndArgument.
    template <class T>
    void AppendArgument(const T& value)
    {
        m_arguments << value;
    }
    void WriteStringArgument(const wchar_t* text, std::size_t count);
    void EndArgument();

protected:
    explicit OFormatStream(const String& format);
    // Makes target the stream's buffer and reads the format.
    void AttachTarget(std::basic_streambuf<wchar_t>* target);

private:
    struct Placeholder {
        const wchar_t* percent;    // where the literal segment before it ends
        const wchar_t* after;      // where the next literal segment begins
        std::int32_t argumentStart;
        std::int32_t argumentLength;
        bool doubledPercentBefore; // the segment before it holds "%%"
    };

    void ParseFormat();
    void Emit();
    void WriteLiteral(const wchar_t* first, const wchar_t* last, bool collapse);

    String m_format;
    const wchar_t* m_formatStart;
    const wchar_t* m_formatEnd;
    OStringStream m_arguments;
    std::int32_t m_argumentBegin = 0;
    std::int32_t m_argumentIndex = 0;
    std::int32_t m_expected = 0;
    std::int32_t m_placeholderCount = 0;
    std::array<Placeholder, MaxPlaceholders> m_placeholders{};
    std::array<std::int32_t, MaxPlaceholders> m_placeholderOf{};
    bool m_trailingDoubledPercent = false;
};

class OFormatStringStream : public OFormatStream {
public:
    explicit OFormatStringStream(const wchar_t* format);
    // The format is string-table entry id of this module, with the branding words replaced.
    explicit OFormatStringStream(UINT id);

    String Str() { return m_target.Finish(); }
    const wchar_t* CStr() { return m_target.Finish().CStr(); }

private:
    StringStreamBuf m_target;
};

} // namespace VSK
