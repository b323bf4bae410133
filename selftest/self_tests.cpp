/*
 * Fills in the configuration and record size that the shared cases read, one SetUp per self-test.
 * Each SetUp assigns a whole new EventEnumTestConfig before changing single fields, so lists do
 * not grow when it runs again.
 */
#include "selftest/self_tests.h"

#include <locale>
#include <sstream>

namespace Tavrin {

void Tavrin_TestEdpDetector::SetUp()
{
    config = EventEnumTestConfig(26123, L"threshold(t,120+5)*(1.5*sin(10*t) + random())", L"PVEdpDet(ch1,vch1)");
    recordSize = 32;
    config.mVirtualChannels.push_back(L"CMPeakDet(ch1,0.1,0,120)");
    config.mArithString = L"PVEdpDet(ch1,vch1)";
    // The constructor has already put one 0 in the list, so this makes it {0, 0}.
    config.mIntegers.push_back(0);
    config.mNumRecords = 3;
    // Replaces the 26123 given to the constructor above.
    config.mNumSamplesToTest = 326000;
}

void Tavrin_TestEdpDetector_ECG::SetUp()
{
    config = EventEnumTestConfig(326000, L"sin(30*t)", L"PVEcgEdpDet(cmpeakdet(shift(ch1,-0.1),1,0),-1,-1,-1,-1)");
    recordSize = 32;
}

void Tavrin_TestEventDetector::SetUp()
{
    config = EventEnumTestConfig(
        326000, L"sin(30*t)+2",
        L"TavrinAnalyzer(ch1,2+sin(40*t),PVEdpDet(ch1,cmpeakdet(ch1,0.3,0.01)),0,0,-1,-1,-1,-1)");
    // The constructor leaves a rate of 1000.0 in the list. Without the clear there would be two
    // rates for one formula, and the data adder refuses lists of unequal length.
    config.mSampleRates.clear();
    config.mSampleRates.push_back(100000.0);
    recordSize = 280;
}

void Tavrin_TestSelector::SetUp()
{
    config = EventEnumTestConfig(
        326000, L"sin(30*t)",
        L"TavrinParamSelector(TavrinAnalyzer(ch1, sin(40*t), PVEdpDet(ch1,cmpeakdet(ch1,0.3,0.01), 0.3),0,0,-1,-1,-1,-1), 1)");
    recordSize = 16;
}

namespace {

const std::wstring& PressureFormula()
{
    static const std::wstring formula = L"3 * t * (0.5 * sin(pi/2 - 10 * t) + 0.61)";
    return formula;
}

const std::wstring& VolumeFormula()
{
    static const std::wstring formula = L"0.25 * 3 * t * (0.05 * sin(10 * t) + 0.06)";
    return formula;
}

}  // namespace

std::wstring Tavrin_TestPVAEvents::Expression()
{
    std::wostringstream text;
    // The classic locale writes a decimal point whatever the global locale is; a decimal comma
    // would split one argument into two.
    text.imbue(std::locale::classic());
    text << L"PvaCalc(TavrinAnalyzer(ch1, " << VolumeFormula()
         << L", PVEdpDet(ch1, cmpeakdet(ch1, 5, 0.0), 5), 0, 0, -1, -1, -1, -1), ";
    text << 0 << L',' << 0;
    // The default precision of six significant digits reproduces these values as written, except
    // that 0.0 comes out as 0.
    for (double value : {0.0187671, 4.60996e-05, 0.00684076, 258.709, 0.0, 0.0183904, 8.17279}) text << L',' << value;
    text << L")";
    return text.str();
}

void Tavrin_TestPVAEvents::SetUp()
{
    config = EventEnumTestConfig(326000, PressureFormula(), Expression());
    recordSize = 48;
}

}  // namespace Tavrin
