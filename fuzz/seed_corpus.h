/*
 * Writes byte strings to numbered files in one folder; the text and vector forms of add both pass
 * through the pointer form, which alone counts and writes.
 */
#pragma once

// A harness's seed corpus: files seed-1, seed-2, ... in its folder, made when first written to.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzz {

class Corpus {
public:
    explicit Corpus(std::filesystem::path folder) : folder_(std::move(folder)) { std::filesystem::create_directories(folder_); }

    void add(const void* bytes, std::size_t size)
    {
        // The count rises before use, and another Corpus on the same folder starts from seed-1
        // again, replacing what is there.
        std::ofstream file(folder_ / ("seed-" + std::to_string(++count_)), std::ios::binary);
        file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        // Tested after the write, so a failed open is caught too.
        if (!file) throw std::runtime_error("cannot write " + folder_.string());
    }
    void add(const std::string& text) { add(text.data(), text.size()); }
    void add(const std::vector<std::uint8_t>& bytes) { add(bytes.data(), bytes.size()); }

private:
    std::filesystem::path folder_;
    int count_ = 0;
};

}  // namespace fuzz
