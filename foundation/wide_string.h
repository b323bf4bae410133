#pragma once

#include <iosfwd>
#include <string>

#include "foundation/ivsk_string.h"

namespace VSKString {
class StringRep;
}

namespace VSK {

class StringBuffer;
class StringStreamBuf;

// Reference-counted, copy-on-write wide text; the handle holds only the address of the first
// character, and the header lies just before it.
class String {
public:
    String();
    String(const String& other);
    String(const wchar_t* text);
    String(const char* text);
    String(const std::wstring& text);
    // Copies up to count units, stopping at a NUL; a negative count throws xmsg.
    String(const wchar_t* text, int count);
    String(unsigned count, wchar_t unit);
    ~String();

    String& operator=(const String& other);

    static String FromValue(IVSKString* value);
    void AssignFromInterface(IVSKString* value);
    // As AssignFromInterface, then releases the interface once.
    void AttachInterface(IVSKString* value);

    // Binds the handle as a BSTR* out-argument of a host call; when the proxy goes, at the end
    // of the call's full expression, the returned BSTR becomes the text and is freed.
    class BSTROut {
    public:
        explicit BSTROut(String& target) : m_target(target) {}
        BSTROut(const BSTROut&) = delete;
        BSTROut& operator=(const BSTROut&) = delete;
        ~BSTROut();
        operator BSTR*();

    private:
        String& m_target;
    };
    BSTROut OutParam();

    // Text of string-table entry id of module (null: the main program); substitute applies the
    // branding words. Id 0, a missing or an empty entry give the empty text.
    void LoadResource(HINSTANCE module, UINT id, bool substitute);
    static String ConstructFromResource(HINSTANCE module, UINT id, bool substitute);

    bool operator==(const String& other) const;
    bool operator<(const String& other) const;

    const wchar_t* CStr() const { return m_text; }
    // Units before the terminator.
    unsigned Length() const;
    unsigned Capacity() const;
    bool IsEmpty() const { return m_text[0] == 0; }
    bool IsShared() const;
    // The representation as an interface, with a reference added for the receiver.
    IVSKString* GetInterface() const;

    // The text in the thread's ANSI code page, cached in the header until the next change.
    const char* MakeNarrowCopy();
    const char* NarrowCopy();

    void Unshare();
    void SetCapacity(unsigned capacity);
    void ResetCapacity(unsigned capacity);
    void Empty();
    StringBuffer GetBuffer(unsigned count);

    void Append(const String& other);
    void AppendChars(const wchar_t* text);
    void AppendChar(wchar_t unit);
    // Positions past the end leave the text as it is.
    void EraseRange(unsigned first, unsigned last);
    // A position past the end appends.
    void Replace(unsigned pos, unsigned count, const String& other);
    void Erase(unsigned pos, unsigned count);
    String Mid(unsigned pos, unsigned count) const;
    int FindLastOf(const wchar_t* set, unsigned count) const;
    void ReplaceChar(wchar_t from, wchar_t to);
    void AssignChar(wchar_t unit);

    static void DestroyRange(String* first, String* last);

private:
    friend class StringBuffer;
    friend class StringOutParam;
    friend class StringStreamBuf;
    friend std::wistream& operator>>(std::wistream& in, String& text);

    VSKString::StringRep* Rep() const;
    void Adopt(VSKString::StringRep* rep);
    void AdoptBSTR();
    void MakeWritable();
    void AppendUnits(const wchar_t* text, unsigned count);
    void ReleaseRep();

    wchar_t* m_text;
};

std::wistream& operator>>(std::wistream& in, String& text);

// Raw write access to a string's storage; on destruction the length is recomputed from the
// first NUL (clipped to the capacity).
class StringBuffer {
public:
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;
    ~StringBuffer();
    wchar_t* Data() const { return m_target.m_text; }

private:
    friend class String;
    explicit StringBuffer(String& target) : m_target(target) {}
    String& m_target;
};

// Binds a string as an IVSKString** out-argument; a returned representation of this library is
// taken over without a copy, any other is copied, null gives the empty text.
class StringOutParam {
public:
    explicit StringOutParam(String& target) : m_target(target) {}
    StringOutParam(const StringOutParam&) = delete;
    StringOutParam& operator=(const StringOutParam&) = delete;
    ~StringOutParam();
    operator IVSKString**() { return &m_value; }

private:
    String& m_target;
    IVSKString* m_value = nullptr;
};

struct StringRange {
    const String* first;
    const String* last;

    static bool Equal(StringRange a, StringRange b);
};

} // namespace VSK
