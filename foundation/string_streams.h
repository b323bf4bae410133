#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>

#include "foundation/wide_string.h"

namespace VSK {

// A wide stream buffer over one memory area that its owner provides and grows.
class MemStreamBufBase : public std::basic_streambuf<wchar_t> {
public:
    static constexpr unsigned In = 1;
    static constexpr unsigned Out = 2;
    static constexpr unsigned AppendMode = 8;

protected:
    explicit MemStreamBufBase(unsigned mode) : m_mode(mode) {}

    struct Area {
        wchar_t* data;
        std::size_t capacity;
        std::size_t used;
    };
    // The area, its capacity and the units already used.
    virtual Area GetArea() = 0;
    // Grows the area to capacity units, keeping what was written before the put pointer.
    virtual Area GrowArea(std::size_t capacity) = 0;

    int_type overflow(int_type unit) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

    // Before a write or a seek: opens a closed area again where its text ends, with room for
    // a write when forWrite is set.
    virtual void Reopen(bool forWrite) = 0;
    void OpenPutArea(const Area& area, std::size_t at);

private:
    bool EnsurePutArea();

    unsigned m_mode;
};

// The put area is the storage of a VSK::String, handed on by sharing when finished.
class StringStreamBuf : public MemStreamBufBase {
public:
    StringStreamBuf() : MemStreamBufBase(In | Out) {}
    StringStreamBuf(const StringStreamBuf&) = delete;
    StringStreamBuf& operator=(const StringStreamBuf&) = delete;

    // Terminates the text, closes the put area and answers the text.
    const String& Finish();
    void Clear();

protected:
    Area GetArea() override;
    Area GrowArea(std::size_t capacity) override;
    int_type overflow(int_type unit) override;
    void Reopen(bool forWrite) override;

private:
    void SetWrittenLength(std::size_t units);

    String m_text;
    bool m_closed = false;
};

class OStringStream : public std::basic_ostream<wchar_t> {
public:
    OStringStream();
    OStringStream(const OStringStream&) = delete;
    OStringStream& operator=(const OStringStream&) = delete;

    String Str();
    // Valid while the stream lives and is not written.
    const wchar_t* CStr();

    StringStreamBuf& Buffer() { return m_buffer; }

private:
    StringStreamBuf m_buffer;
};

namespace Automation {

// Numbers in the classic locale, whatever the user's.
class ClassicOStringStream : public OStringStream {
public:
    ClassicOStringStream();
};

} // namespace Automation

} // namespace VSK
