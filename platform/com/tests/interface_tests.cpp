/*
 * Checks the two pieces other COM code here leans on: the table-driven QueryInterface and the
 * ComPtr smart pointer. Both are watched through the count of a CountedObject on the stack, which
 * begins at 1.
 */
#include "platform/com/com_ptr.h"
#include "platform/com/tests/counted_object.h"

#include <gtest/gtest.h>

TEST(QueryInterfaceFromTable, HitReturnsTheInterfaceWithAReference)
{
    CountedObject object;
    void* found = nullptr;
    ASSERT_EQ(object.QueryInterface(IID_OtherInterface, &found), S_OK);
    // The second base lies at another address than the first, so the table must adjust the
    // pointer, not just return the object's.
    EXPECT_EQ(found, static_cast<OtherInterface*>(&object));
    EXPECT_EQ(static_cast<OtherInterface*>(found)->Value(), 42);
    EXPECT_EQ(object.references, 2u);
}

TEST(QueryInterfaceFromTable, IUnknownIsTheFirstEntry)
{
    CountedObject object;
    void* found = nullptr;
    ASSERT_EQ(object.QueryInterface(IID_IUnknown, &found), S_OK);
    // The object has two IUnknown bases; answering with the first table entry gives one fixed
    // identity.
    EXPECT_EQ(found, static_cast<IClassFactory*>(&object));
    EXPECT_EQ(object.references, 2u);
}

TEST(QueryInterfaceFromTable, MissNullsTheOutPointer)
{
    CountedObject object;
    void* found = &object;
    EXPECT_EQ(object.QueryInterface(IID_Unanswered, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(object.QueryInterface(IID_OtherInterface, nullptr), E_POINTER);
    EXPECT_EQ(object.references, 1u);
}

TEST(ComPtr, CountsReferencesThroughCopyMoveAndOutArguments)
{
    CountedObject object;
    {
        // Building from a raw pointer adds a reference, 1 to 2.
        ComPtr<IClassFactory> first(&object);
        EXPECT_EQ(object.references, 2u);
        ComPtr<IClassFactory> copy = first;
        EXPECT_EQ(object.references, 3u);
        // A move hands the reference over and leaves the source empty.
        ComPtr<IClassFactory> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(object.references, 3u);
        // Assignment adds one reference for the new value and drops the one held before, so 3
        // stays 3.
        moved = first;
        EXPECT_EQ(object.references, 3u);

        ComPtr<OtherInterface> other;
        ASSERT_EQ(object.QueryInterface(IID_OtherInterface,
                                        reinterpret_cast<void**>(other.ReleaseAndGetAddressOf())),
                  S_OK);
        EXPECT_EQ(object.references, 4u);
        // Reusing the out-argument drops the reference it held.
        ASSERT_EQ(object.QueryInterface(IID_OtherInterface,
                                        reinterpret_cast<void**>(other.ReleaseAndGetAddressOf())),
                  S_OK);
        EXPECT_EQ(object.references, 4u);
        EXPECT_EQ(other->Value(), 42);

        // Detach gives up the pointer without releasing it, and Attach adopts it without adding;
        // the reference only changes hands.
        IClassFactory* detached = moved.Detach();
        EXPECT_EQ(object.references, 4u);
        ComPtr<IClassFactory> adopted;
        adopted.Attach(detached);
        EXPECT_EQ(object.references, 4u);
    }
    // At the brace first, other and adopted each release one, 4 to 1; moved was already empty.
    EXPECT_EQ(object.references, 1u);
}
