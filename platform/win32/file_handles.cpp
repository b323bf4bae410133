#include "platform/win32/file_handles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/win32/last_error.h"

namespace win32_detail {
namespace {

struct Table {
    std::mutex mutex;
    std::map<std::uintptr_t, std::shared_ptr<HandleObject>> objects;
    std::uintptr_t last = 0;
};

Table& table()
{
    static Table instance;
    return instance;
}

}  // namespace

OpenFile::~OpenFile()
{
    if (delete_on_close) {
        // The name may have been given to another file since: remove only our own.
        struct stat ours {};
        struct stat named {};
        if (fstat(descriptor, &ours) == 0 && stat(path.c_str(), &named) == 0 &&
            ours.st_dev == named.st_dev && ours.st_ino == named.st_ino) {
            unlink(path.c_str());
        }
    }
    close(descriptor);
}

HANDLE insert_handle(std::shared_ptr<HandleObject> object)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    all.last += 4;  // as Windows numbers them
    all.objects.emplace(all.last, std::move(object));
    return reinterpret_cast<HANDLE>(all.last);
}

std::shared_ptr<HandleObject> find_handle_object(HANDLE handle)
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto found = all.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == all.objects.end() ? nullptr : found->second;
}

std::shared_ptr<HandleObject> remove_handle_if(HANDLE handle,
                                               bool (*is_kind)(const HandleObject&))
{
    Table& all = table();
    const std::lock_guard lock(all.mutex);
    const auto found = all.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == all.objects.end() || !is_kind(*found->second)) return nullptr;
    std::shared_ptr<HandleObject> object = std::move(found->second);
    all.objects.erase(found);
    return object;
}

std::shared_ptr<OpenFile> find_file(HANDLE handle)
{
    std::shared_ptr<OpenFile> file = find_handle<OpenFile>(handle);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

}  // namespace win32_detail
