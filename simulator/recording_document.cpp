/*
 * Packs simulated channels into a host document, either as one record in physical units or as raw
 * volts with an optional calibration record in front. Channels are declared first, and add_record
 * then fills them by position, so the order in with_channels must match the indices 0, 1 and 2
 * used there.
 */
#include "simulator/recording_document.h"

namespace simulator {

namespace {

kymora::Document with_channels(const std::wstring& pressure_unit, const std::wstring& volume_unit, bool ecg)
{
    kymora::Document document;
    document.add_channel(L"Pressure", pressure_unit);
    document.add_channel(L"Volume", volume_unit);
    if (ecg)
        document.add_channel(L"ECG", L"mV");
    return document;
}

void add_record(kymora::Document& document, double start_time, double sample_interval, const Channels& channels)
{
    // Read before the record is added, the count is the index the new record will get.
    const std::size_t record = document.record_count();
    document.add_record(start_time, sample_interval);
    document.append_samples(record, 0, channels.pressure);
    document.append_samples(record, 1, channels.volume);
    if (!channels.ecg.empty())
        document.append_samples(record, 2, channels.ecg);
}

}  // namespace

kymora::Document recording_document(const Simulation& simulation, const std::wstring& volume_unit)
{
    kymora::Document document = with_channels(L"mmHg", volume_unit, !simulation.recorded.ecg.empty());
    add_record(document, 0.0, simulation.sample_interval, simulation.recorded);
    return document;
}

kymora::Document raw_recording_document(const RawRecording& raw, double sample_interval)
{
    kymora::Document document = with_channels(L"V", L"V", !raw.analysis.ecg.empty());
    double start = 0.0;
    if (!raw.calibration.pressure.empty()) {
        add_record(document, 0.0, sample_interval, raw.calibration);
        // The beats start where the calibration ends: 4000 samples at 1 ms put them at 4 s.
        start = static_cast<double>(raw.calibration.pressure.size()) * sample_interval;
    }
    add_record(document, start, sample_interval, raw.analysis);
    return document;
}

}  // namespace simulator
