/*
 * Each test writes a dialog script to a temporary file, runs compile_dialog on it and checks
 * either the bytes of the template or the message of the InputError. The fixture owns the file:
 * SetUp names it, Compile writes it and has it read back, TearDown deletes it. The template test
 * walks the bytes in the order they lie, from the fixed header through the 16-bit words of menu,
 * class, caption and font to the first control, so each position depends on the lengths before it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/dialogs.h"
#include "resources/dialog_script.h"

namespace {

using resource_scripts::Bytes;
using resource_scripts::compile_dialog;
using resource_scripts::InputError;

class DialogScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test programs that run at the same time from
        // overwriting each other's script.
        m_path = std::filesystem::temp_directory_path() /
                 ("dialog_script_" + std::to_string(::getpid()) + ".dlg");
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    Bytes Compile(const std::string& script)
    {
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before compile_dialog opens it.
        std::ofstream(m_path) << script;
        return compile_dialog(m_path);
    }

    std::string Refusal(const std::string& script)
    {
        try {
            Compile(script);
        } catch (const InputError& error) {
            return error.what();
        }
        // An accepted script gives an empty string, which contains none of the expected messages,
        // so its case fails.
        return "";
    }

    std::filesystem::path m_path;
};

TEST_F(DialogScript, CompilesToTheTemplateTheDialogManagerReads)
{
    const Bytes bytes = Compile(
        "DIALOG 1, 2, 30, 40\n"
        "STYLE WS_POPUP | WS_CAPTION\n"
        "CAPTION \"Say \"\"hi\"\"\\nthere\"\n"
        "FONT 8, \"MS Shell Dlg\"\n"
        "CONTROL \"OK\", 1, \"Button\", BS_DEFPUSHBUTTON | NOT WS_VISIBLE, 5, 6, 7, 8\n"
        "CONTROL \"\", -1, \"Custom\", 0x10, 0, 0, 1, 1, WS_EX_CLIENTEDGE\n");
    const auto* header = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
    EXPECT_EQ(header->style, WS_POPUP | WS_CAPTION | DS_SETFONT) << "FONT brings DS_SETFONT";
    EXPECT_EQ(header->cdit, 2);
    EXPECT_EQ(header->x, 1);
    EXPECT_EQ(header->cy, 40);
    const auto* words = reinterpret_cast<const WORD*>(bytes.data() + sizeof(DLGTEMPLATE));
    EXPECT_EQ(words[0], 0) << "no menu";
    EXPECT_EQ(words[1], 0) << "the dialog class";
    const std::u16string caption(reinterpret_cast<const char16_t*>(words + 2));
    EXPECT_EQ(caption, u"Say \"hi\"\nthere") << "\\n is a line break";
    // Skips the two words before the caption, the caption, its terminator and the point size. The
    // caption has 14 characters, so the face name starts at word 2 + 14 + 1 + 1 = 18 and the point
    // size is word 17.
    const std::size_t face = 2 + caption.size() + 1 + 1;
    EXPECT_EQ(words[face - 1], 8) << "the point size";
    const std::size_t after_face =
        face + std::u16string(reinterpret_cast<const char16_t*>(words + face)).size() + 1;
    std::size_t offset = sizeof(DLGTEMPLATE) + after_face * 2;
    // Controls start on a 4-byte boundary. With the 18-byte header and 31 words the offset is 18 +
    // 62 = 80 and stays; one more character in the caption would make it 82, rounded up to 84.
    offset = (offset + 3) / 4 * 4;
    const auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(bytes.data() + offset);
    EXPECT_EQ(item->style, WS_CHILD | BS_DEFPUSHBUTTON) << "NOT takes WS_VISIBLE away";
    EXPECT_EQ(item->id, 1);
    EXPECT_EQ(item->cx, 7);
    const auto* item_class =
        reinterpret_cast<const WORD*>(bytes.data() + offset + sizeof(DLGITEMTEMPLATE));
    // 0xFFFF where a class name would begin says that the next word is a class number.
    EXPECT_EQ(item_class[0], 0xFFFF);
    EXPECT_EQ(item_class[1], 0x80) << "Button by its number";
}

TEST_F(DialogScript, BadScriptsAreRefusedWithTheirLine)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"STYLE WS_POPUP\n", ":1: DIALOG must come first"},
        {"DIALOG 0, 0, 10\n", ":1: DIALOG takes 4 fields"},
        {"DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_SHINY\n", ":2: unknown style WS_SHINY"},
        {"DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP WS_CHILD\n", ":2: '|' missing before WS_CHILD"},
        {"DIALOG 0, 0, 10, 10\nCONTROL \"a\", 70000, \"Button\", 0, 0, 0, 1, 1\n",
         ":2: expected a number from -1 to 65535"},
        {"DIALOG 0, 0, 10, 10\nCONTROL \"a, 1, \"Button\", 0, 0, 0, 1, 1\n",
         ":2: unterminated text"},
        {"DIALOG 0, 0, 10, 10\nMENU 5\n", ":2: expected DIALOG, STYLE"},
        {"# nothing\n", ": no DIALOG statement"},
    };
    // The messages begin with the path of the temporary file, so the expected part is searched
    // for, not compared with the whole.
    for (const auto& c : cases)
        EXPECT_NE(Refusal(c.script).find(c.message), std::string::npos)
            << c.script << " gave: " << Refusal(c.script);
}

}  // namespace
