#pragma once

// A fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <string>

namespace win32_test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The wide name of an entry in the folder.
    std::wstring name(const std::string& entry) const;

private:
    std::filesystem::path path_;
};

}  // namespace win32_test
