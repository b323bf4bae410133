/*
 * Drives the writer as a macro command would: ask for a builder, fill it, take its line and write
 * it. Lines are compared with the expected macro text, and one call is passed through
 * read_macro_call to show that writer and reader agree on quoting and argument order. Text and
 * built() take care of the host strings, so that the tests can use literals and std::wstring.
 */
#include "kymora/macro/macro_text_writer.h"

#include "kymora/calc/calc_class_object.h"
#include "kymora/macro/macro_call.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <string>

namespace kymora::macro {
namespace {

// A host string for one call.
class Text {
public:
    // Attach takes over the reference that comes with the new string, without adding one; the
    // ComPtr releases it.
    explicit Text(const wchar_t* text) { value_.Attach(calc::make_string(text)); }
    // Lets a Text stand directly as an argument. The temporary dies at the end of the full
    // statement, so the pointer must not be kept beyond the call.
    operator IVSKString*() const { return value_.Get(); }

private:
    ComPtr<IVSKString> value_;
};

std::wstring built(IMsgTextBuilder* builder)
{
    IVSKString* text = nullptr;
    builder->GetText(&text);
    // Copied before Release, since the characters belong to the host string.
    std::wstring result = text->GetText();
    text->Release();
    return result;
}

TEST(MacroTextWriter, CallsAreMadeOnTheDocumentWithValuesWrittenByTheirCodes)
{
    MacroTextWriter writer;
    IVSKString* target = nullptr;
    ASSERT_EQ(writer.GetTargetName(0, &target), S_OK);
    EXPECT_STREQ(target->GetText(), L"Document");
    ComPtr<IMsgTextBuilder> call;
    ASSERT_EQ(writer.NewCallBuilder(0, call.ReleaseAndGetAddressOf()), S_OK);
    call->Begin(target, Text(L"Cmd"));
    // Released before the line is built: the builder has to have copied the target's name in
    // Begin.
    target->Release();
    call->AddParameter(Text(L"a"), Text(L"-1.5e+06"), MacroValuePlain);
    call->AddParameter(Text(L"b"), Text(L"say \"hi\", then go"), MacroValueString);
    call->AddParameter(Text(L"c"), Text(L"1"), MacroValueBool);
    call->AddParameter(Text(L"d"), Text(L"0"), MacroValueBool);
    // A plain value is not quoted again, so one that brings its own quotes appears with just
    // those.
    call->AddParameter(Text(L"ViewType"), Text(L"\"Loop View\""), MacroValuePlain);
    call->AddParameter(Text(L"e"), Text(L"e"), MacroValueVariable);
    const std::wstring line = built(call.Get());
    EXPECT_EQ(line, L"Document.Cmd(-1.5e+06, \"say \"\"hi\"\", then go\", True, False, "
                    L"\"Loop View\", e)");
    writer.WriteLine(Text(line.c_str()), 0);
    EXPECT_EQ(writer.text(), line + L"\n");
}

// What the writer writes of a call reads back as the same arguments.
TEST(MacroTextWriter, AWrittenCallReadsBack)
{
    MacroTextWriter writer;
    ComPtr<IMsgTextBuilder> call;
    writer.NewCallBuilder(0, call.ReleaseAndGetAddressOf());
    call->Begin(Text(MacroTarget), Text(L"Cmd"));
    call->AddParameter(Text(L"a"), Text(L"1.23456789"), MacroValuePlain);
    call->AddParameter(Text(L"b"), Text(L"\"quoted\", and, commas"), MacroValueString);
    call->AddParameter(Text(L"c"), Text(L"1"), MacroValueBool);
    // The text argument holds both quotes and commas, the characters that would split or end it if
    // the builder did not double the quotes.
    MacroCall read = read_macro_call(built(call.Get()));
    EXPECT_EQ(read.name, L"Cmd");
    const DISPPARAMS* block = read.arguments.block();
    // An assertion that stops the test, as the indexes below are valid only with three arguments.
    ASSERT_EQ(block->cArgs, 3u);
    // Index 2 is the first argument, because the block runs from last to first.
    EXPECT_EQ(block->rgvarg[2].dblVal, 1.23456789);
    EXPECT_STREQ(block->rgvarg[1].bstrVal, L"\"quoted\", and, commas");
    EXPECT_EQ(block->rgvarg[0].boolVal, VARIANT_TRUE);
}

TEST(MacroTextWriter, AssignmentsArraysAndCommentLines)
{
    MacroTextWriter writer;
    ComPtr<IMsgTextBuilder> assignment;
    ASSERT_EQ(writer.NewAssignmentBuilder(0, assignment.ReleaseAndGetAddressOf()), S_OK);
    assignment->SetName(Text(L"Count"));
    // The name in the line comes from SetName; the one passed here is ignored.
    assignment->AddParameter(Text(L"Count"), Text(L"a\"b"), MacroValueString);
    EXPECT_EQ(built(assignment.Get()), L"Count = \"a\"\"b\"");
    ComPtr<IMsgArrayBuilder> array;
    ASSERT_EQ(writer.NewArrayBuilder(0, array.ReleaseAndGetAddressOf()), S_OK);
    array->SetName(Text(L"Points"));
    array->AddElement(Text(L"1"));
    array->AddElement(Text(L"2"));
    // built() takes the text builder's interface, which the array builder does not have, so its
    // string is fetched and released by hand.
    IVSKString* text = nullptr;
    array->GetText(&text);
    EXPECT_STREQ(text->GetText(), L"Points = Array(1, 2)");
    text->Release();

    writer.WriteLine(Text(L"' Begin Cmd\n"), MacroTextBeginLine);
    // The first line already ends in a line feed and gets no second; this one ends in two and
    // keeps both.
    writer.WriteLine(Text(L"' End Cmd\n\n"), 0);
    EXPECT_EQ(writer.text(), L"' Begin Cmd\n' End Cmd\n\n");
}

TEST(MacroHelpLines, KeepsTheLinesInOrder)
{
    MacroHelpLines help;
    help.AddLine(Text(L"Name:        Cmd"), 0);
    help.AddLine(Text(L"Description: Does it."), 0);
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_EQ(help.lines(), (std::vector<std::wstring>{L"Name:        Cmd", L"Description: Does it."}));
}

}  // namespace
}  // namespace kymora::macro
