#include "kymora/calc/builtins/builtin_classes.h"
#include "kymora/calc/calc_registry.h"

namespace kymora::calc {

namespace {

// The built-ins are in the registry as soon as the engine's library is loaded.
struct BuiltinRegistration {
    BuiltinRegistration()
    {
        for (CalcClassObject* calcClass : builtin_classes())
            CalcRegistry::instance().register_class(calcClass->descriptor().clsid,
                                                    static_cast<ICalcEnumClass2*>(calcClass));
    }
} const registration;

}  // namespace

}  // namespace kymora::calc
