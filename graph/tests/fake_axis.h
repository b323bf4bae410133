#pragma once

// An axis whose answers a test sets and whose calls it reads: ticks at given offsets or a
// regular step, and only the optional interfaces the test gives it.

#include <string>
#include <vector>

#include "graph/graph_services_interfaces.h"

namespace graph_tests {

class FakeAxis final : public IGraphAxis,
                       public IGraphAxisOptions,
                       public IGraphAxisGeometry,
                       public IGraphAxisSpan,
                       public IGraphAxisFont {
public:
    struct Interfaces {
        bool options = true;
        bool geometry = true;
        bool span = true;
        bool font = false;
    };

    explicit FakeAxis(Interfaces interfaces) : m_interfaces(interfaces) {}
    FakeAxis() : FakeAxis(Interfaces{}) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT SetUnits(const MGraph1::Transform* scale, const wchar_t* text) override;
    HRESULT GetUnits(MGraph1::Transform* scale, BSTR* text) override;
    HRESULT SetView(double max, double min) override;
    HRESULT SetRect(const RECT* rect) override;
    HRESULT GetTransform(MGraph1::Transform* transform) override;
    HRESULT SetProperty(LONG id, LONG* value) override;
    HRESULT SetTitle(const wchar_t* title) override;
    HRESULT SetSwitch(SHORT on) override;
    HRESULT Draw(HDC dc, HDC second, SHORT buffered) override;
    HRESULT GetRegularTicks(double* first, double* offset, double* step) override;
    HRESULT SetLimits(double max, double min) override;
    HRESULT SetExtent(double max, double min) override;
    HRESULT SetMinimumSpan(double span, double reserved) override;
    HRESULT GetOptions(ULONG* options) override;
    HRESULT SetOptions(ULONG options) override;
    HRESULT Clone(IGraphAxis** axis) override;
    HRESULT GetRect(RECT* rect) override;
    HRESULT GetTickCount(LONG* count) override;
    HRESULT GetTicks(LONG count, GraphAxisTick* ticks) override;
    HRESULT GetFirstLimit(double*) override { return E_NOTIMPL; }
    HRESULT GetSecondLimit(double*) override { return E_NOTIMPL; }
    HRESULT GetTimeStep(LONG, double*, double*, double*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetSpan(double width, double start) override;
    HRESULT FontSize(LONG* points) override;

    // What was called, in order, as "Name(arguments)".
    std::vector<std::string> calls;
    ULONG references = 0;
    std::vector<LONG> ticks;
    double regular[3] = {0.0, 0.0, 0.0};
    bool hasRect = false;
    RECT rect{};
    ULONG options = 0;
    MGraph1::Transform transform;
    LONG extent = 25;
    LONG fontPoints = 0;  // 0 leaves the size asked

private:
    Interfaces m_interfaces;
};

}  // namespace graph_tests
