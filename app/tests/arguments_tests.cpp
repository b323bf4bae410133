/*
 * Word lists are parsed against one small option table, then read back through the accessors.
 * Syntax errors, such as an unknown option or a missing value, and unreadable numbers both surface
 * as UsageError, whose message is checked too. Options are looked up by their long name however
 * they were typed, and the remaining words keep their order as positionals.
 */
#include "app/arguments.h"
#include "app/usage_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// The fields are the long name, the short name or "", whether a value follows, and whether the
// option may repeat, which is false when omitted.
constexpr OptionSpec options[] = {{"--output", "-o", true},
                                  {"--rate", "", true},
                                  {"--ecg", "", false},
                                  {"--set", "", true, true}};

Arguments parse(std::vector<std::string> words)
{
    return Arguments::parse(words, options);
}

TEST(Arguments, ReadsOptionsInEachForm)
{
    // The bare "--" ends the options, so the second "--ecg" is a positional word and not a
    // repeated flag.
    const Arguments a = parse({"-o", "out.csv", "--rate=2000", "--ecg", "in.csv", "--", "--ecg"});
    EXPECT_EQ(a.value("--output"), "out.csv");
    EXPECT_EQ(a.number("--rate"), 2000.0);
    EXPECT_TRUE(a.has("--ecg"));
    EXPECT_FALSE(a.help());
    EXPECT_EQ(a.positional(), (std::vector<std::string>{"in.csv", "--ecg"}));
    // An option that is not in the table reads as absent instead of throwing.
    EXPECT_FALSE(a.value("--missing"));
    EXPECT_TRUE(parse({"x", "--help"}).help());
    EXPECT_TRUE(parse({"-h"}).help());
}

TEST(Arguments, RefusesWhatItCannotRead)
{
    // Each message names the long option even when the short one was typed, as "-o" shows.
    const struct {
        std::vector<std::string> words;
        const char* message_part;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-o"}, "--output needs a value"},
        {{"--ecg=1"}, "--ecg takes no value"},
        {{"--rate", "1", "--rate", "2"}, "--rate is given twice"},
        // A word's control characters are shown escaped: the refusal is one line.
        {{"--bogus\r\n"}, "unknown option '--bogus\\x0D\\x0A'"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.words);
            // Reached only if parse returns, so a wrongly accepted word list fails the test
            // instead of passing silently.
            ADD_FAILURE() << "accepted: " << c.message_part;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
    try {
        parse({"--rate", "5\n"}).number("--rate");
        ADD_FAILURE() << "a number with a line feed is accepted";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "--rate needs a number, not '5\\x0A'");
    }
}

TEST(Arguments, KeepEveryValueOfARepeatableOptionInOrder)
{
    // Only the first "=" separates name from value, so "--set=1.2=0" gives "1.2=0"; value()
    // returns the first of several.
    const Arguments a = parse({"--set", "1.1=2", "x", "--set=1.2=0"});
    EXPECT_EQ(a.values("--set"), (std::vector<std::string>{"1.1=2", "1.2=0"}));
    EXPECT_EQ(a.value("--set"), "1.1=2");
    EXPECT_TRUE(a.values("--rate").empty());
    EXPECT_EQ(a.positional(), (std::vector<std::string>{"x"}));
}

TEST(Arguments, NumbersMustBeWholeAndFinite)
{
    // "1e999" overflows a double, "12x" has text left over, and " 5" shows that leading space is
    // not skipped.
    for (const char* text : {"", "abc", "12x", "1e999", "nan", "inf", " 5"}) {
        EXPECT_FALSE(parse_number(text)) << text;
        EXPECT_THROW(parse({"--rate", text}).number("--rate"), UsageError) << text;
    }
    EXPECT_EQ(parse_number("-2.5e-3"), -2.5e-3);
}

}  // namespace
}  // namespace app
