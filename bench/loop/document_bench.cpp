// The analysis as the module's document runs it: one hour of pressure and volume at 1 kHz in a
// host document, the document's Analyze installing the analyzer (PVEdpDet, Glantz tau) on its
// virtual channel and reading the loops record by record in blocks of 10,000 ticks into its
// loop data. The same hour and calculation as analyzer_bench's Analyzer, which reads them in
// one pass: the ratio of the two is what the document's walk costs.

#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer_class_object.h"
#include "bench/loop/hour_recording.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model_base_no_tpl.h"
#include "host/tavrin_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/host_document.h"

#include <benchmark/benchmark.h>

namespace {

// The module's document over the hour, set up as `kymora analyze --ed pressure --tau glantz`.
ComPtr<Tavrin::TavrinDocument> DocumentOver(const ComPtr<kymora::hostobjects::HostDocument>& host)
{
    auto& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    registry.register_class(Tavrin::TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&Tavrin::TavrinAnalyzerClass()));
    ComPtr<Tavrin::TavrinDocument> document(
        new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
    document->OnHostViewsBound();
    auto& setup = dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(1));
    setup.SetIntSetting(1, 0);
    setup.SetIntSetting(2, 1);
    setup.SetEnumSetting(27, 1);
    setup.SetWordPairSetting(59, {0, 0});
    setup.SetWordPairSetting(60, {0x7FFFFFFF, 0x7FFFFFFF});
    setup.SetBoolSetting(39, true);
    setup.Commit();
    auto& tau = dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(13));
    tau.SetEnumSetting(62, 1);
    tau.Commit();
    document->OnVazorAttached(0, 0);
    return document;
}

void DocumentAnalyze(benchmark::State& state)
{
    const auto host = kymora::hostobjects::HostDocument::create(bench::HourAt(state.range(0)));
    const ComPtr<Tavrin::TavrinDocument> document = DocumentOver(host);
    for (auto _ : state)
        document->Analyze(true);
    state.counters["loops"] = static_cast<double>(document->LoopData().CountedLoops());
    document->Detach();
}
BENCHMARK(DocumentAnalyze)->Arg(60)->Arg(416)->ArgName("bpm")->Unit(benchmark::kMillisecond);

}  // namespace
