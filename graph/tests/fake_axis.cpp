#include "graph/tests/fake_axis.h"

#include <sstream>

namespace graph_tests {
namespace {

template <class... Values>
std::string Call(const char* name, Values... values)
{
    std::ostringstream text;
    text << name << "(";
    const char* separator = "";
    ((text << separator << values, separator = ","), ...);
    text << ")";
    return text.str();
}

std::string Narrow(const wchar_t* text)
{
    std::string narrow;
    for (; text != nullptr && *text != L'\0'; ++text) narrow.push_back(static_cast<char>(*text));
    return narrow;
}

}  // namespace

HRESULT FakeAxis::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IGraphAxis) *object = static_cast<IGraphAxis*>(this);
    if (iid == IID_IGraphAxisOptions && m_interfaces.options)
        *object = static_cast<IGraphAxisOptions*>(this);
    if (iid == IID_IGraphAxisGeometry && m_interfaces.geometry)
        *object = static_cast<IGraphAxisGeometry*>(this);
    if (iid == IID_IGraphAxisSpan && m_interfaces.span)
        *object = static_cast<IGraphAxisSpan*>(this);
    if (iid == IID_IGraphAxisFont && m_interfaces.font)
        *object = static_cast<IGraphAxisFont*>(this);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT FakeAxis::SetUnits(const MGraph1::Transform* scale, const wchar_t* text)
{
    calls.push_back(Call("SetUnits", scale != nullptr ? std::to_string(scale->scale) : "null",
                         text != nullptr ? Narrow(text) : "null"));
    return S_OK;
}

HRESULT FakeAxis::GetUnits(MGraph1::Transform*, BSTR* text)
{
    *text = SysAllocString(L"mmHg");
    return S_OK;
}

HRESULT FakeAxis::SetView(double max, double min)
{
    calls.push_back(Call("SetView", max, min));
    return S_OK;
}

HRESULT FakeAxis::SetRect(const RECT* r)
{
    rect = *r;
    hasRect = true;
    calls.push_back(Call("SetRect", r->left, r->top, r->right, r->bottom));
    return S_OK;
}

HRESULT FakeAxis::GetTransform(MGraph1::Transform* t)
{
    *t = transform;
    return S_OK;
}

HRESULT FakeAxis::SetProperty(LONG id, LONG* value)
{
    calls.push_back(Call("SetProperty", id, *value));
    *value = extent;
    return S_OK;
}

HRESULT FakeAxis::SetTitle(const wchar_t* title)
{
    calls.push_back(Call("SetTitle", Narrow(title)));
    return S_OK;
}

HRESULT FakeAxis::SetSwitch(SHORT on)
{
    calls.push_back(Call("SetSwitch", on));
    return S_OK;
}

HRESULT FakeAxis::Draw(HDC, HDC, SHORT buffered)
{
    calls.push_back(Call("Draw", buffered));
    return S_OK;
}

HRESULT FakeAxis::GetRegularTicks(double* first, double* offset, double* step)
{
    *first = regular[0];
    *offset = regular[1];
    *step = regular[2];
    return S_OK;
}

HRESULT FakeAxis::SetLimits(double max, double min)
{
    calls.push_back(Call("SetLimits", max, min));
    return S_OK;
}

HRESULT FakeAxis::SetExtent(double max, double min)
{
    calls.push_back(Call("SetExtent", max, min));
    return S_OK;
}

HRESULT FakeAxis::SetMinimumSpan(double span, double reserved)
{
    calls.push_back(Call("SetMinimumSpan", span, reserved));
    return S_OK;
}

HRESULT FakeAxis::GetOptions(ULONG* bits)
{
    *bits = options;
    return S_OK;
}

HRESULT FakeAxis::SetOptions(ULONG bits)
{
    options = bits;
    calls.push_back(Call("SetOptions", bits));
    return S_OK;
}

HRESULT FakeAxis::Clone(IGraphAxis** axis)
{
    calls.push_back("Clone()");
    *axis = this;
    AddRef();
    return S_OK;
}

HRESULT FakeAxis::GetRect(RECT* r)
{
    if (!hasRect) return E_FAIL;
    *r = rect;
    return S_OK;
}

HRESULT FakeAxis::GetTickCount(LONG* count)
{
    *count = static_cast<LONG>(ticks.size());
    return S_OK;
}

HRESULT FakeAxis::GetTicks(LONG count, GraphAxisTick* out)
{
    for (LONG i = 0; i < count; ++i) out[i] = {ticks[static_cast<std::size_t>(i)], 1};
    return S_OK;
}

HRESULT FakeAxis::SetSpan(double width, double start)
{
    calls.push_back(Call("SetSpan", width, start));
    return S_OK;
}

HRESULT FakeAxis::FontSize(LONG* points)
{
    if (fontPoints != 0) *points = fontPoints;
    return S_OK;
}

}  // namespace graph_tests
