/*
 * Tests the COM face of String: its IVSKString representation, the conversion from foreign
 * implementations and the out-parameter helpers. Own representations are shared by counting
 * references, foreign texts are copied, and the tests tell the two apart by text pointers and
 * counts. Fresh makes an unshared representation through CreateString, and ForeignString plays
 * another library's object. GetInterface adds a reference, so the tests release what they get from
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/tests/string_test_support.h"
#include "foundation/wide_string.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

using VSK::String;

namespace {


// A string of another library: its kind is not 9, so its text must be copied.
class ForeignString : public IVSKString {
public:
    // m_narrow is built from m_text, which works because m_text is declared first and so
    // initialised first. Each character is cut to one byte: U+00E9 becomes 0xE9.
    ForeignString(std::wstring text, ULONG kind, bool nullBSTR = false)
        : m_text(std::move(text)), m_narrow(m_text.begin(), m_text.end()), m_kind(kind),
          m_nullBSTR(nullBSTR)
    {
    }

    // Tests read this count to see what was kept or released. The object lives on the stack, so
    // reaching zero destroys nothing.
    LONG refs = 1;

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT SetBSTR(BSTR) override { return E_NOTIMPL; }
    HRESULT GetBSTR(BSTR* text) override
    {
        *text = m_nullBSTR ? nullptr : SysAllocStringLen(m_text.c_str(), m_text.size());
        return S_OK;
    }
    HRESULT IsEmpty(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT GetLength(ULONG*) override { return E_NOTIMPL; }
    HRESULT IsEqual(IVSKString*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsShared(VARIANT_BOOL*) override { return E_NOTIMPL; }
    ULONG GetKind() override { return m_kind; }
    HRESULT CopyChars(LONG bytes, void* buffer) override
    {
        // The kind decides whether wide or narrow characters are copied, and the size needed
        // includes the terminator in that width.
        const bool wide = m_kind == WideTextKind;
        const std::size_t needed =
            wide ? (m_text.size() + 1) * sizeof(wchar_t) : m_narrow.size() + 1;
        if (static_cast<std::size_t>(bytes) < needed)
            return E_FAIL;
        std::memcpy(buffer, wide ? static_cast<const void*>(m_text.c_str()) : m_narrow.c_str(),
                    needed);
        return S_OK;
    }
    HRESULT GetLengthAndKind(ULONG* length, ULONG* kind) override
    {
        *length = static_cast<ULONG>(m_text.size());
        *kind = m_kind;
        return S_OK;
    }
    HRESULT GetCapacity(ULONG*) override { return E_NOTIMPL; }
    HRESULT CreateString(ULONG, IVSKString**) override { return E_NOTIMPL; }
    HRESULT GetVariant(VARIANT*) override { return E_NOTIMPL; }
    ULONG Length() override { return static_cast<ULONG>(m_text.size()); }
    void Destroy() override {}
    ULONG Reserved() override { return 0; }
    const wchar_t* GetText() override { return m_text.c_str(); }

private:
    std::wstring m_text;
    std::string m_narrow;
    ULONG m_kind;
    bool m_nullBSTR;
};

// A fresh representation with one reference, as the host gets it from CreateString.
IVSKString* Fresh(ULONG units, const wchar_t* text)
{
    // The empty string's representation serves as the factory. Its reference is dropped again once
    // the new one exists.
    IVSKString* factory = String().GetInterface();
    IVSKString* rep = nullptr;
    EXPECT_EQ(factory->CreateString(units, &rep), S_OK);
    factory->Release();
    if (text != nullptr) {
        BSTR value = SysAllocString(text);
        EXPECT_EQ(rep->SetBSTR(value), S_OK);
        // The representation has its own copy of the text by now, so the BSTR can go.
        SysFreeString(value);
    }
    return rep;
}

TEST(StringInterface, QueryInterfaceAnswersTheThreeIdentities)
{
    const String s(L"abc");
    IVSKString* rep = s.GetInterface();
    for (const IID& iid : {IID_IUnknown, IID_IAutoVSKString, IID_IVSKString}) {
        void* object = nullptr;
        EXPECT_EQ(rep->QueryInterface(iid, &object), S_OK);
        EXPECT_EQ(object, rep);
        // Held by s, by rep and by the pointer just queried.
        EXPECT_EQ(RefCount(s), 3u);
        rep->Release();
    }
    // Starts non-null to show that a refused query clears it.
    void* object = rep;
    const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    EXPECT_EQ(rep->QueryInterface(other, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(rep->Release(), 1u);
}

TEST(StringInterface, QueriesDescribeTheText)
{
    const String s(L"hello");
    IVSKString* rep = s.GetInterface();
    ULONG length = 0;
    ULONG kind = 0;
    ULONG capacity = 0;
    VARIANT_BOOL flag = 0;
    // GetKind answers 9, the mark of an own representation, whereas GetLengthAndKind below answers
    // 2 for the same object.
    EXPECT_EQ(rep->GetKind(), 9u);
    EXPECT_EQ(rep->Length(), 5u);
    EXPECT_EQ(rep->GetLength(&length), S_OK);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(rep->GetLengthAndKind(&length, &kind), S_OK);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(rep->GetCapacity(&capacity), S_OK);
    EXPECT_EQ(capacity, 7u);
    EXPECT_EQ(rep->IsEmpty(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_EQ(rep->IsShared(&flag), S_OK);
    // Both s and rep hold the representation, so it counts as shared.
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(rep->GetText(), s.CStr());
    EXPECT_EQ(rep->Reserved(), 0u);
    rep->Release();
}

TEST(StringInterface, SetBSTRNeedsAnUnsharedRepresentationWithRoom)
{
    IVSKString* rep = Fresh(4, nullptr);
    BSTR fits = SysAllocString(L"abcd");
    BSTR tooLong = SysAllocString(L"abcdefgh");
    EXPECT_EQ(rep->SetBSTR(fits), S_OK);
    EXPECT_STREQ(rep->GetText(), L"abcd");
    // A text that does not fit is refused as a whole; the old one stays.
    EXPECT_EQ(rep->SetBSTR(tooLong), E_FAIL);
    EXPECT_STREQ(rep->GetText(), L"abcd");
    // With a second holder the same call fails, since writing in place would change the text under
    // the other one. After the release it works, and null then means empty.
    rep->AddRef();
    EXPECT_EQ(rep->SetBSTR(nullptr), E_FAIL);
    rep->Release();
    EXPECT_EQ(rep->SetBSTR(nullptr), S_OK);
    EXPECT_EQ(rep->Length(), 0u);
    SysFreeString(fits);
    SysFreeString(tooLong);
    rep->Release();
}

TEST(StringInterface, GetBSTR)
{
    const String s(L"text");
    IVSKString* rep = s.GetInterface();
    BSTR out = SysAllocString(L"previous");
    EXPECT_EQ(rep->GetBSTR(&out), S_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(SysStringLen(out), 4u);
    EXPECT_EQ(std::wstring(out), L"text");
    SysFreeString(out);
    EXPECT_EQ(rep->GetBSTR(nullptr), E_FAIL);
    rep->Release();

    IVSKString* empty = String().GetInterface();
    out = SysAllocString(L"previous");
    EXPECT_EQ(empty->GetBSTR(&out), S_OK);
    // Empty text is handed out as a null BSTR, not as an allocated empty one.
    EXPECT_EQ(out, nullptr);
    empty->Release();
}

TEST(StringInterface, IsEqualWithOwnAndForeignStrings)
{
    struct Case {
        const wchar_t* own;
        IVSKString* other;
        VARIANT_BOOL expected;
    };
    const String abc(L"abc");
    IVSKString* sameText = Fresh(3, L"abc");
    IVSKString* otherText = Fresh(3, L"abd");
    ForeignString foreignAbc(L"abc", 0);
    ForeignString foreignAbcd(L"abcd", 0);
    ForeignString foreignEmpty(L"", 0);
    ForeignString foreignNull(L"", 0, true);
    // The abc and abcd pairs test a prefix in both directions, so comparing only up to the shorter
    // length would fail.
    const Case cases[] = {
        {L"abc", sameText, VARIANT_TRUE},
        {L"abc", otherText, VARIANT_FALSE},
        {L"abc", &foreignAbc, VARIANT_TRUE},
        {L"abc", &foreignAbcd, VARIANT_FALSE},
        {L"abcd", &foreignAbc, VARIANT_FALSE},
        {L"abc", &foreignNull, VARIANT_FALSE},
        {L"", &foreignNull, VARIANT_TRUE},
        // A non-null empty BSTR is not the empty text.
        {L"", &foreignEmpty, VARIANT_FALSE},
    };
    for (const Case& c : cases) {
        IVSKString* own = String(c.own).GetInterface();
        // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so IsEqual must have written the
        // answer.
        VARIANT_BOOL equal = 1;
        EXPECT_EQ(own->IsEqual(c.other, &equal), S_OK);
        EXPECT_EQ(equal, c.expected) << c.own;
        own->Release();
    }
    IVSKString* self = abc.GetInterface();
    VARIANT_BOOL equal = 0;
    self->IsEqual(self, &equal);
    EXPECT_EQ(equal, VARIANT_TRUE);
    self->Release();
    sameText->Release();
    otherText->Release();
}

TEST(StringInterface, CopyCharsNeedsRoomForTheTerminator)
{
    const String s(L"abc");
    IVSKString* rep = s.GetInterface();
    // Room for three characters and the terminator; the filler shows whether a failed call touched
    // the buffer.
    std::vector<wchar_t> buffer(4, L'#');
    const auto bytes = static_cast<LONG>(4 * sizeof(wchar_t));
    EXPECT_EQ(rep->CopyChars(bytes - 1, buffer.data()), E_FAIL);
    EXPECT_EQ(buffer[0], L'#');
    EXPECT_EQ(rep->CopyChars(bytes, buffer.data()), S_OK);
    EXPECT_EQ(std::wstring(buffer.data()), L"abc");
    rep->Release();
}

TEST(StringInterface, CreateStringAndGetVariant)
{
    IVSKString* rep = Fresh(20, L"xyz");
    ULONG capacity = 0;
    rep->GetCapacity(&capacity);
    EXPECT_EQ(capacity, 20u);
    VARIANT value;
    EXPECT_EQ(rep->GetVariant(&value), S_OK);
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(value.bstrVal), L"xyz");
    // The variant carries a BSTR of its own, which the caller frees.
    SysFreeString(value.bstrVal);
    rep->Release();

    IVSKString* empty = String().GetInterface();
    EXPECT_EQ(empty->GetVariant(&value), S_OK);
    // An empty text keeps the type VT_BSTR and has a null pointer in it.
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(value.bstrVal, nullptr);
    empty->Release();
}

TEST(StringInterface, FromValueSharesOwnAndCopiesForeignText)
{
    const String own(L"shared");
    IVSKString* rep = own.GetInterface();
    const String taken = String::FromValue(rep);
    EXPECT_EQ(taken.CStr(), own.CStr());
    rep->Release();
    // rep is released, so own and taken are the two holders left.
    EXPECT_EQ(RefCount(own), 2u);

    ForeignString wide(L"wide \u20AC", WideTextKind);
    EXPECT_EQ(Text(String::FromValue(&wide)), L"wide \u20AC");
    // Kind 1 hands over narrow bytes, and 0xE9 has to come back as U+00E9.
    ForeignString narrow(L"narrow \xE9", 1);
    EXPECT_EQ(Text(String::FromValue(&narrow)), L"narrow \u00E9");
    EXPECT_EQ(String::FromValue(nullptr).CStr(), String().CStr());
    // The text was copied, so no reference to the foreign object is kept.
    EXPECT_EQ(wide.refs, 1);
}

TEST(StringInterface, AttachInterfaceReleasesOnce)
{
    ForeignString foreign(L"foreign", WideTextKind);
    // One reference for the test and one that AttachInterface takes over. The text is copied and
    // the second reference given back, which leaves 1.
    foreign.refs = 2;
    String s;
    s.AttachInterface(&foreign);
    EXPECT_EQ(Text(s), L"foreign");
    EXPECT_EQ(foreign.refs, 1);
}

TEST(StringInterface, StringOutParamAdoptsOwnRepresentations)
{
    String target(L"old");
    const String keepOld = target;
    IVSKString* returned = Fresh(5, L"new");
    {
        // The helper adopts the pointer when it is destroyed, so the block must end before target
        // is checked.
        VSK::StringOutParam out(target);
        *static_cast<IVSKString**>(out) = returned;
    }
    // The same text pointer and a count of 1: target took over the reference from Fresh without
    // copying or adding one.
    EXPECT_EQ(target.CStr(), returned->GetText());
    EXPECT_EQ(RefCount(target), 1u);
    // target has let go of its old text, which leaves keepOld as the only holder.
    EXPECT_EQ(RefCount(keepOld), 1u);

    ForeignString foreign(L"copied", WideTextKind);
    foreign.refs = 2;
    {
        VSK::StringOutParam out(target);
        *static_cast<IVSKString**>(out) = &foreign;
    }
    // A foreign representation can't be adopted, so its text is copied and the returned reference
    // released.
    EXPECT_EQ(Text(target), L"copied");
    EXPECT_EQ(foreign.refs, 1);

    { VSK::StringOutParam out(target); }
    // Nothing was stored through the helper, so target ends up empty and does not keep its earlier
    // text.
    EXPECT_EQ(target.CStr(), String().CStr());
}

// A host call with a BSTR out-argument.
void HostName(BSTR* out, const wchar_t* text, UINT units)
{
    *out = text ? SysAllocStringLen(text, units) : nullptr;
}

TEST(StringInterface, OutParamAdoptsTheReturnedBSTR)
{
    String s(L"before");
    HostName(s.OutParam(), L"host", 4);
    EXPECT_EQ(Text(s), L"host");
    EXPECT_EQ(s.Capacity(), 8u);
    // Nine units, the last one a null character; the text that comes out is the eight before it.
    HostName(s.OutParam(), L"with nul\0", 9);
    EXPECT_EQ(Text(s), L"with nul");
    HostName(s.OutParam(), nullptr, 0);
    EXPECT_EQ(s.CStr(), String().CStr());
    // An allocated empty BSTR also ends as the shared empty text, although IsEqual above tells it
    // from a null one.
    HostName(s.OutParam(), L"", 0);
    EXPECT_EQ(s.CStr(), String().CStr());
}

} // namespace
