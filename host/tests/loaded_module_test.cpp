#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "host/document_interfaces.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fake_unit_test_registry.h"
#include "host/tests/fresh_process.h"
#include "host/vazor_interfaces.h"
#include "host/view_interfaces.h"
#include "platform/win32/version_info.h"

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
        // The channel calculation, eight calculations, the document class, nine views, two
        // event-draw classes.
        ASSERT_EQ(framework.registered.size(), 21u);
        EXPECT_EQ(tests.tests.size(), 5u);

        // The module's names come from its own string table, through its module object.
        ComPtr<IDocViewClass> loopView;
        ASSERT_EQ(framework.registered[11]->QueryInterface(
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

// The library carries a release version (a revision of 1024 or more) while it is loaded.
TEST(LoadedModule, CarriesAReleaseVersionWhileLoaded)
{
    ExpectInFreshProcess([] {
        void* library = dlopen(TAVRIN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const std::string narrowPath = TAVRIN_MODULE_PATH;
        const std::wstring path(narrowPath.begin(), narrowPath.end());
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        ASSERT_NE(size, 0u);
        std::string block(size, '\0');
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
        void* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
        EXPECT_GE(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionLS & 0xFFFF, 0x400u);
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\FileVersion",
                                   &value, &length));
        EXPECT_STREQ(static_cast<const wchar_t*>(value), L"1.0.0.1100");

        EXPECT_EQ(dlclose(library), 0);
        EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), nullptr), 0u);
    });
}

}  // namespace
