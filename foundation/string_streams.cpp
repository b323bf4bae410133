#include "foundation/string_streams.h"

#include <algorithm>
#include <locale>

#include "foundation/string_rep.h"

namespace VSK {
namespace {

constexpr std::size_t MaxArea = 0x7FFFFFFF;

} // namespace

void MemStreamBufBase::OpenPutArea(const Area& area, std::size_t at)
{
    const std::size_t getAt = gptr() ? static_cast<std::size_t>(gptr() - eback()) : 0;
    const std::size_t getEnd = egptr() ? static_cast<std::size_t>(egptr() - eback()) : 0;
    setp(area.data, area.data + std::min(area.capacity, MaxArea));
    pbump(static_cast<int>(at));
    if (m_mode & In)
        setg(area.data, area.data + std::min(getAt, at), area.data + std::min(getEnd, at));
}

bool MemStreamBufBase::EnsurePutArea()
{
    if (!(m_mode & Out))
        return false;
    if (pptr() == nullptr) {
        const Area area = GetArea();
        OpenPutArea(area, area.used);
    }
    return true;
}

MemStreamBufBase::int_type MemStreamBufBase::overflow(int_type unit)
{
    if (!EnsurePutArea())
        return traits_type::eof();
    if (pptr() == epptr()) {
        const auto used = static_cast<std::size_t>(pptr() - pbase());
        const auto size = static_cast<std::size_t>(epptr() - pbase());
        const std::size_t doubled =
            size > MaxArea / 2 ? MaxArea : std::max<std::size_t>(2 * size, 8);
        if (used >= doubled)
            return traits_type::eof();
        OpenPutArea(GrowArea(doubled), used);
    }
    if (traits_type::eq_int_type(unit, traits_type::eof()))
        return traits_type::not_eof(unit);
    *pptr() = traits_type::to_char_type(unit);
    pbump(1);
    return unit;
}

MemStreamBufBase::pos_type MemStreamBufBase::seekoff(off_type offset, std::ios_base::seekdir way,
                                                     std::ios_base::openmode which)
{
    const pos_type failed(off_type(-1));
    const bool input = (which & std::ios_base::in) != 0 && (m_mode & In) != 0;
    const bool output = (which & std::ios_base::out) != 0;
    if (input && output && way == std::ios_base::cur)
        return failed;
    if (!EnsurePutArea())
        return failed;
    Reopen(false);
    const off_type written = pptr() - pbase();
    if (output && (m_mode & AppendMode))
        return pos_type(written);
    if (input) {
        const off_type base = way == std::ios_base::beg ? 0
                              : way == std::ios_base::cur ? gptr() - eback()
                                                          : written;
        const off_type target = base + offset;
        if (target < 0 || target > written)
            return failed;
        setg(pbase(), pbase() + target, pbase() + written);
    }
    if (output) {
        const off_type base = way == std::ios_base::cur || way == std::ios_base::end ? written : 0;
        const off_type target = base + offset;
        if (target < 0 || target > epptr() - pbase())
            return failed;
        setp(pbase(), epptr());
        pbump(static_cast<int>(target));
        return pos_type(target);
    }
    return input ? pos_type(gptr() - eback()) : failed;
}

MemStreamBufBase::pos_type MemStreamBufBase::seekpos(pos_type position,
                                                     std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

MemStreamBufBase::Area StringStreamBuf::GetArea()
{
    m_text.Unshare();
    return {m_text.m_text, m_text.Capacity(), m_text.Length()};
}

MemStreamBufBase::Area StringStreamBuf::GrowArea(std::size_t capacity)
{
    const auto written = static_cast<std::size_t>(pptr() - pbase());
    SetWrittenLength(written);
    m_text.SetCapacity(static_cast<unsigned>(capacity));
    return {m_text.m_text, m_text.Capacity(), written};
}

void StringStreamBuf::SetWrittenLength(std::size_t units)
{
    VSKString::StringRep::FromChars(m_text.m_text)->length = static_cast<LONG>(units);
}

// The area reopens at the terminator, so that the next text replaces it.
void StringStreamBuf::Reopen(bool forWrite)
{
    if (!m_closed)
        return;
    const std::size_t used = m_text.Length();
    std::size_t capacity = m_text.Capacity();
    if (forWrite && used + 8 > capacity)
        capacity *= 2;
    // A text given away by Finish is copied here, before its length is touched.
    m_text.SetCapacity(static_cast<unsigned>(capacity));
    SetWrittenLength(used);
    OpenPutArea({m_text.m_text, m_text.Capacity(), used}, used);
    m_closed = false;
}

StringStreamBuf::int_type StringStreamBuf::overflow(int_type unit)
{
    if (m_closed && pptr() != nullptr)
        Reopen(true);
    return MemStreamBufBase::overflow(unit);
}

const String& StringStreamBuf::Finish()
{
    if (pptr() == nullptr || m_closed)
        return m_text;
    if (pptr() > pbase() && pptr()[-1] != 0)
        sputc(0);
    auto units = static_cast<std::size_t>(pptr() - m_text.m_text);
    if (units == 0) {
        m_text.m_text[0] = 0;
        units = 1;
    }
    SetWrittenLength(units);
    setp(pptr(), pptr());
    m_closed = true;
    return m_text;
}

void StringStreamBuf::Clear()
{
    m_text.Empty();
    setg(nullptr, nullptr, nullptr);
    OpenPutArea({m_text.m_text, m_text.Capacity(), 0}, 0);
    m_closed = false;
}

OStringStream::OStringStream() : std::basic_ostream<wchar_t>(nullptr) { rdbuf(&m_buffer); }

String OStringStream::Str() { return m_buffer.Finish(); }

const wchar_t* OStringStream::CStr() { return m_buffer.Finish().CStr(); }

namespace Automation {

ClassicOStringStream::ClassicOStringStream() { imbue(std::locale::classic()); }

} // namespace Automation

} // namespace VSK
