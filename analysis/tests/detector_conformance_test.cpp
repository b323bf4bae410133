/*
 * Runs the shared event calculation tests on four detectors. Each case gives a class GUID, a
 * function returning the class object, the formula to evaluate and a function that fills the
 * document with data to suit it. Three cases share a train of pressure beats, while the analyzer
 * gets a sine wave that forms loops with the sine in its formula.
 */
#include "detector_harness.h"
#include "event_calc_conformance.h"

#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer_class_object.h"
#include "analysis/pv_max_det_descriptor.h"
#include "kymora/calc/calc_registry.h"

#include <cmath>
#include <vector>

namespace tavrin_test {
namespace {

// A beat every 700 ticks over three and a half chunks: points on both sides of chunk ends.
void Beats(kymora::Document& document)
{
    kymora::calc::CalcRegistry::instance().register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    document.add_channel(L"Pressure", L"mmHg");
    document.add_record(0.0, 0.001);
    document.append_samples(0, 0, BeatTrain(500, 700, 50, 350000).samples);
}

// 3.5 s of a pressure 2 + sin(30 t) at 100 kHz: the loop analyzer's first loop starts at tick 0.
void Loops(kymora::Document& document)
{
    kymora::calc::CalcRegistry::instance().register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    document.add_channel(L"Pressure", L"mmHg");
    document.add_record(0.0, 1e-5);
    std::vector<float> samples(350000);
    // One period is 2 * pi / 30, about 0.209 s or 20944 samples. The formula's sin(40 * t) runs
    // four periods while this runs three, so the pair repeats about every 0.628 s. The angle is
    // computed in double and only the result is narrowed to float.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(2.0 + std::sin(30.0 * static_cast<double>(i) * 1e-5));
    document.append_samples(0, 0, samples);
}

// The cases below take these functions themselves, not the pointers they return.
IUnknown* EdpObject() { return &Tavrin::PVEdpDetClass(); }
IUnknown* AnalyzerObject() { return &Tavrin::TavrinAnalyzerClass(); }
IUnknown* EcgObject() { return &Tavrin::PVEcgEdpDetClass(); }
IUnknown* MaxObject() { return &Tavrin::PVMaxDetClass(); }

INSTANTIATE_TEST_SUITE_P(
    BeatDetectors, EventCalcConformance,
    ::testing::Values(EventCalcCase{"PVEdpDet", Tavrin::PVEdpDetGUID, EdpObject,
                                    L"PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20)", Beats},
                      EventCalcCase{"PVEcgEdpDet", Tavrin::PVEcgEdpDetGUID, EcgObject,
                                    L"PVEcgEdpDet(CMPeakDet(ch1, 50, 0), -1, -1, -1, -1)", Beats},
                      EventCalcCase{"PVMaxDet", Tavrin::PVMaxDetGUID, MaxObject,
                                    L"PVMaxDet(PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20))", Beats},
                      EventCalcCase{"TavrinAnalyzer", Tavrin::TavrinAnalyzerGUID, AnalyzerObject,
                                    L"TavrinAnalyzer(ch1, 2 + sin(40 * t), PVEdpDet(ch1, CMPeakDet(ch1, 0.3, 0.01)), "
                                    L"0, 0, -1, -1, -1, -1)",
                                    Loops}));

}  // namespace
}  // namespace tavrin_test
