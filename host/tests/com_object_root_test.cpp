#include "host/com_object_root.h"

#include <gtest/gtest.h>

namespace {

// Records, at its destruction, the count its root left and whether a lock was ever made.
class Counted : public VSK::CComObjectRoot {
public:
    Counted(LONG* countAtDeath, bool* lockAtDeath)
        : m_countAtDeath(countAtDeath), m_lockAtDeath(lockAtDeath)
    {
    }
    ~Counted() override
    {
        *m_countAtDeath = ReferenceCount();
        *m_lockAtDeath = HasCriticalSection();
    }

private:
    LONG* m_countAtDeath;
    bool* m_lockAtDeath;
};

TEST(VskComObjectRoot, TheLastReleaseMarksTheCountDeadAndDeletes)
{
    LONG countAtDeath = 0;
    bool lockAtDeath = true;
    auto* object = new Counted(&countAtDeath, &lockAtDeath);
    EXPECT_EQ(object->ReferenceCount(), 0);
    object->InternalAddRef();
    object->InternalAddRef();
    EXPECT_EQ(object->ReleaseAndDelete(), 1u);
    EXPECT_EQ(countAtDeath, 0);  // still alive: the destructor has not run
    EXPECT_EQ(object->ReleaseAndDelete(), 0u);
    EXPECT_EQ(countAtDeath, static_cast<LONG>(0xC0000001));
    EXPECT_FALSE(lockAtDeath);  // never locked, so no critical section was made
}

TEST(VskComObjectRoot, ALockMadeOnFirstUseLastsUntilTheObjectGoes)
{
    LONG countAtDeath = 0;
    bool lockAtDeath = false;
    auto* object = new Counted(&countAtDeath, &lockAtDeath);
    object->InternalAddRef();
    object->Lock();
    object->Unlock();
    object->ReleaseAndDelete();
    EXPECT_TRUE(lockAtDeath);
}

}  // namespace
