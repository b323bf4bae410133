#pragma once

#include "kymora/calc/calc_interfaces.h"

// Calls from the foundation into parts of the module that are bound later: the host binding
// installs MOX::GetObjectFactory and MOX::GetApplicationObject, the analysis engine
// ExtLib::EnumGetterBase::StartEnumAt. Until then no factory or application object answers
// and no sample enumerator opens.
namespace VSK::HostSeams {

using ObjectFactoryGetter = IPrefixedUnitFactory* (*)();
// The host application object, kept by the host (no reference for the caller).
using ApplicationObjectGetter = IUnknown* (*)();
// Opens a sample enumerator of source at start (to the end of the record) with the given
// flags; true with the enumerator, one reference for the caller.
using StartEnumAtFunction = bool (*)(ICalcEnum* source, ULONG flags, LONG start,
                                     IEnumFloatEx** enumerator);

void SetObjectFactoryGetter(ObjectFactoryGetter getter);
void SetStartEnumAt(StartEnumAtFunction function);
void SetApplicationObjectGetter(ApplicationObjectGetter getter);

// Null when no factory is installed or the installed one has none.
IPrefixedUnitFactory* GetObjectFactory();
// Null when no getter is installed or the host has no application object.
IUnknown* GetApplicationObject();
bool StartEnumAt(ICalcEnum* source, ULONG flags, LONG start, IEnumFloatEx** enumerator);

} // namespace VSK::HostSeams
