/*
 * Exercises the channel calculation that turns the loops of an analysed document into channel
 * values, from its class object through its settings to the stored counts. The fixture analyses a
 * simulated recording, registers the module's document with the host and makes a calculation
 * context from that host. Tests pass settings through Configure, which hands back a new settings
 * object, then apply that to a calculation and read its values through the channel state
 * interface. The class object and the dialog callback are shared by the whole process, so a
 * callback set by one test has to be removed before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "analysis/loop_data_lookup.h"
#include "document/channelcalc/channel_calc_class.h"
#include "document/channelcalc/channel_calculation_dialog.h"
#include "document/loopdata/tavrin_data.h"
#include "document/tests/analysis_document.h"
#include "foundation/bin_stream.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "kymora/hostobjects/calculated_channel.h"
#include "simulator/beat_simulator.h"

namespace document_tests {
namespace {

using Settings = Tavrin::TavrinChannelCalculationSettings;

// Settings that differ from the constructor's only in the index. Attach takes over the reference
// that comes with new, without adding another.
ComPtr<Settings> SettingsOf(std::int32_t index)
{
    ComPtr<Settings> settings;
    settings.Attach(new Settings(-1));
    settings->calcIndex = index;
    return settings;
}

// A module document that has analysed three seconds of a simulated mouse through an occlusion,
// and the context of its channel calculations.
class ChannelCalculation : public AnalysisDocument {
protected:
    // The recording has to be open before the base set-up runs on it, and the context comes last
    // because it is made from the host that by then knows the document.
    void SetUp() override
    {
        simulator::SimulationOptions options;
        options.duration = 3.0;
        options.occlusion = simulator::Occlusion{0.5, 2.5, 2.0};
        const simulator::Simulation s = simulator::simulate(options);
        kymora::Document recording;
        recording.add_channel(L"Pressure", L"mmHg");
        recording.add_channel(L"Volume", L"\u00B5L");
        recording.add_record(0.0, s.sample_interval);
        recording.append_samples(0, 0, s.recorded.pressure);
        recording.append_samples(0, 1, s.recorded.volume);
        Open(std::move(recording));
        AnalysisDocument::SetUp();
        Attach();
        // GetMsgId both fills typeId and returns the id used here; TearDown needs the stored value
        // to unregister the same entry. The registration lets code that holds just the host's
        // document find this one and its loop data.
        host->set_document_of_type(MsgIdClass<&TavrinDocumentGUID, 0>::GetMsgId(&typeId)[0],
                                   static_cast<IUnknown*>(static_cast<Tavrin::ITavrinDocInterface*>(document.Get())));
        context = kymora::hostobjects::ChannelCalcContext::create(*host.Get());
    }
    void TearDown() override
    {
        // A test's callback may capture its local variables by reference, so it must not stay
        // installed once the test has returned.
        Tavrin::SetChannelCalculationDialog(nullptr);
        host->set_document_of_type(typeId, nullptr);
    }

    // A calculation of the class made in the context, as the host holds it.
    ComPtr<IChannelCalc> Create(ULONG word)
    {
        // The class hands out a plain IUnknown, which is released on return once the calculation
        // interface has been asked for. A failed Create or query gives a null pointer, so callers
        // check the result before using it.
        ComPtr<IUnknown> made;
        EXPECT_EQ(calcClass.Create(word, 0, context.Get(), made.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IChannelCalc> calculation;
        if (made) made->QueryInterface(IID_IChannelCalc, reinterpret_cast<void**>(calculation.ReleaseAndGetAddressOf()));
        return calculation;
    }

    ULONG typeId = 0;
    // Refers to the module's one class object, not to a copy for each test.
    Tavrin::CalcClass<Tavrin::TavrinChannelCalculation>& calcClass = Tavrin::ChannelCalculationClass();
    ComPtr<kymora::hostobjects::ChannelCalcContext> context;
};

// The class object is built while the module loads, first in its registration list, with the
// module's texts 104 and 185; its settings' class answers for it with index 1.
TEST(ChannelCalculationClass, AStaticClassObjectFirstInTheList)
{
    const auto nodes = Tavrin::StaticClassObjects();
    // Stops the test here on an empty list, since front() on one is undefined.
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(*nodes.front()->clsid, HostMsgGUID_C9C5B31B);
    EXPECT_EQ(nodes.front()->object, static_cast<ICalculationClass*>(&Tavrin::ChannelCalculationClass()));
    auto& calcClass = Tavrin::ChannelCalculationClass();
    // GetName and GetDescription hand over references through raw pointers, hence the two Release
    // calls below.
    IVSKString* name = nullptr;
    IVSKString* description = nullptr;
    calcClass.GetName(&name);
    calcClass.GetDescription(&description);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(name->GetText(), L"Tavrin");
    EXPECT_STREQ(description->GetText(), L"Generates data from the hemodynamics table.");
    name->Release();
    description->Release();
    ComPtr<IPersistClassObject> settings;
    // The interface asked for here leads to the settings' class, whose message id and category
    // differ from those of the calculation's class.
    ASSERT_EQ(calcClass.QueryInterface(IID_IPersistClassObject, reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf())),
              S_OK);
    ULONG calculationId = 0, settingsId = 0;
    calcClass.GetMessageId(&calculationId);
    settings->GetMessageId(&settingsId);
    // Both ids belong to one message class: the settings' id is the calculation's with the lowest
    // bit set.
    EXPECT_EQ(settingsId, calculationId | 1);
    EXPECT_EQ(calcClass.IsKind(&ChannelCalcCategoryGUID), S_OK);
    EXPECT_EQ(settings->IsKind(&ChannelCalcSettingsCategoryGUID), S_OK);
    // S_FALSE is a success code, so the answer has to be compared exactly; a SUCCEEDED test would
    // take it for yes.
    EXPECT_EQ(settings->IsKind(&ChannelCalcCategoryGUID), S_FALSE);
}

TEST_F(ChannelCalculation, TheSelectorsExpressionOverTheLoopDataOrTheAreas)
{
    struct Case {
        std::int32_t index;
        double pressure, volume;
        const wchar_t* text;
    };
    const Case cases[] = {
        {1, 1, 1, L"TavrinParamSelector(tavrin, 1, 1, 1)"},
        {25, 0.001, 1000, L"TavrinParamSelector(tavrin, 25, 0.001, 1000)"},
        {27, 1, 1, L"TavrinPVAParamSelector(pva, 27, 1, 1)"},
        {28, 1, 1, L"TavrinPVAParamSelector(pva, 28, 1, 1)"},
    };
    // Indices 27 and 28 switch both the function and its source, from tavrin to pva. The two
    // factors follow the index, pressure first.
    for (const Case& c : cases)
        EXPECT_EQ(Tavrin::TavrinChannelCalculation::Expression(*SettingsOf(c.index).Get(), c.pressure, c.volume),
                  c.text);
    // The module's document shows its channels as they are.
    const auto [pressure, volume] = Tavrin::TavrinChannelCalculation::PrefixFactors(context.Get());
    EXPECT_EQ(pressure, 1.0);
    EXPECT_EQ(volume, 1.0);
    ComPtr<IUnknown> none;
    // Without a context there is no document to calculate from, and Create reports failure.
    EXPECT_EQ(calcClass.Create(0, 0, nullptr, none.ReleaseAndGetAddressOf()), E_FAIL);
}

// Configured with auto scale, the channel's scale runs from the smallest to the largest stroke
// work; each loop's value, stored as the nearest of 64000 counts over that range, reads back
// within half a count of the loop's own.
TEST_F(ChannelCalculation, EachBeatsValueWithinHalfACountOfItsLoops)
{
    // Collects the expected values straight from the loop data, independently of the calculation
    // under test: the tick and stroke work of each loop, and the smallest and largest work.
    Tavrin::TavrinData& loops = document->LoopData();
    double low = INFINITY, high = -INFINITY;
    std::vector<std::pair<LONG, double>> work;
    for (LONG n = 0; n < loops.CountedLoops(); ++n) {
        Tavrin::TavrinEvent loop;
        ASSERT_TRUE(loops.MainChannels().FindLoopEventAt(n, &loop, nullptr));
        work.emplace_back(loop.tick, loop.sw);
        low = std::min(low, loop.sw);
        high = std::max(high, loop.sw);
    }
    // Keeps the comparisons below from passing on an almost empty analysis.
    ASSERT_GT(work.size(), 10u);
    IPersistObject* edited = nullptr;
    ASSERT_EQ(calcClass.Configure(nullptr, nullptr, SettingsOf(1).Get(), context.Get(), &edited), S_OK);
    ComPtr<Settings> configured;
    // Takes over the reference Configure returned. An object of another type would make the cast
    // null, which the next line catches.
    configured.Attach(dynamic_cast<Settings*>(edited));
    ASSERT_TRUE(configured);
    // Exact equality holds because the range is stored as float and the expected bound is rounded
    // to float in the same way.
    EXPECT_EQ(configured->rangeBottom, static_cast<float>(low));
    EXPECT_EQ(configured->rangeTop, static_cast<float>(high));

    const ComPtr<IChannelCalc> calculation = Create(7);
    ASSERT_TRUE(calculation);
    ASSERT_EQ(calculation->ApplySettings(configured.Get(), 1), S_OK);
    // The same settings again change nothing.
    EXPECT_EQ(calculation->ApplySettings(configured.Get(), 0), S_FALSE);
    ComPtr<IHostCalcChannelState> state;
    calculation->QueryInterface(IID_IHostCalcChannelState, reinterpret_cast<void**>(state.ReleaseAndGetAddressOf()));
    ASSERT_TRUE(state);
    double countsPerUnit = 0, shift = 0;
    ASSERT_EQ(state->GetSource(nullptr, &countsPerUnit, &shift), S_OK);
    ULONG count = 0;
    state->GetValueCount(0, &count);
    // The loop below indexes work by the value's number, so the counts must match before it
    // starts.
    ASSERT_EQ(count, work.size());
    // The size of one count, worked out in float like the stored range. A range from 100 to 740
    // would give 640 / 64000 = 0.01.
    const double scale = static_cast<double>((static_cast<float>(high) - static_cast<float>(low)) / 64000.0f);
    for (ULONG i = 0; i < count; ++i) {
        CalcChannelValue value{};
        ASSERT_EQ(state->GetValue(0, i, &value), S_OK);
        EXPECT_EQ(value.tick, work[i].first);
        // A count turns back into a value by dividing by countsPerUnit and subtracting shift.
        // Rounding to the nearest count errs by at most half a step, 0.005 for a step of 0.01; the
        // factor 1 + 1e-6 leaves room for floating-point rounding.
        EXPECT_NEAR(value.count / countsPerUnit - shift, work[i].second, scale / 2 * (1 + 1e-6));
    }
}

// The dialog edits a copy: cancelled, nothing comes back; confirmed, the copy as edited, its
// range taken from the values when it scales itself.
TEST_F(ChannelCalculation, TheDialogEditsACopyOfTheSettings)
{
    IPersistObject* edited = nullptr;
    // The callback answers like a Win32 dialog: 2 is IDCANCEL, and the 1 returned further down is
    // IDOK.
    Tavrin::SetChannelCalculationDialog([](HWND, IUnknown*, Settings&) { return 2; });
    EXPECT_EQ(calcClass.Configure(nullptr, nullptr, SettingsOf(3).Get(), context.Get(), &edited), S_FALSE);
    EXPECT_EQ(edited, nullptr);
    bool foundLoops = false;
    Tavrin::SetChannelCalculationDialog([&foundLoops](HWND, IUnknown* hostDocument, Settings& settings) {
        // Succeeds only if the loop data can be reached from the host's document, which relies on
        // the registration made in SetUp.
        foundLoops = Tavrin::FindLoopData(hostDocument) != nullptr;
        settings.calcIndex = 14;
        // With scaling off, the typed bounds 100 and 900 come back as they are instead of being
        // replaced by the range of the values.
        settings.autoScale = false;
        settings.rangeBottom = 100;
        settings.rangeTop = 900;
        return 1;
    });
    // Held in a variable so that its index can be checked after the edit: it must still be 3 while
    // the result has 14.
    const ComPtr<Settings> given = SettingsOf(3);
    ASSERT_EQ(calcClass.Configure(nullptr, nullptr, given.Get(), context.Get(), &edited), S_OK);
    ComPtr<Settings> result;
    result.Attach(dynamic_cast<Settings*>(edited));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->calcIndex, 14);
    EXPECT_EQ(result->rangeBottom, 100.0f);
    EXPECT_EQ(result->rangeTop, 900.0f);
    EXPECT_EQ(given->calcIndex, 3);
    EXPECT_TRUE(foundLoops) << "the dialog is given the document of the channel";
}

}  // namespace
}  // namespace document_tests
