#pragma once

// The module's static registration list of class objects. Each static class object links
// itself in while the module loads, as if the objects were constructed in the order of the
// ranks below whatever order the files are initialised in; the list runs from the last
// constructed to the first, and start-up registers the objects in that order.

#include "platform/com/unknown.h"

#include <functional>
#include <vector>

namespace Tavrin {

enum class StaticClassRank {
    PSineFit,
    TavrinAnalyzer,
    PVEcgEdpDet,
    PVEdpDet,
    PVMaxDet,
    ParameterSelector,
    PVAParameterSelector,
    PvaCalc,
    ChannelCalculation,
};

struct StaticClassObjectNode {
    const GUID* clsid = nullptr;
    IUnknown* object = nullptr;
    StaticClassRank rank = StaticClassRank::PSineFit;
    StaticClassObjectNode* next = nullptr;
};

// Links a node into the list before every node of a lower or equal rank, as a node pushed at
// the head when it is constructed. Nodes live in static storage as long as the module.
void LinkStaticClassObject(StaticClassObjectNode& node);

// The nodes in registration order.
std::vector<const StaticClassObjectNode*> StaticClassObjects();

// Adds every class object of the list, in order, through `add` (the host class registry).
void RegisterStaticClassObjects(const std::function<void(const GUID& clsid, IUnknown* object)>& add);

}  // namespace Tavrin
