/*
 * Feeds command names and comma-separated parameter lists to the macro and help text writers and
 * compares the lines, flags and results that a recording fake receives. A list comes in pieces of
 * three: type, name and value. A list without arrays becomes one call line, while an array turns
 * every parameter into an assignment written before the call. Several cases also check that no
 * line builder is still alive afterwards.
 */
#include "host/macro_text_writing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tests/fake_macro_text.h"

namespace {

using Lines = std::vector<std::wstring>;

TEST(WriteCallText, OneLineWithTheParametersDecoded)
{
    fake::FakeWriter writer;
    writer.writeResult = S_FALSE;
    EXPECT_EQ(VSK::WriteCallText(L"Cmd", L"String,Kind,a;; b,bool,On,1", &writer, 7), S_FALSE);
    // The value "a;; b" comes out as "a, b": a plain comma would have ended the piece, so the list
    // carries it encoded.
    EXPECT_EQ(writer.Texts(), Lines{L"Doc.Cmd(Kind=a, b#2, On=1#5)"});
    EXPECT_EQ(writer.lines[0].flags, 7u);
    EXPECT_EQ(writer.liveBuilders, 0);
}

TEST(WriteCallText, WritesNothingWithoutATargetOrForPiecesNotInThrees)
{
    fake::FakeWriter writer;
    // Four pieces do not divide into threes, so nothing is written although the writer still has a
    // target here. The answer is S_OK all the same.
    EXPECT_EQ(VSK::WriteCallText(L"Cmd", L"int,a,1,int", &writer, 0), S_OK);
    writer.targetName.clear();
    EXPECT_EQ(VSK::WriteCallText(L"Cmd", L"", &writer, 0), S_OK);
    EXPECT_TRUE(writer.lines.empty());
    EXPECT_EQ(writer.liveBuilders, 0);
}

TEST(WriteCallText, AnArrayParameterSetsEachParameterOnALineBeforeTheCall)
{
    fake::FakeWriter writer;
    VSK::WriteCallText(L"Cmd", L"int,Count,5,safearray,Points,{{1,2}},rect,Box,{{}}", &writer, 0x3);
    // One array is enough to move even the plain Count onto its own line, and the call then passes
    // each parameter by name. The empty array is written as {0}.
    EXPECT_EQ(writer.Texts(), (Lines{L"' Begin Cmd\n", L"Count := 5#0", L"Points[] = {1, 2}",
                                     L"Box[] = {0}", L"Doc.Cmd(Count=Count#1, Points=Points#1, Box=Box#1)",
                                     L"' End Cmd\n\n"}));
    // Only the Begin line is marked.
    ASSERT_EQ(writer.lines.size(), 6u);
    // 0x20000003 is the caller's 0x3 with 0x20000000 added.
    EXPECT_EQ(writer.lines[0].flags, 0x20000003u);
    for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(writer.lines[i].flags, 0x3u) << i;
    EXPECT_EQ(writer.liveBuilders, 0);
}

TEST(WriteCallTextWithArrays, TheCallerCanLeaveOutTheBeginAndEndLines)
{
    fake::FakeWriter writer;
    writer.writeResult = S_FALSE;
    EXPECT_EQ(VSK::WriteCallTextWithArrays(L"Cmd", L"safearray,P,{{1,{{2}}}}", &writer, 0x10000000),
              S_FALSE);
    // The nested braces are flattened into one list, {1, 2}, and the comma inside them does not
    // split the parameter.
    EXPECT_EQ(writer.Texts(), (Lines{L"P[] = {1, 2}", L"Doc.Cmd(P=P#1)"}));
    EXPECT_EQ(writer.lines[0].flags, 0x10000000u);
}

TEST(WriteHelpText, NameDescriptionAndOneLinePerParameter)
{
    fake::FakeHelpSink sink;
    EXPECT_EQ(VSK::WriteHelpText(L"Cmd", L"Does it.",
                                 L"double,slope - a; b,0,double,intercept - c,0", &sink, 9),
              S_OK);
    // The comma after "b" separates the parameters, so the last one has none. The second parameter
    // is indented by 13 spaces to stand under the first.
    EXPECT_EQ(sink.lines, (Lines{L"Name:        Cmd", L"Description: Does it.",
                                 L"Parameters:  slope - a, b,", L"             intercept - c"}));
    EXPECT_EQ(sink.flags, (std::vector<ULONG>(4, 9)));

    fake::FakeHelpSink bare;
    VSK::WriteHelpText(L"Cmd", L"", L"", &bare, 0);
    EXPECT_EQ(bare.lines, Lines{L"Name:        Cmd"});
    fake::FakeHelpSink uneven;
    VSK::WriteHelpText(L"Cmd", L"Does it.", L"int,a,1,int", &uneven, 0);
    // The uneven list costs only the parameter lines; name and description are still written.
    EXPECT_EQ(uneven.lines.size(), 2u);

    EXPECT_EQ(VSK::WriteHelpText(L"Cmd", L"", L"", nullptr, 0), E_FAIL);
}

}  // namespace
