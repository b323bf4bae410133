#include "platform/atl/com_object_root.h"

#include <gtest/gtest.h>

namespace {

class Root : public ATL::CComObjectRootEx<ATL::CComMultiThreadModel> {
public:
    LONG Count() const { return m_dwRef; }
    bool Locked() const { return m_critsec.IsInitialized(); }
};

TEST(ComObjectRoot, CountsFromZeroAndMakesItsLockOnFirstUse)
{
    Root root;
    EXPECT_EQ(root.Count(), 0);
    EXPECT_FALSE(root.Locked());
    EXPECT_EQ(root.InternalAddRef(), 1u);
    EXPECT_EQ(root.InternalAddRef(), 2u);
    EXPECT_EQ(root.InternalRelease(), 1u);

    root.Lock();
    root.Lock();  // recursive: the owning thread may enter again
    EXPECT_TRUE(root.Locked());
    root.Unlock();
    root.Unlock();
}

}  // namespace
