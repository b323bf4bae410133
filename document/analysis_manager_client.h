#pragma once

// The analysis manager of the host document behind an object, as its clients reach it.

#include "host/analysis_manager_interfaces.h"

namespace Tavrin {

// Asks the object's window service for its host document, and that document for the object it
// keeps under the analysis manager's key (made by nothing here); S_OK with the manager (one
// reference), E_POINTER for a null object or out pointer, E_FAIL (null) when a step yields
// nothing.
HRESULT GetAnalysisManagerClient(IUnknown* object, IAnalysisManager** manager);

}  // namespace Tavrin
