/*
 * Turns the calls made on text builders into short readable strings, so that tests can compare
 * whole lines. The writer hands out three kinds of builder; a caller names one, adds parts and
 * asks for the text, which is rendered from what was gathered so far. Written lines are kept with
 * their flags, and a counter passed in by the writer tracks the builders still alive.
 */
#include "host/tests/fake_macro_text.h"

#include "foundation/wide_string.h"

namespace fake {

namespace {

std::wstring Text(IVSKString* text)
{
    const VSK::String value = VSK::String::FromValue(text);
    return value.CStr();
}

IVSKString* MakeText(const std::wstring& text) { return VSK::String(text).GetInterface(); }

// Holds the name, parts and lifetime common to both builder interfaces, leaving the derived
// classes to add parts and render them.
template <class Interface>
class Builder : public Interface {
public:
    // Keeps a reference to the writer's counter, so the writer must outlive its builders.
    explicit Builder(int& live) : m_live(live) { ++m_live; }
    // Virtual because Release deletes through this base, and the derived part must be destroyed
    // too.
    virtual ~Builder() { --m_live; }

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT SetName(IVSKString* name) override
    {
        m_name = Text(name);
        return S_OK;
    }
    HRESULT GetText(IVSKString** text) override
    {
        *text = MakeText(Rendered());
        return S_OK;
    }

protected:
    virtual std::wstring Rendered() const = 0;

    std::wstring m_name;
    std::vector<std::wstring> m_parts;

private:
    int& m_live;
    // Starts at 1, so the pointer from new is handed out with the reference its receiver must
    // release.
    ULONG m_references = 1;
};

std::wstring Joined(const std::vector<std::wstring>& parts)
{
    std::wstring text;
    // The comma goes in only once there is text before it: parts a and b give "a, b".
    for (const std::wstring& part : parts) text += (text.empty() ? L"" : L", ") + part;
    return text;
}

class CallBuilder final : public Builder<IMsgTextBuilder> {
public:
    using Builder::Builder;
    HRESULT Begin(IVSKString* target, IVSKString* command) override
    {
        m_name = Text(target) + L"." + Text(command);
        return S_OK;
    }
    HRESULT AddParameter(IVSKString* name, IVSKString* value, ULONG code) override
    {
        // Name Row, value 5 and code 3 give "Row=5#3", so a wrong code shows up in the compared
        // text.
        m_parts.push_back(Text(name) + L"=" + Text(value) + L"#" + std::to_wstring(code));
        return S_OK;
    }

private:
    std::wstring Rendered() const override { return m_name + L"(" + Joined(m_parts) + L")"; }
};

class AssignmentBuilder final : public Builder<IMsgTextBuilder> {
public:
    using Builder::Builder;
    // An assignment has no target or command; the left side comes from SetName.
    HRESULT Begin(IVSKString*, IVSKString*) override { return E_NOTIMPL; }
    HRESULT AddParameter(IVSKString*, IVSKString* value, ULONG code) override
    {
        m_parts.push_back(Text(value) + L"#" + std::to_wstring(code));
        return S_OK;
    }

private:
    std::wstring Rendered() const override { return m_name + L" := " + Joined(m_parts); }
};

class ArrayBuilder final : public Builder<IMsgArrayBuilder> {
public:
    using Builder::Builder;
    HRESULT AddElement(IVSKString* element) override
    {
        m_parts.push_back(Text(element));
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }

private:
    std::wstring Rendered() const override { return m_name + L"[] = {" + Joined(m_parts) + L"}"; }
};

}  // namespace

HRESULT FakeWriter::QueryInterface(REFIID, void** object)
{
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT FakeWriter::WriteLine(IVSKString* text, ULONG flags)
{
    // The line is recorded even when writeResult is a failure.
    lines.push_back({Text(text), flags});
    return writeResult;
}

HRESULT FakeWriter::NewCallBuilder(ULONG, IMsgTextBuilder** builder)
{
    *builder = new CallBuilder(liveBuilders);
    return S_OK;
}

HRESULT FakeWriter::NewArrayBuilder(ULONG, IMsgArrayBuilder** builder)
{
    *builder = new ArrayBuilder(liveBuilders);
    return S_OK;
}

HRESULT FakeWriter::NewAssignmentBuilder(ULONG, IMsgTextBuilder** builder)
{
    *builder = new AssignmentBuilder(liveBuilders);
    return S_OK;
}

// An empty targetName gives a null string with S_OK, so having no target is not an error.
HRESULT FakeWriter::GetTargetName(ULONG, IVSKString** name)
{
    *name = targetName.empty() ? nullptr : MakeText(targetName);
    return S_OK;
}

std::vector<std::wstring> FakeWriter::Texts() const
{
    std::vector<std::wstring> texts;
    for (const WrittenLine& line : lines) texts.push_back(line.text);
    return texts;
}

HRESULT FakeHelpSink::QueryInterface(REFIID, void** object)
{
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT FakeHelpSink::AddLine(IVSKString* text, ULONG lineFlags)
{
    lines.push_back(Text(text));
    // Kept in step with lines, so the same index gives a line's flags.
    flags.push_back(lineFlags);
    return S_OK;
}

}  // namespace fake
