#pragma once

// Message identifiers: (class id of a message-class GUID << 16) | index. Class ids come from
// the host's message-id registry on first use and are kept for the life of the library; until
// a registry answers nothing is kept, and an id is its bare index.

#include "platform/com/guid.h"
#include "platform/win32/windows_types.h"

namespace MOX {

constexpr ULONG MakeMsgId(WORD classId, ULONG index) { return (ULONG{classId} << 16) | index; }

namespace detail {

struct ClassIdCache {
    WORD classId = 0;
    bool known = false;
};

// Asks the message-id registry for the GUID's class id once; false while there is none.
bool LookUpClassId(const GUID* guid, ClassIdCache& cache);

}  // namespace detail
}  // namespace MOX

template <const GUID* Guid, unsigned... Index>
struct MsgIdClass;

template <const GUID* Guid>
struct MsgIdClass<Guid> {
    // False, with 0, while no message-id registry can be obtained.
    static bool TryGetClassId(WORD& classId)
    {
        static MOX::detail::ClassIdCache cache;
        const bool known = MOX::detail::LookUpClassId(Guid, cache);
        classId = cache.classId;
        return known;
    }
    static WORD* GetClassId(WORD* classId)
    {
        TryGetClassId(*classId);
        return classId;
    }
};

template <const GUID* Guid, unsigned Index>
struct MsgIdClass<Guid, Index> {
    static_assert(Index <= 0xFFFF, "a message index has 16 bits");

    // False, with the bare index, while the class id is unknown.
    static bool TryGetMsgId(ULONG& id)
    {
        static ULONG cached = 0;
        static bool known = false;
        if (!known) {
            WORD classId = 0;
            if (!MsgIdClass<Guid>::TryGetClassId(classId)) {
                id = Index;
                return false;
            }
            cached = MOX::MakeMsgId(classId, Index);
            known = true;
        }
        id = cached;
        return true;
    }
    static ULONG* GetMsgId(ULONG* id)
    {
        TryGetMsgId(*id);
        return id;
    }
};

// The type ids of event records, by the same rule.
template <const GUID* Guid, unsigned Index>
struct TypeIdClass {
    static ULONG* GetTypeId(ULONG* id) { return MsgIdClass<Guid, Index>::GetMsgId(id); }
};
