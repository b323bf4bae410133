#pragma once

#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_registry.h"

#include <cfloat>
#include <memory>
#include <vector>

namespace kymora::calc::testing {

// Class objects that describe the module's calculations and the host's built-ins as the
// engine sees them at binding time; they create nothing.
class FakeClasses {
public:
    explicit FakeClasses(CalcRegistry& registry);
    ~FakeClasses();
    FakeClasses(const FakeClasses&) = delete;
    FakeClasses& operator=(const FakeClasses&) = delete;

private:
    void add(const wchar_t* name, std::vector<CalcParamInfo> params, ULONG sources, ULONG output,
             std::vector<const wchar_t*> aliases = {});

    struct Fake {
        std::vector<CalcParamInfo> params;
        std::vector<const wchar_t*> aliases;
        std::unique_ptr<CalcClassObject> object;
    };
    std::vector<std::unique_ptr<Fake>> fakes_;
    CalcRegistry& registry_;
};

}  // namespace kymora::calc::testing
