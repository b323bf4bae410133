#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "host/document_interfaces.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fake_unit_test_registry.h"
#include "host/tests/fresh_process.h"
#include "host/vazor_interfaces.h"
#include "host/view_interfaces.h"

namespace {

using host_tests::ExpectInFreshProcess;
using RegisterEntry = HRESULT (*)(IUnknown*);

class HostObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// The built library, loaded as the host loads it.
TEST(LoadedModule, RegistersThroughItsOneExportAndUnloadsWithNothingLeft)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeUnitTestRegistry& tests = fake::InstallUnitTestRegistry();
        fake::FakeFramework& framework = fake::Framework();

        void* library = dlopen(TAVRIN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const auto entry = reinterpret_cast<RegisterEntry>(dlsym(library, "DllRegisterClassObjects"));
        ASSERT_NE(entry, nullptr);

        EXPECT_EQ(entry(nullptr), E_FAIL);
        EXPECT_TRUE(framework.registered.empty());
        EXPECT_TRUE(tests.tests.empty());

        HostObject host;
        EXPECT_EQ(entry(&host), S_OK);
        ASSERT_EQ(framework.registered.size(), 12u);
        EXPECT_EQ(tests.tests.size(), 5u);

        // The module's names come from its own string table, through its module object.
        ComPtr<IDocViewClass> loopView;
        ASSERT_EQ(framework.registered[2]->QueryInterface(
                      IID_IDocViewClass, reinterpret_cast<void**>(loopView.ReleaseAndGetAddressOf())),
                  S_OK);
        BSTR name = nullptr;
        loopView->GetTypeName(&name);
        EXPECT_STREQ(name, L"Loop View");
        SysFreeString(name);
        HINSTANCE instance = nullptr;
        loopView->GetResourceModule(&instance);
        Dl_info info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(entry), &info), 0);
        EXPECT_EQ(static_cast<void*>(instance), info.dli_fbase);

        // The host lets go of everything it got before the library goes.
        loopView = nullptr;
        framework.registered.clear();
        tests.tests.clear();
        EXPECT_EQ(dlclose(library), 0);
        EXPECT_EQ(dlopen(TAVRIN_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    });
}

}  // namespace
