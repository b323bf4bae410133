#include "analysis/calc_descriptors.h"
#include "analysis/calc_enum_class.h"
#include "analysis/static_class_objects.h"
#include "analysis/tests/probe_enum.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(StaticClassObjectsTest, TheListKeepsTheRegistrationOrderWhateverTheInitialisationOrder)
{
    std::vector<IUnknown*> registered;
    std::vector<GUID> guids;
    Tavrin::RegisterStaticClassObjects([&](const GUID& clsid, IUnknown* object) {
        guids.push_back(clsid);
        registered.push_back(object);
    });
    const std::vector<IUnknown*> expected = {
        static_cast<ICalcEnumClass2*>(&sineFit), static_cast<ICalcEnumClass2*>(&analyzer),
        static_cast<ICalcEnumClass2*>(&ecg), static_cast<ICalcEnumClass2*>(&edp)};
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(guids, (std::vector<GUID>{Tavrin::PSineFitGUID, Tavrin::TavrinAnalyzerGUID,
                                        Tavrin::PVEcgEdpDetGUID, Tavrin::PVEdpDetGUID}));
    EXPECT_EQ(std::count(registered.begin(), registered.end(),
                         static_cast<ICalcEnumClass2*>(&unlisted)),
              0);
    EXPECT_EQ(Tavrin::StaticClassObjects().size(), 4u);
}

TEST(StaticClassObjectsTest, ALaterNodeOfTheSameRankFollowsTheEarlierOnes)
{
    static Tavrin::StaticClassObjectNode pva{&Tavrin::PSineFitGUID, nullptr, StaticClassRank::PvaCalc};
    static Tavrin::StaticClassObjectNode selector{&Tavrin::PSineFitGUID, nullptr,
                                                  StaticClassRank::ParameterSelector};
    static Tavrin::StaticClassObjectNode selectorToo{&Tavrin::PSineFitGUID, nullptr,
                                                     StaticClassRank::ParameterSelector};
    Tavrin::LinkStaticClassObject(pva);
    Tavrin::LinkStaticClassObject(selector);
    Tavrin::LinkStaticClassObject(selectorToo);
    const auto nodes = Tavrin::StaticClassObjects();
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes[4], &selector);
    EXPECT_EQ(nodes[5], &selectorToo);
    EXPECT_EQ(nodes[6], &pva);
}

}  // namespace
