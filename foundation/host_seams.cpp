#include "foundation/host_seams.h"

namespace VSK::HostSeams {
namespace {

ObjectFactoryGetter objectFactoryGetter = nullptr;
StartEnumAtFunction startEnumAt = nullptr;
ApplicationObjectGetter applicationObjectGetter = nullptr;

} // namespace

void SetObjectFactoryGetter(ObjectFactoryGetter getter) { objectFactoryGetter = getter; }

void SetStartEnumAt(StartEnumAtFunction function) { startEnumAt = function; }

void SetApplicationObjectGetter(ApplicationObjectGetter getter)
{
    applicationObjectGetter = getter;
}

IUnknown* GetApplicationObject()
{
    return applicationObjectGetter ? applicationObjectGetter() : nullptr;
}

IPrefixedUnitFactory* GetObjectFactory()
{
    return objectFactoryGetter ? objectFactoryGetter() : nullptr;
}

bool StartEnumAt(ICalcEnum* source, ULONG flags, LONG start, IEnumFloatEx** enumerator)
{
    *enumerator = nullptr;
    return startEnumAt && startEnumAt(source, flags, start, enumerator) && *enumerator;
}

} // namespace VSK::HostSeams
