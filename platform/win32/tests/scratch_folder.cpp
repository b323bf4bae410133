/*
 * Makes a uniquely named directory under the system's temporary path and deletes it with its
 * contents on destruction.
 */
#include "scratch_folder.h"

#include <cstdlib>
#include <stdexcept>

namespace win32_test {

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "win32-files-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::wstring ScratchFolder::name(const std::string& entry) const
{
    return (path_ / entry).wstring();
}

}  // namespace win32_test
