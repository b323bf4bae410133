#pragma once

// The objects behind file and find handles. Handle values are never reused, so a closed
// handle stays invalid; an object stays alive while an operation on it runs, even if another
// thread closes its handle meanwhile.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

namespace win32_detail {

struct HandleObject {
    virtual ~HandleObject() = default;
};

struct LockedRange {
    std::uint64_t offset;
    std::uint64_t length;
};

// Closing the last reference closes the descriptor, first removing the file when asked to.
struct OpenFile final : HandleObject {
    ~OpenFile() override;

    int descriptor = -1;
    DWORD access = 0;
    std::string path;  // absolute, for the removal at close
    bool delete_on_close = false;
    std::mutex locks_mutex;
    std::vector<LockedRange> locks;
};

// A process opened by OpenProcess: the image path it answers.
struct OpenProcessObject final : HandleObject {
    explicit OpenProcessObject(std::wstring image);

    std::wstring image;
};

HANDLE insert_handle(std::shared_ptr<HandleObject> object);
std::shared_ptr<HandleObject> find_handle_object(HANDLE handle);
// Takes the handle out of the table when its object is of the kind; else null.
std::shared_ptr<HandleObject> remove_handle_if(HANDLE handle,
                                               bool (*is_kind)(const HandleObject&));

// Null when the handle is not one of T.
template <class T>
std::shared_ptr<T> find_handle(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(find_handle_object(handle));
}

template <class T>
std::shared_ptr<T> remove_handle(HANDLE handle)
{
    return std::static_pointer_cast<T>(remove_handle_if(handle, [](const HandleObject& object) {
        return dynamic_cast<const T*>(&object) != nullptr;
    }));
}

// Sets ERROR_INVALID_HANDLE when the handle is not an open file.
std::shared_ptr<OpenFile> find_file(HANDLE handle);

}  // namespace win32_detail
