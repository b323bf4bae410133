/*
 * Checks an exception that joins a caller's text with the text for an HRESULT, and the lookup that
 * supplies the latter. Building such an exception writes a line to the boot log, so the fixture
 * puts in a sink that collects lines and afterwards restores the previous one. The CodeText tests
 * call the lookup directly, for codes answered from the program's string table and for codes
 * answered from the system's messages. The last test runs without the fixture and reads the lines
 * from standard error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/boot_log.h"
#include "foundation/code_text.h"
#include "foundation/xvsk.h"
#include "string_test_support.h"

using VSK::String;

namespace {


// Collects the boot log while a test runs.
class BootLogCapture : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous =
            VSK::SetBootLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // The collecting sink holds a pointer to this fixture, so it must be gone before the fixture
    // is destroyed.
    void TearDown() override { VSK::SetBootLogSink(m_previous); }

    std::vector<std::string> lines;

private:
    VSK::BootLogSink m_previous;
};

using XVSKTest = BootLogCapture;

TEST_F(XVSKTest, CodeAloneTakesTheCodeText)
{
    const XVSK e(E_FAIL);
    EXPECT_EQ(e.Code(), E_FAIL);
    EXPECT_EQ(Text(e.GetText()), L"Unspecified error.");
    EXPECT_STREQ(e.what(), "Unspecified error.");
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "VSKBOOTLOG: XVSK: Unspecified error.\n");
}

TEST_F(XVSKTest, GivenTextGetsTheCodeTextAppended)
{
    struct Case {
        std::uint32_t code;
        std::wstring expected;
    };
    // Codes 0, 0xA0048210 and 0xA0048211 leave the given text alone. 0xA004820F has no text
    // either, but still gets the line break, so its result ends in one. Other codes add the break
    // and then their text.
    const Case cases[] = {
        {0, L"Cannot open"},
        {0xA0048210, L"Cannot open"},
        {0xA0048211, L"Cannot open"},
        {0xA004820F, L"Cannot open\n"},
        {0x80070002, L"Cannot open\nThe system cannot find the file specified."},
        {0x80030105, L"Cannot open\nThe Vaskerin storage is damaged."},
    };
    for (const Case& c : cases) {
        const XVSK e(String(L"Cannot open"), hresult_from_bits(c.code));
        EXPECT_EQ(Text(e.GetText()), c.expected) << std::hex << c.code;
    }
    EXPECT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(lines[4],
              "VSKBOOTLOG: XVSK: Cannot open\nThe system cannot find the file specified.\n");
}

TEST_F(XVSKTest, CopiesShareTheTextAndWriteNoLine)
{
    // The first line is written here. The copy below adds none, while the XHResult is built anew
    // from a code and so writes the second.
    const XVSK original(String(L"thrown"), 0);
    const XVSK copy(original);
    EXPECT_EQ(copy.GetText().CStr(), original.GetText().CStr());
    EXPECT_EQ(copy.Code(), 0);
    EXPECT_EQ(lines.size(), 1u);
    const XHResult carried(REGDB_E_CLASSNOTREG);
    EXPECT_EQ(carried.Code(), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(XVSKTest, WhatIsAnsiAndTheLogIsUtf8)
{
    const XVSK e(String(L"Druck \u00FCber \u20AC"), 0);
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape. The same two characters take one byte each here, but two and three bytes in
    // the log.
    EXPECT_STREQ(e.what(), "Druck \xFC" "ber \x80");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "VSKBOOTLOG: XVSK: Druck \xC3\xBC" "ber \xE2\x82\xAC\n");
}

TEST(CodeText, MakersCodesReadTheMainProgramsStringTable)
{
    struct Case {
        std::uint32_t code;
        std::wstring expected;
    };
    // Codes and ids do not run in step: 0xA0048203 reads 57348, but 0xA0048206 reads 57352 and
    // 0xA0048207 reads 57350. Three codes share 57349, whose stored "OEM" comes out as "Vaskerin".
    // Gaps inside the range give an empty text.
    const Case cases[] = {
        {0xA0048200, L"Maker text 57345"},
        {0xA0048201, L"Maker text 57346"},
        {0xA0048203, L"Maker text 57348"},
        {0xA0048204, L"The Vaskerin storage is damaged."},
        {0xA0048205, L"The Vaskerin storage is damaged."},
        {0x80030105, L"The Vaskerin storage is damaged."},
        {0xA0048206, L"Maker text 57352"},
        {0xA0048207, L"Maker text 57350"},
        {0xA0048208, L"Maker text 57351"},
        {0xA0048209, L"Maker text 57354"},
        {0xA004820A, L""},
        {0xA004820F, L""},
        {0xA0048210, L""},
        {0xA0048211, L""},
        {0xA0048212, L"Maker text 57358"},
        {0xA004821A, L"Maker text 57359"},
        {0xA004821B, L"Maker text 57360"},
        {0xA004821D, L"Maker text 57361"},
        {0xA004821E, L""},
        {0xA004821F, L""},
        // Below the table's start: no text, not a negative index.
        {0xA0048000, L""},
        {0xA00481FF, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(VSK::CodeText(hresult_from_bits(c.code))), c.expected) << std::hex << c.code;
}

TEST(CodeText, SystemCodesReadTheMessageTable)
{
    struct Case {
        std::uint32_t code;
        std::wstring expected;
    };
    // The last two codes have no system message, and the result is then empty, not a substitute
    // text.
    const Case cases[] = {
        {0x8007000E, L"Not enough memory resources are available to complete this operation."},
        {0x80070057, L"The parameter is incorrect."},
        {0x80004005, L"Unspecified error."},
        {0x80040154, L"Class not registered."},
        {0x80030109, L"The compound file is corrupt."},
        {0x8007FFFF, L""},
        {0x80001234, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(VSK::CodeText(hresult_from_bits(c.code))), c.expected) << std::hex << c.code;
}

TEST(CodeText, SystemMessagesLoseTheLineEndAndEndWithAFullStop)
{
    struct Case {
        std::wstring message;
        std::wstring expected;
    };
    // The line end goes first and a missing full stop is added after that, so "Done\r\n" becomes
    // "Done" and then "Done." A text of one unit gets no stop, and a bare line end becomes empty,
    // not a lone stop.
    const Case cases[] = {
        {L"Done.\r\n", L"Done."},
        {L"Done\r\n", L"Done."},
        {L"Done", L"Done."},
        {L"Done.", L"Done."},
        {L"x", L"x"},
        {L"\r\n", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(VSK::SystemMessageText(c.message)), c.expected);
}

} // namespace

namespace {

TEST(BootLog, WritesUtf8LinesToStandardError)
{
    // Capturing must begin before the exceptions exist, since each writes its line while it is
    // being built.
    testing::internal::CaptureStderr();
    { const XVSK first(String(L"caf\u00E9"), 0); }
    { const XVSK second(String(L"next"), 0); }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "VSKBOOTLOG: XVSK: caf\xC3\xA9\nVSKBOOTLOG: XVSK: next\n");
}

} // namespace
