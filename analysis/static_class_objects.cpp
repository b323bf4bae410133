/*
 * Keeps the class objects in an intrusive linked list, sorted by falling rank as they link
 * themselves in. Registration later walks the list from its head, so the result does not depend on
 * the order in which source files are initialised.
 */
#include "analysis/static_class_objects.h"

namespace Tavrin {
namespace {

// Function-local, so that it exists before the first static class object links itself in.
StaticClassObjectNode*& ListHead()
{
    static StaticClassObjectNode* head = nullptr;
    return head;
}

}  // namespace

void LinkStaticClassObject(StaticClassObjectNode& node)
{
    StaticClassObjectNode** link = &ListHead();
    // Nodes of ranks 2, 5 and 3 linked in that order give 5, 3, 2. Stepping over links rather than
    // nodes makes insertion at the head no special case.
    while (*link != nullptr && (*link)->rank > node.rank)
        link = &(*link)->next;
    node.next = *link;
    *link = &node;
}

std::vector<const StaticClassObjectNode*> StaticClassObjects()
{
    std::vector<const StaticClassObjectNode*> nodes;
    for (const StaticClassObjectNode* node = ListHead(); node != nullptr; node = node->next)
        nodes.push_back(node);
    return nodes;
}

void RegisterStaticClassObjects(const std::function<void(const GUID& clsid, IUnknown* object)>& add)
{
    for (const StaticClassObjectNode* node = ListHead(); node != nullptr; node = node->next)
        add(*node->clsid, node->object);
}

}  // namespace Tavrin
