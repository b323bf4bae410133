#pragma once

// The tables `kymora analyze` writes, read back for the tests.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace app::testing {

// The rows of a CSV table, read past its byte-order mark, comment lines left out.
std::vector<std::vector<std::string>> Table(const std::filesystem::path& file);
// The index of the first heading that starts so.
std::size_t Column(const std::vector<std::vector<std::string>>& table, const std::string& heading_start);

}  // namespace app::testing
