/*
 * Words the refusal of a file from the type bits of its status, with an empty text meaning a
 * regular file.
 */
#include "app/file_kind.h"

namespace app {

std::string not_regular_file(const struct stat& status)
{
    const char* kind = nullptr;
    switch (status.st_mode & S_IFMT) {
    case S_IFREG:
        return {};
    // Seen only in a status from lstat, since stat follows the link.
    case S_IFLNK:
        kind = "a symbolic link";
        break;
    case S_IFIFO:
        kind = "a FIFO";
        break;
    case S_IFDIR:
        kind = "a folder";
        break;
    case S_IFCHR:
    case S_IFBLK:
        kind = "a device";
        break;
    default:
        return "it is not a regular file";
    }
    return std::string("it is ") + kind + ", not a regular file";
}

}  // namespace app
