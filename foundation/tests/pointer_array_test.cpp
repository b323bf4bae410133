/*
 * Checks the growable arrays for capacity, ownership and element lifetime. The capacity tests pin
 * down how a requested size or index turns into an allocation, which may grow in steps or by
 * doubling. The ownership tests count living objects or interface references before and after a
 * call, so an element dropped without cleanup, or cleaned up twice, changes the count. Value
 * arrays are checked for running constructors as they grow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/interface_array.h"
#include "foundation/pointer_array.h"
#include "foundation/value_array.h"

namespace {

// Counts the live instances, so that a test sees what an array destroyed.
struct Tracked {
    // Shared by the whole program, so tests compare with the count taken at their start and not
    // with zero.
    static inline int alive = 0;
    explicit Tracked(int v) : value(v) { ++alive; }
    ~Tracked() { --alive; }
    int value;
};

TEST(CArrayVoidPTest, GrowsInStepsOrByDoubling)
{
    CArrayVoidP stepped(4, false, false);
    stepped.GrowSize(5);
    EXPECT_EQ(stepped.GetSize(), 5);
    EXPECT_EQ(stepped.GetCapacity(), 8);  // (5 / 4 + 1) x 4
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stepped.GetAt(i), nullptr);
    stepped.GrowSize(3);  // not above the size: nothing
    EXPECT_EQ(stepped.GetSize(), 5);

    CArrayVoidP doubling(4, false, true);
    // The last constructor argument turns on doubling. Up to 8 both rules agree here; the request
    // for 9 separates them.
    doubling.GrowSize(1);
    EXPECT_EQ(doubling.GetCapacity(), 4);
    doubling.GrowSize(5);
    EXPECT_EQ(doubling.GetCapacity(), 8);
    doubling.GrowSize(9);
    EXPECT_EQ(doubling.GetCapacity(), 16);  // twice 8 beats (9 / 4 + 1) x 4
}

// Mended: a grow-by of 0 grows by 1 instead of dividing by zero.
TEST(CArrayVoidPTest, AGrowByOfZeroGrowsByOne)
{
    // With a step of 1 the request for 3 gives (3 / 1 + 1) x 1 = 4. Index 10 then needs 10 + 1 =
    // 11 slots.
    CArrayVoidP array(0, false, false);
    array.GrowSize(3);
    EXPECT_EQ(array.GetCapacity(), 4);
    *array.ElementAt(10) = &array;
    EXPECT_EQ(array.GetCapacity(), 11);
    EXPECT_EQ(array.GetSize(), 11);
    array.SetSize(1);
    EXPECT_EQ(array.GetSize(), 1);
}

TEST(CArrayVoidPTest, ElementAtGrowsToHoldTheIndex)
{
    CArrayVoidP array(8, false, true);
    int value = 0;
    *array.ElementAt(2) = &value;
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetCapacity(), 10);  // index + grow-by
    EXPECT_EQ(array.GetAt(0), nullptr);
    EXPECT_EQ(array.GetAt(2), &value);
    // Grows even though nothing is written through the result. The pointer stored at index 2 has
    // to survive this.
    array.ElementAt(12);
    EXPECT_EQ(array.GetCapacity(), 20);  // 12 + 8, at least twice 10
    EXPECT_EQ(array.GetAt(2), &value);
}

TEST(CIArrayTest, OwningArraysDestroyWhatTheyDrop)
{
    const int alive = Tracked::alive;
    {
        // Owns its elements by default and grows in steps: nine elements need (9 / 2 + 1) x 2 = 10
        // slots.
        CIArray<Tracked> array(2);
        for (int i = 0; i < 9; ++i)
            array.Add(new Tracked(i));
        EXPECT_EQ(Tracked::alive, alive + 9);
        EXPECT_EQ(array.GetCapacity(), 10);

        array.SetSize(2);
        EXPECT_EQ(Tracked::alive, alive + 2);
        EXPECT_EQ(array.GetCapacity(), 10);  // 2 is not below a quarter of 10
        EXPECT_EQ(array[1]->value, 1);

        Tracked* first = array[0];
        EXPECT_EQ(array.Find(first), 0);
        // Destroys the object, so first is dangling from here on. The calls below use it only as
        // an address to compare.
        EXPECT_TRUE(array.RemoveValue(first));
        EXPECT_FALSE(array.RemoveValue(first));
        EXPECT_EQ(array.Find(first), -1);
        EXPECT_EQ(Tracked::alive, alive + 1);
        EXPECT_EQ(array.GetSize(), 1);
        EXPECT_EQ(array[0]->value, 1);

        // Below a quarter of the capacity, with half of it at least grow-by: halved.
        array.Add(new Tracked(5));
        array.SetSize(1);
        EXPECT_EQ(Tracked::alive, alive + 1);
        EXPECT_EQ(array.GetCapacity(), 5);

        // The replaced element is destroyed as the new one comes in, so the count stays the same.
        array.SetAt(0, new Tracked(7));
        EXPECT_EQ(Tracked::alive, alive + 1);
        EXPECT_EQ(array[0]->value, 7);
    }
    EXPECT_EQ(Tracked::alive, alive);
}

TEST(CIArrayTest, ArraysThatDoNotOwnOrNeverDeleteLeaveTheElements)
{
    // These live on the stack, where a delete by an array would be an error. The count is taken
    // after both exist.
    Tracked a(1), b(2);
    const int alive = Tracked::alive;
    {
        CIArray<Tracked> borrowed(8, false);
        borrowed.Add(&a);
        CIArray<Tracked, CIArray_NoDelete<Tracked>> neverDeletes;
        neverDeletes.Add(&b);
        // RemoveValue reports success as in an owning array but leaves the object alive.
        EXPECT_TRUE(neverDeletes.RemoveValue(&b));
    }
    EXPECT_EQ(Tracked::alive, alive);
}

// An interface that counts its references.
struct Counted : IUnknown {
    // The creator's own reference; one more means that an array holds the object.
    ULONG references = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
};

TEST(IUnknownArrayTest, HoldsOneReferenceEach)
{
    Counted a, b, c;
    {
        IUnknownArray array;
        array.Add(&a);
        array.Add(&b);
        array.Add(nullptr);
        array.Add(&c);
        EXPECT_EQ(a.references, 2u);

        // Later elements move down, which leaves a, null, c. The indexes 3 and -1 below are out of
        // range and change nothing.
        array.RemoveAt(1);
        EXPECT_EQ(b.references, 1u);
        EXPECT_EQ(array.GetSize(), 3);
        EXPECT_EQ(array[2], &c);
        array.RemoveAt(3);
        array.RemoveAt(-1);
        EXPECT_EQ(array.GetSize(), 3);

        // Unlike RemoveAt, this releases the elements and sets their slots to null while the size
        // stays 3. The null already in the range does no harm.
        array.DeleteRange(1, 3);
        EXPECT_EQ(c.references, 1u);
        EXPECT_EQ(array.GetSize(), 3);
        EXPECT_EQ(array[2], nullptr);
        EXPECT_EQ(a.references, 2u);
    }
    EXPECT_EQ(a.references, 1u);
}

TEST(CArrayCtorTest, ValuesConstructedInPlace)
{
    CArrayCtorInit<int> numbers(4);
    // Gives (6 / 4 + 1) x 4 = 8 slots, and the six in use start as 0.
    numbers.SetSize(6);
    EXPECT_EQ(numbers.GetCapacity(), 8);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(numbers[i], 0);

    CArrayCtor<std::wstring> texts(2);
    texts.Add(L"one");
    texts.Add(L"two");
    // Exceeds the first two slots, so the array grows while it holds real strings, which have to
    // come through intact.
    texts.Add(L"three");
    EXPECT_EQ(texts.GetSize(), 3);
    EXPECT_EQ(texts[2], L"three");
    texts.SetSize(1);
    EXPECT_EQ(texts[0], L"one");
    // The slot that held "two" gets a newly constructed string; the old text must not reappear.
    texts.SetSize(2);
    EXPECT_EQ(texts[1], L"");
}

} // namespace
