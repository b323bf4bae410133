#pragma once

// What the module's entry does when the host calls it: registers everything the host can make
// or call with the host's registries.

#include "platform/com/unknown.h"

namespace Tavrin {

// Registers every class object of the static registration list with the host class registry;
// nothing (and no registry fetched) for an empty list.
void RegisterStaticClassObjects();

// E_FAIL for a null host; otherwise registers, in order, the static class objects, the document
// class, the nine view classes, the two event-draw classes, the macro commands and the five
// self-tests, and answers S_OK whatever the registries answer. A registry the host does not
// have is skipped, and nothing is made for it. Exceptions (allocation failure) pass through.
HRESULT RegisterModule(IUnknown* host);

// The entry's answer for an exception that left RegisterModule.
HRESULT HResultOfCurrentException();

}  // namespace Tavrin
