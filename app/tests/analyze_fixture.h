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

    const std::filesystem::path folder;
};

// The rows of a CSV table, read past its byte-order mark, comment lines left out.
std::vector<std::vector<std::string>> Table(const std::filesystem::path& file);
// The index of the first heading that starts so.
std::size_t Column(const std::vector<std::vector<std::string>>& table, const std::string& heading_start);

}  // namespace app::testing
