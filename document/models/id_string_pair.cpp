/*
 * Builds the statuses that model checks return. The resource constructor delegates to the one
 * taking texts, which sets code 1 even for empty texts, so callers must test the code and not the
 * texts.
 */
#include "document/models/id_string_pair.h"

#include <utility>

#include "foundation/module_instance.h"

namespace Tavrin {
namespace {

const IdStringPair emptyStatus;

}  // namespace

IdStringPair::IdStringPair(VSK::String title, VSK::String message)
    : code(1), title(std::move(title)), message(std::move(message))
{
}

IdStringPair::IdStringPair(UINT titleId, UINT messageId)
    : IdStringPair(VSK::String::ConstructFromResource(VSK::ModuleInstance(), titleId, true),
                   VSK::String::ConstructFromResource(VSK::ModuleInstance(), messageId, true))
{
}

const IdStringPair& IdStringPair::Empty() { return emptyStatus; }

IdStringPair IdStringPair::NotComplete() { return IdStringPair(VSK::String(), VSK::String()); }

}  // namespace Tavrin
