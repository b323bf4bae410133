#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "host/host_getters.h"
#include "host/tests/fresh_process.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"

namespace {

bool FrameworkLibraryBesideProgram()
{
    std::array<wchar_t, MAX_PATH> program{};
    GetModuleFileNameW(nullptr, program.data(), MAX_PATH);
    std::filesystem::path library(program.data());
    library.replace_filename("Mox.so");
    return std::filesystem::exists(library);
}

// Runs from a copy of the program in a folder without the framework library (see
// CMakeLists.txt); beside the library there is nothing to show.
TEST(MissingFrameworkLibrary, GettersAnswerNullAndTheUserIsTold)
{
    if (FrameworkLibraryBesideProgram()) GTEST_SKIP() << "the framework library is here";
    host_tests::ExpectInFreshProcess([] {
        EXPECT_EQ(MOX::GetClassObjectRegistry(), nullptr);
        EXPECT_EQ(MOX::GetEventManager(), nullptr);
        const std::vector<standin::MessageBoxRecord> boxes = standin::message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind(L"Zevar failed to load ", 0), 0u);
        EXPECT_EQ(boxes[0].caption, L"Zevar load failed");
    });
}

}  // namespace
