#pragma once

// What the tests of `kymora analyze` share: a folder of recordings and results of their own,
// and the tables read back.

#include "kymora/document.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace app::testing {

// The tables write ten significant digits: a value read back is within this much of it,
// relatively.
inline constexpr double printed = 5e-10;

// A folder named after the test suite and the process, made for each test and removed after.
class AnalysisFolder : public ::testing::Test {
protected:
    AnalysisFolder();
    ~AnalysisFolder() override;

    // The recording written into the folder; its path.
    std::string Write(const std::string& name, const kymora::Document& document) const;
    std::string Out(const std::string& name) const { return (folder / name).string(); }
    // A text file written into the folder (a walk's script); its path.
    std::string Script(const std::string& name, const std::string& text) const;

    const std::filesystem::path folder;
};

// Samples of hand-made beats at 1 kHz: pressure, volume and an ECG whose R waves are 1 mV
// single samples; as one record with the volume in µL and the ECG in mV.
struct LoopSamples {
    std::vector<float> pressure, volume, ecg;

    void add(double p, double v, bool wave)
    {
        pressure.push_back(static_cast<float>(p));
        volume.push_back(static_cast<float>(v));
        ecg.push_back(wave ? 1.0f : 0.0f);
    }
    // Rectangular loops sampled at integer steps of pressure and volume around their corners,
    // each from its end-diastole (ved, ped): contraction to pes, ejection to end-systole
    // (ves, pes), relaxation to ped, filling back. An R wave marks each end-diastole; five
    // samples of the first end-diastole come before, and the last one's after. Each pressure p
    // is recorded as p / scale + offset.
    struct Rectangle {
        double ved, ped, ves, pes;
    };
    void add_rectangles(const std::vector<Rectangle>& beats, double scale = 1, double offset = 0);
    kymora::Document Recording(const std::wstring& pressureUnit) const;
};

// The rows of a CSV table, read past its byte-order mark, comment lines left out.
std::vector<std::vector<std::string>> Table(const std::filesystem::path& file);
// The index of the first heading that starts so.
std::size_t Column(const std::vector<std::vector<std::string>>& table, const std::string& heading_start);
// The setting's value as settings.txt lists it ("  KIND.ID  name  type  value"); NaN when it is
// not listed.
double ListedValue(const std::string& settings, const std::string& setting);

}  // namespace app::testing
