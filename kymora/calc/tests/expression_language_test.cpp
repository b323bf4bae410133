/*
 * Feeds expression texts to CalcDocument::bind and checks what comes back: a CalcPlan tree for a
 * text that binds, or an ExpressionError with column and message for one that does not. The
 * fixture sets up channels, a virtual channel and a registry of fake calculation classes, so names
 * and parameters resolve although no calculation is run. Plans are compared node by node through
 * kind, name, settings text and sources. The last tests pin the nesting limit on both sides, at
 * 1000 levels and at 1001.
 */
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/expression_error.h"
#include "kymora/calc/expression_parser.h"
#include "kymora/document.h"

#include "fake_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace kymora::calc {
namespace {

class Language : public ::testing::Test {
protected:
    Language()
    {
        // Three channels share a name and are reached by number only; with the one below they make
        // ch1 to ch4, which plans hold as 0 to 3.
        for (int i = 0; i < 3; ++i)
            document.add_channel(L"Channel", L"mmHg");
        document.add_channel(L"Left ventricle", L"mmHg", L"pressure");
        document.add_record(0.0, 0.001);
        // CMPeakDet puts out events, so tavrin serves the tests as an event source wherever one is
        // needed without a nested call.
        engine.create_virtual_channel(L"tavrin");
        engine.set_expression(0, L"CMPeakDet(ch1, 20, 0)");
    }

    // Keeps just the plan of the binding. A refused text throws ExpressionError through here, so
    // tests of refusals call engine.bind themselves.
    std::shared_ptr<const CalcPlan> plan(const wchar_t* text) { return engine.bind(text).plan; }

