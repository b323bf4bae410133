/*
 * Loads small fake framework libraries through the real loader and checks the three things a load
 * affects: the holder, the COM class registration and the library's presence in the process.
 * Failures take two routes: a missing library or entry point is reported in a message box, a
 * failing class object is thrown as XHResult. Registration outlives a single call, so the fixture
 * clears it after a test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/boot_log.h"
#include "foundation/mox_framework_loader.h"
#include "foundation/xvsk.h"
#include "platform/com/class_objects.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"

namespace {

// Where the loader looks: beside the test program.
std::wstring BesideProgram(const std::wstring& name)
{
    // The loader reports a full path, so the expected one is built from the test program's own
    // path with the file name exchanged.
    std::array<wchar_t, MAX_PATH> program{};
    GetModuleFileNameW(nullptr, program.data(), MAX_PATH);
    return std::filesystem::path(program.data()).replace_filename(name).wstring();
}

// Asks COM itself instead of the holder. The class object obtained is released at once, so the
// question leaves no extra reference behind.
bool FrameworkRegistered()
{
    void* object = nullptr;
    const HRESULT hr =
        CoGetClassObject(CLSID_MOXFrameWork, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &object);
    if (SUCCEEDED(hr))
        static_cast<IUnknown*>(object)->Release();
    return SUCCEEDED(hr);
}

class MoxFrameworkLoader : public testing::Test {
protected:
    void SetUp() override
    {
        standin::clear_message_boxes();
        // Silences the boot log and keeps the former sink for TearDown.
        m_previousLog = VSK::SetBootLogSink([](std::string_view) {});
    }
    void TearDown() override
    {
        // Whatever the test left registered is replaced by this load and then dropped by Reset. It
        // runs before the boxes are cleared and the log sink is restored, so its own output
        // doesn't leak out of the test.
        VSK::LoadMoxFramework(L"FakeMox.dll").Reset();
        standin::clear_message_boxes();
        VSK::SetBootLogSink(m_previousLog);
    }

private:
    VSK::BootLogSink m_previousLog;
};

TEST_F(MoxFrameworkLoader, RegistersTheFrameworksClassObject)
{
    VSK::MoxFrameworkHolder& holder = VSK::LoadMoxFramework(L"FakeMox.dll");
    ASSERT_TRUE(holder.IsLoaded());
    EXPECT_NE(holder.Cookie(), 0u);
    EXPECT_TRUE(FrameworkRegistered());
    EXPECT_TRUE(standin::message_boxes().empty());
    using References = LONG (*)();
    const auto references = reinterpret_cast<References>(
        reinterpret_cast<void (*)()>(GetProcAddress(holder.Module(), "FakeMoxReferences")));
    ASSERT_NE(references, nullptr);
    // The registration holds the one reference; the loader's own is released.
    EXPECT_EQ(references(), 1);

    // Unloads the library as well, so the function pointer in references must not be called after
    // this.
    holder.Reset();
    EXPECT_FALSE(holder.IsLoaded());
    EXPECT_FALSE(FrameworkRegistered());
    EXPECT_EQ(GetModuleHandleW(L"FakeMox.dll"), nullptr);
}

TEST_F(MoxFrameworkLoader, MissingEntryOrLibraryIsReportedAndLeavesTheHolderEmpty)
{
    // The first library exists but lacks the entry point, so it must be unloaded again; the second
    // can't be loaded at all. Both end in the same state and the same report.
    for (const wchar_t* name : {L"FakeMoxNoEntry.dll", L"NoSuchFramework.dll"}) {
        standin::clear_message_boxes();
        const VSK::MoxFrameworkHolder& holder = VSK::LoadMoxFramework(name);
        EXPECT_FALSE(holder.IsLoaded());
        EXPECT_EQ(holder.Cookie(), 0u);
        EXPECT_FALSE(FrameworkRegistered());
        EXPECT_EQ(GetModuleHandleW(name), nullptr);
        const auto boxes = standin::message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Zevar failed to load " + BesideProgram(name));
        EXPECT_EQ(boxes[0].caption, L"Zevar load failed");
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].type, MB_OK);
        EXPECT_EQ(boxes[0].language, 0);
    }
}

TEST_F(MoxFrameworkLoader, ReportTextIsLimitedTo511Characters)
{
    // The name alone has 604 characters, so the text is sure to pass the limit and is cut at its
    // end.
    const std::wstring name = std::wstring(600, L'm') + L".dll";
    VSK::LoadMoxFramework(name.c_str());
    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              (L"Zevar failed to load " + BesideProgram(name)).substr(0, 511));
}

TEST_F(MoxFrameworkLoader, FailingClassObjectIsThrownWithItsCode)
{
    try {
        VSK::LoadMoxFramework(L"FakeMoxFailing.dll");
        FAIL() << "no exception";
    } catch (const XHResult& e) {
        EXPECT_EQ(e.Code(), CLASS_E_CLASSNOTAVAILABLE);
    }
    // The exception must not leave a registration behind, and it takes the place of the message
    // box.
    EXPECT_FALSE(FrameworkRegistered());
    EXPECT_TRUE(standin::message_boxes().empty());
}

// The library's static class object is destroyed at exit; the registration still held then
// must be revoked before that, not after.
TEST_F(MoxFrameworkLoader, ARegistrationHeldAtExitIsRevokedWhileTheClassObjectLives)
{
    // Runs in a child process. std::exit destroys static objects there, and a revocation that came
    // too late could crash the child instead of letting it exit with 0.
    EXPECT_EXIT(
        {
            VSK::LoadMoxFramework(L"FakeMox.dll");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MoxFrameworkLoader, LoadingAgainReplacesTheRegistration)
{
    VSK::LoadMoxFramework(L"FakeMox.dll");
    const VSK::MoxFrameworkHolder& holder = VSK::LoadMoxFramework(L"FakeMox.dll");
    EXPECT_TRUE(holder.IsLoaded());
    EXPECT_TRUE(FrameworkRegistered());
    // A load that fails drops the earlier registration too; the old framework doesn't stay on as a
    // fallback.
    VSK::LoadMoxFramework(L"FakeMoxNoEntry.dll");
    EXPECT_FALSE(FrameworkRegistered());
}

} // namespace
