/*
 * Runs ShowPreReleaseVersion against a registered version resource and a FakeApplication, then
 * compares the texts that reached the fake. The table-driven fixture installs both before each
 * case and removes them after it, since the getter and the version registration outlive a single
 * test. A separate test takes away first the application object and then the version resource.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/host_seams.h"
#include "foundation/module_instance.h"
#include "foundation/show_pre_release_version.h"
#include "foundation/tests/fake_application.h"
#include "host/framework_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/win32/version_info.h"

namespace {

// Lets the getter, which takes no arguments, reach the fake of the running test.
FakeApplication* application = nullptr;

IUnknown* TestApplication() { return application; }

// One row of the table: the version resource to register, the two answers the fake host gives, and
// the texts it should have been shown.
struct Case {
    const char* name;
    DWORD fileVersionLS;
    std::optional<std::wstring> version;
    std::optional<std::wstring> description;
    LONG wanted;
    LONG reserved;
    std::vector<std::wstring> shown;
};

class ShowPreReleaseVersionTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        application = &fake_;
        VSK::HostSeams::SetApplicationObjectGetter(TestApplication);
    }
    void TearDown() override
    {
        // The getter goes first, so that it can't hand out fake_ once the fixture is destroyed.
        VSK::HostSeams::SetApplicationObjectGetter(nullptr);
        application = nullptr;
        standin::unregister_version_info(VSK::ModuleInstance());
    }

    FakeApplication fake_;
};

TEST_P(ShowPreReleaseVersionTest, ShowsOnlyAWantedPreReleaseText)
{
    const Case& c = GetParam();
    standin::VersionInfo info;
    info.file_version_ls = info.product_version_ls = c.fileVersionLS;
    // A nullopt leaves the string out of the resource altogether, which differs from storing an
    // empty one.
    if (c.version) info.strings.emplace_back(L"FileVersion", *c.version);
    if (c.description) info.strings.emplace_back(L"FileDescription", *c.description);
    standin::register_version_info(VSK::ModuleInstance(), info);
    fake_.wanted_ = c.wanted;
    fake_.reserved_ = c.reserved;

    VSK::ShowPreReleaseVersion();
    EXPECT_EQ(fake_.shown, c.shown);
}

// The low word decides first: 0x3FF (1023) still counts as a pre-release, 0x400 (1024) does not,
// even with beta in the text. The word dev suppresses the text although final is there too, and a
// missing description becomes N/A.
INSTANTIATE_TEST_SUITE_P(
    Versions, ShowPreReleaseVersionTest,
    ::testing::Values(
        Case{"beta", 0x00000012, L"1.0.0.18 beta", L"Tavrin", 1, 0, {L"Tavrin 1.0.0.18 beta"}},
        Case{"final", 0x000003FF, L"1.0 final", std::nullopt, 1, 0, {L"N/A 1.0 final"}},
        Case{"release", 0x00000400, L"1.0.0.1024 beta", L"Tavrin", 1, 0, {}},
        Case{"development", 0x00000012, L"1.0 dev final", L"Tavrin", 1, 0, {}},
        Case{"no version text", 0x00000012, std::nullopt, L"Tavrin", 1, 0, {}},
        Case{"not wanted", 0x00000012, L"1.0 beta", L"Tavrin", 0, 0, {}},
        Case{"second answer set", 0x00000012, L"1.0 beta", L"Tavrin", 1, 1, {}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // spaces are replaced.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(ShowPreReleaseVersion, DoesNothingWithoutApplicationObjectOrVersionResource)
{
    standin::VersionInfo info;
    info.file_version_ls = 0x12;
    info.strings = {{L"FileVersion", L"1 beta"}};
    standin::register_version_info(VSK::ModuleInstance(), info);
    // With a version resource but no application object there is nothing to inspect; the call just
    // has to return.
    VSK::HostSeams::SetApplicationObjectGetter(nullptr);
    VSK::ShowPreReleaseVersion();
    standin::unregister_version_info(VSK::ModuleInstance());

    // Now the other way round: an application object, but no version resource left.
    FakeApplication fake;
    application = &fake;
    VSK::HostSeams::SetApplicationObjectGetter(TestApplication);
    VSK::ShowPreReleaseVersion();
    EXPECT_TRUE(fake.shown.empty());
    VSK::HostSeams::SetApplicationObjectGetter(nullptr);
    application = nullptr;
}

}  // namespace
