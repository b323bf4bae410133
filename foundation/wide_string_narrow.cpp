// The string's conversions to and from narrow text.
#include <memory>
#include <vector>

#include "foundation/string_rep.h"
#include "foundation/wide_string.h"
#include "foundation/xvsk.h"
#include "platform/win32/code_page.h"

using VSKString::StringRep;

namespace VSK {

String::String(const char* text) : String()
{
    if (text == nullptr || *text == 0)
        return;
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 1)
        return;
    StringRep* rep = StringRep::Create(units);
    MultiByteToWideChar(CP_ACP, 0, text, -1, rep->Chars(), units);
    rep->Chars()[units - 1] = 0;
    rep->length = units;
    ReleaseRep();
    Adopt(rep);
}

const char* String::MakeNarrowCopy()
{
    StringRep* rep = Rep();
    rep->FreeNarrow();
    const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, m_text, rep->length, nullptr, 0,
                                          nullptr, nullptr);
    auto narrow = std::make_unique<char[]>(bytes > 0 ? static_cast<std::size_t>(bytes) : 1);
    if (bytes > 0)
        WideCharToMultiByte(CP_THREAD_ACP, 0, m_text, rep->length, narrow.get(), bytes, nullptr,
                            nullptr);
    rep->narrow = narrow.release();
    rep->narrowValid = 1;
    return rep->narrow;
}

void String::AssignFromInterface(IVSKString* value)
{
    if (value == nullptr) {
        *this = String();
        return;
    }
    ULONG units = 0;
    ULONG kind = 0;
    HRESULT hr = value->GetLengthAndKind(&units, &kind);
    if (FAILED(hr))
        throw XVSK(hr);
    if (kind == WideTextKind) {
        StringRep* rep = StringRep::Create(static_cast<LONG>(units) + 1);
        hr = value->CopyChars(static_cast<LONG>((units + 1) * sizeof(wchar_t)), rep->Chars());
        if (FAILED(hr)) {
            rep->Destroy();
            throw XVSK(hr);
        }
        rep->Chars()[units] = 0;
        rep->length = static_cast<LONG>(units) + 1;
        ReleaseRep();
        Adopt(rep);
        return;
    }
    std::vector<char> narrow(units + 1);
    hr = value->CopyChars(static_cast<LONG>(units + 1), narrow.data());
    if (FAILED(hr))
        throw XVSK(hr);
    narrow[units] = 0;
    *this = String(narrow.data());
}

} // namespace VSK