    // The order of these members matters: fakes registers into registry when built and revokes
    // from it when destroyed, and engine is built on both document and registry. Members are
    // destroyed in reverse, so registry goes last.
    CalcRegistry registry;
    testing::FakeClasses fakes{registry};
    Document document;
    CalcDocument engine{document, registry};
};

// A constant expression in place of a whole channel becomes constant(value): its settings text
// shows what the expression folded to.
TEST_F(Language, FoldsConstantExpressionsWithTheUsualPrecedence)
{
    // 8/2/2 and 1-2-3 pin grouping from the left; from the right they would give 8 and 2. 1/3
    // shows how many digits the text carries, and 2147483647 that a large whole number is not
    // turned into exponent form.
    const struct {
        const wchar_t* text;
        const wchar_t* settings;
    } cases[] = {
        {L"1.5e3", L"1500"},         {L".5", L"0.5"},           {L"2E-2", L"0.02"},
        {L"1+2*3", L"7"},            {L"(1+2)*3", L"9"},        {L"-1", L"-1"},
        {L"120+5", L"125"},          {L"8/2/2", L"2"},          {L"1-2-3", L"-4"},
        {L"--2", L"2"},              {L"2*-3", L"-6"},          {L"1/3", L"0.3333333333333333"},
        {L"2147483647", L"2147483647"}, {L" ( 4 ) / 8 ", L"0.5"}, {L"1e-07", L"1e-07"},
    };
    for (const auto& c : cases) {
        const auto bound = plan(c.text);
        EXPECT_EQ(bound->name, L"constant") << c.text;
        EXPECT_EQ(bound->settings, c.settings) << c.text;
    }
    // Exact equality is intended: the settings text must carry enough digits for stod to give back
    // the very same double.
    EXPECT_EQ(std::stod(plan(L"2*pi")->settings), 2 * std::numbers::pi);
}

TEST_F(Language, ReadsChannelsTimeAndVirtualChannels)
{
    // Texts count channels from 1, plans from 0, so ch2 is channel 1.
    auto channel = plan(L"ch2");
    EXPECT_EQ(channel->kind, CalcPlan::Kind::Channel);
    EXPECT_EQ(channel->channel, 1);
    EXPECT_FALSE(channel->base);

    channel = plan(L"ch(3, \"base\")");
    EXPECT_EQ(channel->kind, CalcPlan::Kind::Channel);
    EXPECT_EQ(channel->channel, 2);
    EXPECT_TRUE(channel->base);

    // CH1, TAVRIN and Pressure differ in case from the names they stand for, so these lines also
    // pin matching without regard to case.
    EXPECT_EQ(plan(L"CH1")->channel, 0);
    EXPECT_EQ(plan(L"t")->kind, CalcPlan::Kind::Time);
    EXPECT_EQ(plan(L"TAVRIN")->output_kind, CalcKindEventSource);
    EXPECT_EQ(plan(L"Pressure")->channel, 3);  // a recorded channel's own name

    // A sign before a number folds into the constant, but before a source it has to become a
    // negate calculation with that source as its operand.
    const auto negated = plan(L"-t");
    EXPECT_EQ(negated->name, L"negate");
    ASSERT_EQ(negated->sources.size(), 1u);
    EXPECT_EQ(negated->sources[0]->kind, CalcPlan::Kind::Time);
}

TEST_F(Language, TurnsOperatorsOverSourcesIntoCalculationsWithConstantOperands)
{
    // 2*sin(10*t) + 1 = add(multiply(constant 2, sin(multiply(constant 10, t))), constant 1)
    const auto sum = plan(L"2*sin(10*t) + 1");
    // Asserted rather than expected, because the lines below index into sources.
    ASSERT_EQ(sum->name, L"add");
    ASSERT_EQ(sum->sources.size(), 2u);
    // The operator calculations take two sources and no numbers, so a plain number has to be
    // wrapped in a constant calculation to stand as an operand.
    EXPECT_EQ(sum->sources[1]->name, L"constant");
    EXPECT_EQ(sum->sources[1]->settings, L"1");
    const auto& product = *sum->sources[0];
    ASSERT_EQ(product.name, L"multiply");
    EXPECT_EQ(product.sources[0]->settings, L"2");
    const auto& sine = *product.sources[1];
    EXPECT_EQ(sine.name, L"sin");
    const auto& inner = *sine.sources[0];
    EXPECT_EQ(inner.name, L"multiply");
    EXPECT_EQ(inner.sources[0]->settings, L"10");
    EXPECT_EQ(inner.sources[1]->kind, CalcPlan::Kind::Time);

    EXPECT_EQ(plan(L"ch1 - ch2")->name, L"subtract");
    EXPECT_EQ(plan(L"ch1 / 2")->name, L"divide");
}

// Settings texts: event calculations get the leading integer 0; numbers keep their order
// whatever their place among the sources; integral values stay exact.
TEST_F(Language, BindsSourcesAndNumbersToParametersInOrder)
{
    // PVEdpDet has five number parameters but only 20 is given; the ones left out at the end add
    // nothing to the settings. The nested call is bound by the same rule, its 20 and 0 following
    // its own leading 0.
    const auto detector = plan(L"PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20)");
    EXPECT_EQ(detector->output_kind, CalcKindEventSource);
    EXPECT_EQ(detector->settings, L"0\t20");
    ASSERT_EQ(detector->sources.size(), 2u);
    EXPECT_EQ(detector->sources[0]->kind, CalcPlan::Kind::Channel);
    EXPECT_EQ(detector->sources[1]->settings, L"0\t20\t0");

    // Nine numbers follow the single source, so the settings hold ten entries with the leading 0.
    // 120+5 is folded to 125 before binding, and -0 is written as 0. The class is registered as
    // PvaCalc, yet the plan is expected to carry the name as spelled here.
    const auto pva = plan(L"PVACalc(TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1,20,0), 20), "
                          L"0, 0, 0, 0, 2147483647, 2147483647, 0, 0), 0,0,0.0187671,1e-07,-1 , 0.5, 120+5, -0, 3)");
    EXPECT_EQ(pva->name, L"PVACalc");
    EXPECT_EQ(pva->settings, L"0\t0\t0\t0.0187671\t1e-07\t-1\t0.5\t125\t0\t3");
    ASSERT_EQ(pva->sources.size(), 3u);
    EXPECT_EQ(pva->sources[0]->settings, L"0\t0\t0\t0\t0\t2147483647\t2147483647\t0\t0");
    // Sources left out keep their places as null pointers, so anything walking a plan must test
    // each source before following it.
    EXPECT_FALSE(pva->sources[1]);
    EXPECT_FALSE(pva->sources[2]);

    // A sample-stream calculation: the numbers alone. Out of the descriptor's range is not
    // the engine's to refuse.
    EXPECT_EQ(plan(L"PSinFit(ch1, tavrin, 3)")->settings, L"3");
    EXPECT_EQ(plan(L"PSineFit(ch1, tavrin, 99)")->settings, L"99");
    // The number stands before the source here, yet ch1 still lands in the first source and -5 in
    // the settings.
    EXPECT_EQ(plan(L"PVEdpDet(-5, ch1)")->settings, L"0\t-5");
    EXPECT_EQ(plan(L"random()")->settings, L"");
    EXPECT_EQ(plan(L"PVEdpDet(ch1, tavrin, 0.1)")->settings, L"0\t0.1");
}

TEST_F(Language, RefusesMalformedAndIllTypedExpressionsWithColumnAndMessage)
{
    // The column points at the most telling spot: the opening parenthesis that is not closed, the
    // operator whose result is not finite, the first surplus argument, or the call's name when a
    // source is missing.
    const struct {
        const wchar_t* text;
        // Counted from 1. Where an operand is missing at the end of the text it lies one past the
        // last character: "1 +" has three characters and reports 4.
        int column;
        const wchar_t* message;
    } cases[] = {
        {L"", 1, L"the expression is empty"},
        {L"PVEcgEdpDet(, 0, 0, 2147483647, 2147483647)", 13, L"PVEcgEdpDet: argument 1 is empty"},
        {L"CMPeakDet(ch1,20,)", 18, L"CMPeakDet: argument 3 is empty"},
        {L"CMPeakDet(ch1,20", 10, L"CMPeakDet: '(' is not closed"},
        {L"1 +", 4, L"'+' lacks its right operand"},
        {L"2 * )", 5, L"'*' lacks its right operand"},
        {L"(1", 1, L"'(' is not closed"},
        {L"()", 2, L"the parentheses are empty"},
        {L"1.2.3", 1, L"malformed number '1.2.3'"},
        {L"12abc", 1, L"malformed number '12abc'"},
        {L"1e", 1, L"the number lacks its exponent"},
        {L"1e999", 1, L"the number '1e999' is out of range"},
        {L"\"abc", 1, L"the text is not closed"},
        {L"1 2", 3, L"unexpected '2'"},
        {L"ch1 # 2", 5, L"unexpected '#'"},
        {L"ch0", 1, L"channel numbers start at 1"},
        {L"ch(1.5)", 4, L"ch: parameter 1 expects a whole channel number"},
        {L"ch(1, \"raw\")", 7, L"ch: parameter 2 expects the text \"base\""},
        {L"ch9", 1, L"there is no channel ch9"},
        {L"vch7", 1, L"unknown channel 'vch7'"},
        {L"1/0", 2, L"'/' gives a number that is not finite"},
        {L"Nothing(ch1)", 1, L"unknown calculation 'Nothing'"},
        {L"PVEdpDet(ch1, ch1, 20)", 15, L"PVEdpDet: parameter 2 expects an event source"},
        {L"PVEdpDet(tavrin)", 10, L"PVEdpDet: parameter 1 expects a sample source"},
        {L"PVEdpDet(ch1, tavrin, ch2)", 23, L"PVEdpDet: too many sources (it takes 2)"},
        {L"CMPeakDet(ch1, 1, 2, 3, 4)", 25, L"CMPeakDet: too many numbers (it takes 3)"},
        {L"random(1)", 8, L"random: too many numbers (it takes 0)"},
        {L"sin()", 1, L"sin: its source is missing (it takes 1)"},
        {L"1 + CMPeakDet(20, 0)", 5, L"CMPeakDet: its source is missing (it takes 1)"},
        {L"PVEdpDet(ch1, \"x\")", 15, L"a text is only a parameter of ch(n, \"base\")"},
        {L"tavrin + 1", 1, L"'+' expects sample sources or numbers, not an event source"},
        {L"-tavrin", 2, L"'-' expects sample sources or numbers, not an event source"},
    };
    for (const auto& c : cases) {
        try {
            engine.bind(c.text);
            // Reached only if bind returned, since a refusal leaves the try block by exception.
            ADD_FAILURE() << "accepted: " << ::testing::PrintToString(std::wstring(c.text));
        } catch (const ExpressionError& error) {
            EXPECT_EQ(error.column(), c.column) << ::testing::PrintToString(std::wstring(c.text));
            EXPECT_EQ(error.message(), c.message) << ::testing::PrintToString(std::wstring(c.text));
        }
    }
}

TEST_F(Language, NestsCallsToAnyDepth)
{
    std::wstring text = L"ch1";
    for (int i = 0; i < 200; ++i)
        text = L"sin(" + text + L")";
    auto node = plan(text.c_str());
    int depth = 0;
    // Follows the single source of each sin down to the channel, which ends the walk because its
    // kind is not Calculation.
    while (node->kind == CalcPlan::Kind::Calculation) {
        node = node->sources[0];
        ++depth;
    }
    EXPECT_EQ(depth, 200);

    // Far deeper input is refused, not a crash.
    const std::wstring parentheses = std::wstring(100000, L'(') + L"1" + std::wstring(100000, L')');
    // Parentheses and signs are tried apart because each nests the input without any call being
    // involved.
    EXPECT_THROW(engine.bind(parentheses), ExpressionError);
    EXPECT_THROW(engine.bind(std::wstring(100000, L'-') + L"1"), ExpressionError);
}

// Joins the given number of terms with op, which makes terms - 1 operators. With an empty op it
// just repeats the term, so chain(L"sin(", L"", 500) opens 500 calls.
std::wstring chain(const std::wstring& term, const std::wstring& op, int terms)
{
    std::wstring text = term;
    for (int i = 1; i < terms; ++i)
        text += op + term;
    return text;
}

// Every operator, sign and call is a level, so a flat chain can no more overflow the stack in
// the binder (or in the running calculations) than nested calls can.
TEST_F(Language, BindsChainsUpToTheDepthLimitAndRefusesLongerOnesAtTheOperatorBeyond)
{
    // 1001 terms have 1000 operators, exactly the limit. The levels count even though the whole
    // chain folds to one constant.
    EXPECT_EQ(plan(chain(L"1", L"+", 1001).c_str())->settings, L"1001");
    auto node = plan(chain(L"ch1", L"*", 1001).c_str());
    int depth = 0;
    // Chains group from the left, so the deep side is sources[0] and each step down passes one
    // '*'.
    for (; node->kind == CalcPlan::Kind::Calculation; node = node->sources[0]) {
        EXPECT_EQ(node->name, L"multiply");
        ++depth;
    }
    EXPECT_EQ(depth, 1000);

    const std::wstring tooDeep =
        L"the expression nests deeper than 1000 levels (every parenthesis, operator, sign and call is one)";
    // Columns follow from the length of a repeat. In 1+1+1 the nth '+' is at column 2n, so the
    // 1001st is at 2002, however long the rest is. With ch1- or sin( a repeat has four characters,
    // so the 1001st operator or parenthesis is at 4004.
    const struct {
        std::wstring text;
        // In the two mixed cases 500 calls or signs enclose 501 operators. Neither part passes the
        // limit alone, only their sum does, and the error is expected at column 1, where the
        // outermost level begins.
        int column;
    } refused[] = {
        {chain(L"1", L"+", 1002), 2002},     // the 1001st '+'
        {chain(L"1", L"+", 18000), 2002},    // the 36 KB text that once crashed `calc`
        {chain(L"ch1", L"-", 1002), 4004},
        {chain(L"sin(", L"", 500) + chain(L"ch1", L"+", 502) + std::wstring(500, L')'), 1},
        {chain(L"-", L"", 500) + L"(" + chain(L"1", L"/", 502) + L")", 1},
        {chain(L"sin(", L"", 1001) + L"ch1" + std::wstring(1001, L')'), 4004},  // the 1001st '('
        {std::wstring(1001, L'(') + L"1" + std::wstring(1001, L')'), 1001},
    };
    for (const auto& c : refused) {
        try {
            engine.bind(c.text);
            ADD_FAILURE() << "accepted " << c.text.size() << " characters";
        } catch (const ExpressionError& error) {
            EXPECT_EQ(error.column(), c.column) << c.text.substr(0, 40).c_str();
            EXPECT_EQ(error.message(), tooDeep);
        }
    }
    // One operator fewer than the refused mix above: 500 calls and 500 operators make exactly 1000
    // levels.
    EXPECT_EQ(plan((chain(L"sin(", L"", 500) + chain(L"ch1", L"+", 501) + std::wstring(500, L')')).c_str())->name,
              L"sin");
    EXPECT_EQ(plan((chain(L"sin(", L"", 1000) + L"ch1" + std::wstring(1000, L')')).c_str())->name, L"sin");
    // Parentheses use up levels but leave no node behind, so the plan is the bare constant.
    EXPECT_EQ(plan((std::wstring(1000, L'(') + L"1" + std::wstring(1000, L')')).c_str())->settings, L"1");
}

}  // namespace
}  // namespace kymora::calc
