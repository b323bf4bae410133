#include "simulator/recording_document.h"

#include "simulator/beat_truth.h"
#include "simulator/truth_file.h"

namespace simulator {

kymora::Document recording_document(const Simulation& simulation)
{
    kymora::Document document;
    document.add_channel(L"Pressure", L"mmHg");
    document.add_channel(L"Volume", L"µL");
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

void write_simulation(const Simulation& simulation, const ModelConstants& constants,
                      const std::filesystem::path& recording, std::optional<kymora::Delimiter> delimiter)
{
    kymora::write_recording(recording_document(simulation), recording, delimiter);
    write_truth_file(truth_path(recording), constants, beat_truth(simulation));
}

}  // namespace simulator
