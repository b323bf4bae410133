#include "simulator/recording_document.h"

namespace simulator {

kymora::Document recording_document(const Simulation& simulation, const std::wstring& volume_unit)
{
    kymora::Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", volume_unit);
    const bool ecg = !simulation.recorded.ecg.empty();
    if (ecg)
        document.add_channel(L"ECG", L"mV");
    document.add_record(0.0, simulation.sample_interval);
    document.append_samples(0, 0, simulation.recorded.pressure);
    document.append_samples(0, 1, simulation.recorded.volume);
    if (ecg)
        document.append_samples(0, 2, simulation.recorded.ecg);
    return document;
}

}  // namespace simulator
