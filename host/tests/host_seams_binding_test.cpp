#include <gtest/gtest.h>

#include "foundation/host_seams.h"
#include "host/host_seams_binding.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"

namespace {

// The host's object factory, with its prefixed-unit part.
class ObjectFactory final : public IPrefixedUnitFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IMOXObjectFactory && iid != IID_IPrefixedUnitFactory)
            return E_NOINTERFACE;
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT CreateUnits(const wchar_t*, LONG, IUnitName** units) override
    {
        *units = nullptr;
        return E_NOTIMPL;
    }

    LONG references = 0;
};

TEST(HostSeamsBinding, TheFoundationReachesTheHostObjectFactory)
{
    host_tests::ExpectInFreshProcess([] {
        fake::InstallFramework();
        MOX::ConnectHostSeams();
        EXPECT_EQ(VSK::HostSeams::GetObjectFactory(), nullptr);

        ObjectFactory factory;
        ULONG key = 0;
        MsgIdClass<&ObjectFactoryKeyGUID, 0>::GetMsgId(&key);
        fake::Framework().objects[key] = &factory;
        EXPECT_EQ(VSK::HostSeams::GetObjectFactory(), &factory);
        EXPECT_EQ(factory.references, 0);
    });
}

}  // namespace
