/*
 * Collects the macro text and help lines that a command writes. The writer hands out
 * reference-counted builders; each gathers a name and values, and formats them into a line when
 * GetText is called. A builder does not touch the writer: its caller passes the finished line to
 * WriteLine, which stores it, and text() joins what was stored. Calls are written so that
 * read_macro_call can read their quoted texts and booleans back.
 */
#include "kymora/macro/macro_text_writer.h"

#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/counted_object.h"

#include <new>
#include <utility>

namespace kymora::macro {

namespace {

// A value as the macro language writes it, by the type code its command gave it.
std::wstring value_text(const std::wstring& value, ULONG code)
{
    // Quotes inside are doubled, the form the reader turns back into one: say "hi" is written as
    // "say ""hi""".
    if (code == MacroValueString) {
        std::wstring quoted = L"\"";
        for (const wchar_t c : value) quoted += c == L'"' ? L"\"\"" : std::wstring(1, c);
        return quoted + L"\"";
    }
    // Only "1" and "0" have a word; another value given as a boolean is written as it came, like
    // the values of the remaining codes.
    if (code == MacroValueBool && (value == L"1" || value == L"0"))
        return value == L"1" ? L"True" : L"False";
    return value;
}

std::wstring joined(const std::vector<std::wstring>& parts)
{
    std::wstring text;
    for (const std::wstring& part : parts) text += (text.empty() ? L"" : L", ") + part;
    return text;
}

// The line a builder gives; each builder answers its own interface only.
template <class Interface, const IID& Iid>
class Builder : public hostobjects::CountedObject<Interface> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (iid != IID_IUnknown && iid != Iid) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The base class depends on the template parameter, so its AddRef is found only through
        // this.
        this->AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
    HRESULT SetName(IVSKString* name) override
    {
        name_ = calc::string_text(name);
        return S_OK;
    }
    HRESULT GetText(IVSKString** text) override
    {
        if (text == nullptr) return E_POINTER;
        *text = calc::make_string(line().c_str());
        return S_OK;
    }

protected:
    virtual std::wstring line() const = 0;

    std::wstring name_;
    std::vector<std::wstring> values_;
};

// Target.Command(value, ...)
class CallBuilder final : public Builder<IMsgTextBuilder, IID_IMsgTextBuilder> {
public:
    HRESULT Begin(IVSKString* target, IVSKString* command) override
    {
        // Fills the same field as SetName, so the later of the two calls decides what stands
        // before the parenthesis.
        name_ = calc::string_text(target) + L"." + calc::string_text(command);
        return S_OK;
    }
    HRESULT AddParameter(IVSKString*, IVSKString* value, ULONG code) override
    {
        // The parameter's name is dropped, since the written call has positional arguments; the
        // order of the AddParameter calls is the order in the line.
        values_.push_back(value_text(calc::string_text(value), code));
        return S_OK;
    }

private:
    std::wstring line() const override { return name_ + L"(" + joined(values_) + L")"; }
};

// name = value
class AssignmentBuilder final : public Builder<IMsgTextBuilder, IID_IMsgTextBuilder> {
public:
    HRESULT Begin(IVSKString*, IVSKString*) override { return E_NOTIMPL; }
    HRESULT AddParameter(IVSKString*, IVSKString* value, ULONG code) override
    {
        // Replaces instead of appending: an assignment has one value, the last one given.
        values_.assign(1, value_text(calc::string_text(value), code));
        return S_OK;
    }

private:
    std::wstring line() const override { return name_ + L" = " + joined(values_); }
};

// name = Array(element, ...)
class ArrayBuilder final : public Builder<IMsgArrayBuilder, IID_IMsgArrayBuilder> {
public:
    HRESULT AddElement(IVSKString* element) override
    {
        // Elements come without a type code and are written as they are, so a text element must
        // already carry its quotes.
        values_.push_back(calc::string_text(element));
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }

private:
    std::wstring line() const override { return name_ + L" = Array(" + joined(values_) + L")"; }
};

// Made is named by the caller and Interface deduced from the pointer. Failed allocation of the
// builder comes back as E_OUTOFMEMORY rather than as an exception, and the AddRef is the reference
// the caller must release.
template <class Made, class Interface>
HRESULT hand_out(Interface** builder)
{
    if (builder == nullptr) return E_POINTER;
    *builder = new (std::nothrow) Made;
    if (*builder == nullptr) return E_OUTOFMEMORY;
    (*builder)->AddRef();
    return S_OK;
}

// Shared by the writer and the help sink, which their callers own. A refused interface leaves the
// caller's pointer null.
template <class Interface>
HRESULT answer_only(Interface* self, REFIID own, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != own) return E_NOINTERFACE;
    self->AddRef();
    *object = self;
    return S_OK;
}

}  // namespace

HRESULT MacroTextWriter::QueryInterface(REFIID iid, void** object)
{
    return answer_only(this, IID_IMsgTextWriter, iid, object);
}

HRESULT MacroTextWriter::WriteLine(IVSKString* text, ULONG)
{
    std::wstring line = calc::string_text(text);
    // An empty line after another adds nothing: the one before ended the text with its line feed.
    if (line.empty() && !lines_.empty()) return S_OK;
    // Empty text gets this far only as the first line and becomes a lone line feed; it is tested
    // first because back() needs a character. Text that already ends in line feeds keeps them all,
    // so "x\n\n" leaves a blank line after x.
    if (line.empty() || line.back() != L'\n') line += L'\n';
    lines_.push_back(std::move(line));
    return S_OK;
}

std::wstring MacroTextWriter::text() const
{
    std::wstring text;
    for (const std::wstring& line : lines_) text += line;
    return text;
}

HRESULT MacroTextWriter::NewCallBuilder(ULONG, IMsgTextBuilder** builder)
{
    return hand_out<CallBuilder>(builder);
}

HRESULT MacroTextWriter::NewArrayBuilder(ULONG, IMsgArrayBuilder** builder)
{
    return hand_out<ArrayBuilder>(builder);
}

HRESULT MacroTextWriter::NewAssignmentBuilder(ULONG, IMsgTextBuilder** builder)
{
    return hand_out<AssignmentBuilder>(builder);
}

HRESULT MacroTextWriter::GetTargetName(ULONG, IVSKString** name)
{
    if (name == nullptr) return E_POINTER;
    *name = calc::make_string(MacroTarget);
    return S_OK;
}

HRESULT MacroHelpLines::QueryInterface(REFIID iid, void** object)
{
    return answer_only(this, IID_IMsgHelpSink, iid, object);
}

HRESULT MacroHelpLines::AddLine(IVSKString* text, ULONG)
{
    // Stored as given, empty lines included and with no line feed added, unlike WriteLine.
    lines_.push_back(calc::string_text(text));
    return S_OK;
}

}  // namespace kymora::macro
