#include "analysis/calc_descriptors.h"
#include "analysis/calc_enum_class.h"
#include "analysis/static_class_objects.h"
#include "analysis/tests/probe_enum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using analysis_test::ProbeEnum;
using Tavrin::StaticClassRank;

// Defined out of registration order, as files may be initialised in any order.
CalcEnums::CalcEnumNumericParamsClassEx<ProbeEnum> edp(Tavrin::PVEdpDetDescriptor,
                                                     StaticClassRank::PVEdpDet);
CalcEnums::CalcEnumNumericParamsClass<ProbeEnum> sineFit(Tavrin::PSineFitDescriptor,
                                                      StaticClassRank::PSineFit);
CalcEnums::CalcEnumNumericParamsClassEx<ProbeEnum> ecg(Tavrin::PVEcgEdpDetDescriptor,
                                                     StaticClassRank::PVEcgEdpDet);
CalcEnums::CalcEnumNumericParamsClass<ProbeEnum> analyzer(Tavrin::TavrinAnalyzerDescriptor,
                                                       StaticClassRank::TavrinAnalyzer);
// Outside the list, as a test calculation is.
CalcEnums::CalcEnumNumericParamsClass<ProbeEnum> unlisted(Tavrin::TavrinAnalyzerDescriptor);

// The list also holds the module's own class objects: only this file's are looked at.
template <class T>
std::vector<T> Only(const std::vector<T>& all, const std::vector<T>& mine)
{
    std::vector<T> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
                 [&](T item) { return std::find(mine.begin(), mine.end(), item) != mine.end(); });
    return kept;
}

TEST(StaticClassObjectsTest, TheListKeepsTheRegistrationOrderWhateverTheInitialisationOrder)
{
    std::vector<IUnknown*> registered;
    std::vector<GUID> guids;
    Tavrin::RegisterStaticClassObjects([&](const GUID& clsid, IUnknown* object) {
        registered.push_back(object);
        guids.push_back(clsid);
    });
    const std::vector<IUnknown*> expected = {
        static_cast<ICalcEnumClass2*>(&edp), static_cast<ICalcEnumClass2*>(&ecg),
        static_cast<ICalcEnumClass2*>(&analyzer), static_cast<ICalcEnumClass2*>(&sineFit)};
    EXPECT_EQ(Only(registered, expected), expected);
    const auto at = std::find(registered.begin(), registered.end(), expected[1]);
    ASSERT_NE(at, registered.end());
    EXPECT_EQ(guids[static_cast<std::size_t>(at - registered.begin())], Tavrin::PVEcgEdpDetGUID);
    EXPECT_EQ(std::count(registered.begin(), registered.end(),
                         static_cast<ICalcEnumClass2*>(&unlisted)),
              0);
    EXPECT_EQ(registered.size(), Tavrin::StaticClassObjects().size());
}

TEST(StaticClassObjectsTest, ALaterNodeOfTheSameRankGoesBeforeTheEarlierOnes)
{
    static Tavrin::StaticClassObjectNode pva{&Tavrin::PSineFitGUID, nullptr, StaticClassRank::PvaCalc};
    static Tavrin::StaticClassObjectNode selector{&Tavrin::PSineFitGUID, nullptr,
                                                  StaticClassRank::ParameterSelector};
    static Tavrin::StaticClassObjectNode selectorToo{&Tavrin::PSineFitGUID, nullptr,
                                                     StaticClassRank::ParameterSelector};
    static Tavrin::StaticClassObjectNode channel{&Tavrin::PSineFitGUID, nullptr,
                                                 StaticClassRank::ChannelCalculation};
    Tavrin::LinkStaticClassObject(channel);
    Tavrin::LinkStaticClassObject(pva);
    Tavrin::LinkStaticClassObject(selector);
    Tavrin::LinkStaticClassObject(selectorToo);
    const auto nodes = Tavrin::StaticClassObjects();
    const std::vector<const Tavrin::StaticClassObjectNode*> mine = {&channel, &pva, &selectorToo,
                                                                    &selector};
    EXPECT_EQ(Only(nodes, mine), mine);
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(), [](auto* a, auto* b) {
        return a->rank > b->rank;
    }));
}

}  // namespace
