#include "foundation/wide_string.h"

#include <algorithm>
#include <cwchar>
#include <istream>
#include <memory>
#include <string>

#include "foundation/string_rep.h"
#include "foundation/xmsg.h"
#include "platform/com/interlocked.h"

using VSKString::StringRep;

namespace VSK {
namespace {

constexpr LONG EmptyRepCapacity = 9;

// The one empty representation; the process's own reference goes at exit.
class SharedEmpty {
public:
    SharedEmpty() : m_rep(StringRep::Create(EmptyRepCapacity))
    {
        std::fill_n(m_rep->Chars(), EmptyRepCapacity, L'\0');
    }
    ~SharedEmpty()
    {
        if (InterlockedDecrement(&m_rep->refCount) == 0)
            m_rep->Destroy();
    }
    SharedEmpty(const SharedEmpty&) = delete;
    SharedEmpty& operator=(const SharedEmpty&) = delete;

    wchar_t* Share()
    {
        InterlockedIncrement(&m_rep->refCount);
        return m_rep->Chars();
    }

private:
    StringRep* m_rep;
};

wchar_t* ShareEmpty()
{
    static SharedEmpty empty;
    return empty.Share();
}

// A fresh representation of capacity max(8, capacity) holding count units and a terminator.
StringRep* NewRep(LONG capacity, const wchar_t* text, unsigned count)
{
    StringRep* rep = StringRep::Create(capacity);
    std::copy(text, text + count, rep->Chars());
    rep->Chars()[count] = 0;
    rep->length = static_cast<LONG>(count) + 1;
    return rep;
}

LONG NeededFor(unsigned units) { return static_cast<LONG>(units) + 1; }

// White space as the classic C locale classifies it; units above 255 are never space.
bool IsClassicSpace(std::wint_t unit) { return unit == L' ' || (unit >= L'\t' && unit <= L'\r'); }

void Drop(StringRep* rep)
{
    if (InterlockedDecrement(&rep->refCount) == 0)
        rep->Destroy();
}

bool UnitLess(wchar_t a, wchar_t b)
{
    return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
}

} // namespace

String::String() : m_text(ShareEmpty()) {}

String::String(const String& other) : m_text(other.m_text)
{
    InterlockedIncrement(&Rep()->refCount);
}

String::String(const wchar_t* text)
{
    const std::size_t count = text ? std::wcslen(text) : 0;
    m_text = count == 0 ? ShareEmpty()
                        : NewRep(NeededFor(count), text, static_cast<unsigned>(count))->Chars();
}

String::String(const std::wstring& text)
{
    const auto count = static_cast<unsigned>(text.size());
    m_text = count == 0 ? ShareEmpty() : NewRep(NeededFor(count), text.c_str(), count)->Chars();
}

String::String(const wchar_t* text, int count)
{
    if (count < 0)
        throw xmsg("VSK::String size too big");
    const std::size_t units = text ? ::wcsnlen(text, static_cast<std::size_t>(count)) : 0;
    m_text = units == 0 ? ShareEmpty()
                        : NewRep(NeededFor(units), text, static_cast<unsigned>(units))->Chars();
}

String::String(unsigned count, wchar_t unit)
{
    StringRep* rep = StringRep::Create(NeededFor(count));
    if (unit != 0) {
        std::fill_n(rep->Chars(), count, unit);
        rep->Chars()[count] = 0;
        rep->length = NeededFor(count);
    }
    m_text = rep->Chars();
}

String::~String()
{
    if (m_text != nullptr)
        ReleaseRep();
}

String& String::operator=(const String& other)
{
    InterlockedIncrement(&other.Rep()->refCount);
    ReleaseRep();
    m_text = other.m_text;
    return *this;
}

StringRep* String::Rep() const { return StringRep::FromChars(m_text); }

void String::Adopt(StringRep* rep) { m_text = rep->Chars(); }

void String::ReleaseRep() { Drop(Rep()); }

String String::FromValue(IVSKString* value)
{
    String result;
    if (value != nullptr && value->GetKind() == StringRepKind) {
        value->AddRef();
        result.ReleaseRep();
        result.m_text = const_cast<wchar_t*>(value->GetText());
    } else {
        result.AssignFromInterface(value);
    }
    return result;
}

void String::AttachInterface(IVSKString* value)
{
    AssignFromInterface(value);
    if (value != nullptr)
        value->Release();
}

void String::AdoptBSTR()
{
    const BSTR text = m_text;
    m_text = ShareEmpty();
    if (text == nullptr)
        return;
    const unsigned count = SysStringLen(text);
    const unsigned units = count > 0 && text[count - 1] == 0 ? count - 1 : count;
    if (units > 0) {
        ReleaseRep();
        Adopt(NewRep(NeededFor(units), text, units));
    }
    SysFreeString(text);
}

String::BSTROut::~BSTROut() { m_target.AdoptBSTR(); }

String::BSTROut::operator BSTR*() { return &m_target.m_text; }

String::BSTROut String::OutParam()
{
    ReleaseRep();
    m_text = nullptr;
    return BSTROut(*this);
}

bool String::operator==(const String& other) const
{
    return m_text == other.m_text || std::wcscmp(m_text, other.m_text) == 0;
}

bool String::operator<(const String& other) const
{
    const wchar_t* a = m_text;
    const wchar_t* b = other.m_text;
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return UnitLess(*a, *b);
}

unsigned String::Length() const { return static_cast<unsigned>(Rep()->length - 1); }

unsigned String::Capacity() const { return static_cast<unsigned>(Rep()->capacity); }

bool String::IsShared() const { return Rep()->refCount > 1; }

IVSKString* String::GetInterface() const
{
    Rep()->AddRef();
    return Rep();
}

const char* String::NarrowCopy()
{
    StringRep* rep = Rep();
    return rep->narrowValid && rep->narrow ? rep->narrow : MakeNarrowCopy();
}

void String::Unshare()
{
    StringRep* rep = Rep();
    if (rep->refCount > 1) {
        Adopt(NewRep(rep->capacity, m_text, static_cast<unsigned>(rep->length - 1)));
        Drop(rep);
    } else {
        rep->narrowValid = 0;
    }
}

void String::SetCapacity(unsigned capacity)
{
    StringRep* rep = Rep();
    const auto wanted = static_cast<LONG>(capacity);
    if (rep->refCount == 1 && rep->capacity == wanted) {
        rep->narrowValid = 0;
        return;
    }
    StringRep* grown = StringRep::Create(wanted);
    const LONG kept = std::min(rep->length, grown->capacity);
    std::copy(m_text, m_text + kept, grown->Chars());
    grown->length = kept;
    if (kept == grown->capacity && kept > 0)
        grown->Chars()[kept - 1] = 0;
    Adopt(grown);
    Drop(rep);
}

void String::ResetCapacity(unsigned capacity)
{
    ReleaseRep();
    Adopt(StringRep::Create(static_cast<LONG>(capacity)));
}

void String::Empty()
{
    if (IsShared())
        ResetCapacity(Capacity());
    StringRep* rep = Rep();
    rep->FreeNarrow();
    rep->length = 1;
    m_text[0] = 0;
}

StringBuffer String::GetBuffer(unsigned count)
{
    StringRep* rep = Rep();
    if (rep->refCount > 1 || static_cast<unsigned>(rep->capacity) < count + 1)
        ResetCapacity(count + 1);
    rep = Rep();
    rep->FreeNarrow();
    rep->length = 1;
    m_text[0] = 0;
    m_text[count] = 0;
    return StringBuffer(*this);
}

StringBuffer::~StringBuffer()
{
    StringRep* rep = m_target.Rep();
    const auto capacity = static_cast<std::size_t>(rep->capacity);
    const std::size_t units = ::wcsnlen(m_target.m_text, capacity);
    if (units == capacity) {
        m_target.m_text[capacity - 1] = 0;
        rep->length = rep->capacity;
    } else {
        rep->length = static_cast<LONG>(units) + 1;
    }
}

void String::AppendUnits(const wchar_t* text, unsigned count)
{
    // A source inside our own block would move with the growth below.
    const wchar_t* blockEnd = m_text + Rep()->capacity;
    if (count > 0 && text >= m_text && text < blockEnd) {
        const std::wstring copy(text, count);
        AppendUnits(copy.c_str(), count);
        return;
    }
    Unshare();
    const LONG needed = Rep()->length + static_cast<LONG>(count);
    if (needed > Rep()->capacity)
        SetCapacity(static_cast<unsigned>(needed + needed / 2));
    StringRep* rep = Rep();
    wchar_t* end = m_text + rep->length - 1;
    std::copy(text, text + count, end);
    end[count] = 0;
    rep->length = needed;
}

void String::Append(const String& other)
{
    const String keep(other);
    AppendUnits(keep.m_text, keep.Length());
}

void String::AppendChars(const wchar_t* text)
{
    AppendUnits(text, text ? static_cast<unsigned>(std::wcslen(text)) : 0);
}

void String::AppendChar(wchar_t unit) { AppendUnits(&unit, 1); }

void String::EraseRange(unsigned first, unsigned last)
{
    const unsigned end = Length();
    if (last <= first || first >= end)
        return;
    Unshare();
    StringRep* rep = Rep();
    if (last >= end) {
        m_text[first] = 0;
        rep->length = static_cast<LONG>(first) + 1;
        return;
    }
    std::copy(m_text + last, m_text + rep->length, m_text + first);
    rep->length -= static_cast<LONG>(last - first);
}

void String::Replace(unsigned pos, unsigned count, const String& other)
{
    const String keep(other);
    if (pos >= Length()) {
        Append(keep);
        return;
    }
    const unsigned erased = std::min(count, Length() - pos);
    EraseRange(pos, pos + erased);
    const unsigned inserted = keep.Length();
    if (inserted == 0)
        return;
    Unshare();
    const LONG needed = Rep()->length + static_cast<LONG>(inserted);
    if (needed > Rep()->capacity)
        SetCapacity(static_cast<unsigned>(needed));
    StringRep* rep = Rep();
    std::copy_backward(m_text + pos, m_text + rep->length, m_text + needed);
    std::copy(keep.m_text, keep.m_text + inserted, m_text + pos);
    rep->length = needed;
}

void String::Erase(unsigned pos, unsigned count) { Replace(pos, count, String()); }

String String::Mid(unsigned pos, unsigned count) const
{
    String result;
    const unsigned end = Length();
    if (pos < end) {
        const unsigned units = std::min(count, end - pos);
        if (units > 0) {
            result.ReleaseRep();
            result.Adopt(NewRep(NeededFor(units), m_text + pos, units));
        }
    }
    return result;
}

int String::FindLastOf(const wchar_t* set, unsigned count) const
{
    if (set == nullptr || count == 0)
        return -1;
    for (unsigned i = Length(); i-- > 0;) {
        if (std::wmemchr(set, m_text[i], count) != nullptr)
            return static_cast<int>(i);
    }
    return -1;
}

void String::ReplaceChar(wchar_t from, wchar_t to)
{
    Unshare();
    std::replace(m_text, m_text + Length(), from, to);
}

void String::AssignChar(wchar_t unit)
{
    if (IsShared())
        ResetCapacity(8);
    StringRep* rep = Rep();
    rep->FreeNarrow();
    m_text[0] = unit;
    m_text[1] = 0;
    rep->length = 2;
}

void String::DestroyRange(String* first, String* last) { std::destroy(first, last); }

bool StringRange::Equal(StringRange a, StringRange b)
{
    return std::equal(a.first, a.last, b.first, b.last);
}

StringOutParam::~StringOutParam()
{
    if (m_value != nullptr && m_value->GetKind() == StringRepKind) {
        m_target.ReleaseRep();
        m_target.m_text = const_cast<wchar_t*>(m_value->GetText());
    } else if (m_value != nullptr) {
        m_target.AttachInterface(m_value);
    } else {
        m_target = String();
    }
}

std::wistream& operator>>(std::wistream& in, String& text)
{
    text.Empty();
    using Traits = std::wistream::traits_type;
    const std::wistream::sentry ok(in, true);
    if (!ok)
        return in;
    std::wstreambuf* source = in.rdbuf();
    std::ios_base::iostate state = std::ios_base::goodbit;
    Traits::int_type next = source->sgetc();
    while (next != Traits::eof() && IsClassicSpace(static_cast<std::wint_t>(next)))
        next = source->snextc();
    bool extracted = false;
    for (;;) {
        StringRep* rep = text.Rep();
        // At most width - 1 units per round, width being the free room.
        const LONG room = rep->capacity - rep->length - 1;
        wchar_t* out = text.m_text + rep->length - 1;
        LONG taken = 0;
        while (taken < room && next != Traits::eof() &&
               !IsClassicSpace(static_cast<std::wint_t>(next))) {
            out[taken++] = Traits::to_char_type(next);
            next = source->snextc();
        }
        out[taken] = 0;
        rep->length += taken;
        extracted = extracted || taken > 0;
        if (next == Traits::eof()) {
            state |= std::ios_base::eofbit;
            break;
        }
        if (IsClassicSpace(static_cast<std::wint_t>(next)))
            break;
        text.SetCapacity(static_cast<unsigned>(2 * rep->capacity));
    }
    if (!extracted)
        state |= std::ios_base::failbit;
    in.setstate(state);
    return in;
}

} // namespace VSK
