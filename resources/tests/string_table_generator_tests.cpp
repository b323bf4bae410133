/*
 * Runs the string table generator as a separate process on small data files and checks its exit
 * status and what it writes to standard error. The fixture gives each test a folder; generate puts
 * the data file, the output and the captured errors there, and TearDown removes them all together.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct GeneratorRun {
    // What std::system returned: 0 for success, otherwise an encoded status and not the plain exit
    // code, so the tests compare it with 0 alone.
    int status;
    std::string errors;
};

class StringTableGenerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("string_table_generator_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    GeneratorRun generate(const std::string& data)
    {
        const auto input = folder_ / "table.txt";
        const auto output = folder_ / "table.cpp";
        const auto errors = folder_ / "errors.txt";
        std::ofstream(input, std::ios::binary) << data;
        // The single quotes keep a temporary path with spaces in one piece for the shell, and "2>"
        // sends the error output to a file that is read back below.
        const std::string command = std::string(STRING_TABLE_GENERATOR) + " '" + input.string() +
                                    "' '" + output.string() + "' 2> '" + errors.string() + "'";
        const int status = std::system(command.c_str());
        std::ostringstream text;
        text << std::ifstream(errors).rdbuf();
        return {status, text.str()};
    }

    std::filesystem::path folder_;
};

TEST_F(StringTableGenerator, BadInputIsRefusedWithItsLine)
{
    const struct {
        const char* data;
        const char* message;
    } cases[] = {
        {"abc\ttext\n", "table.txt:1: the id must be a decimal number from 0 to 65535"},
        {"65536\ttext\n", "table.txt:1: the id must be a decimal number from 0 to 65535"},
        {"-5\ttext\n", "table.txt:1: the id must be"},
        {"5 text\n", "table.txt:1: expected \"id<TAB>text\""},
        {"# comment\n\n5\ta\\qb\n", "table.txt:3: unknown escape"},
        {"5\ttrailing \\\n", "table.txt:1: a backslash at the end"},
        {"5\ta\tb\n", "table.txt:1: a control character"},
        {"5\ta\n6\tb\n5\tc\n", "table.txt:3: id 5 appears twice"},
        {"5\t\xC3\n", "table.txt:1: invalid UTF-8"},
        {"5\t\xED\xA0\x80\n", "table.txt:1: invalid UTF-8"},
        {"# only a comment\n", "table.txt: no entries"},
    };
    for (const auto& c : cases) {
        const GeneratorRun run = generate(c.data);
        EXPECT_NE(run.status, 0) << c.data;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.data << " gave " << run.errors;
    }
}

TEST_F(StringTableGenerator, AcceptsCrLfLinesAndEmptyTexts)
{
    // The carriage return has to be dropped before the text is read, or it would be refused as a
    // control character. Entry 2 has an empty text, and 65535 is the highest id allowed.
    const GeneratorRun run = generate("# comment\r\n1\tone\r\n2\t\r\n65535\tlast\r\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
}

}  // namespace
