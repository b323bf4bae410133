/*
 * Serves ILockBytes calls from one exclusively held Win32 file that vanishes when its handle
 * closes. Reads, writes and resizes share the handle's file pointer, so each holds m_mutex from
 * the seek to the end of the transfer. m_position remembers where the pointer stands, which spares
 * consecutive transfers a seek, and is cleared on failure so that the next call seeks again. The
 * object's life is governed by its reference count, and the last Release closes the file.
 */
#include "foundation/storage/file_lock_bytes.h"

#include <cstring>
#include <cwctype>
#include <string>

#include "foundation/xvsk.h"
#include "platform/com/interlocked.h"
#include "platform/com/task_allocator.h"
#include "platform/win32/files.h"
#include "platform/win32/find_file.h"
#include "platform/win32/full_path.h"
#include "platform/win32/message_box.h"

namespace FileLockBytesImpl {
namespace {

// Stat reports this mode; the file itself is governed by the flags the constructor gives to
// CreateFileW.
constexpr DWORD OpenMode =
    STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED | STGM_DELETEONRELEASE;
constexpr DWORD DefaultOptions = 0x4000000F;
// DefaultOptions contains this bit (0x40000000), so a new store prompts.
constexpr DWORD PromptOnDiskFull = 1u << 30;
constexpr UINT DiskFullText = 20000;

bool UserRetriesFullDisk()
{
    // Loaded at the first prompt and kept for later ones.
    static const VSK::String text = VSK::String::ConstructFromResource(nullptr, DiskFullText, true);
    // There is no application object whose title the box could carry.
    return MessageBoxW(nullptr, text.CStr(), L"", MB_RETRYCANCEL | MB_TASKMODAL) == IDRETRY;
}

// The full path with its last component as spelled on disk, lower-cased; only Stat reports
// it.
std::wstring ReportedName(const std::wstring& path)
{
    // The path as given stands when the search finds nothing, and is lower-cased all the same.
    std::wstring name = path;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(path.c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        name = path.substr(0, path.find_last_of(L'/') + 1) + entry.cFileName;
        FindClose(search);
    }
    for (wchar_t& unit : name)
        unit = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(unit)));
    return name;
}

} // namespace

// m_refs starts at 1, and that reference belongs to the caller, who must Release it.
FileLockBytes* FileLockBytes::Create(const wchar_t* name) { return new FileLockBytes(name); }

FileLockBytes::FileLockBytes(const wchar_t* name) : m_mode(OpenMode), m_options(DefaultOptions)
{
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(name, MAX_PATH, full, nullptr);
    // GetFullPathNameW returns 0 on failure and the needed length when the buffer is too small. In
    // both cases `full` is unusable and the name is taken as given.
    const bool formed = length > 0 && length < MAX_PATH;
    const wchar_t* path = formed ? full : name;
    // Share mode 0 makes other opens fail while the handle lives, and CREATE_ALWAYS empties a file
    // that already exists.
    m_file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        throw VSK::XLockBytesCreate(HRESULT_FROM_WIN32(GetLastError()));
    // The lookup has to follow the creation, since the search finds only a file that exists.
    if (formed)
        m_name = VSK::String(ReportedName(full));
    else if (name != nullptr)
        m_name = VSK::String(name);
}

// Closing the handle removes the file (delete on close); the options never ask for an
// explicit DeleteFileW.
FileLockBytes::~FileLockBytes() { CloseHandle(m_file); }

HRESULT FileLockBytes::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // One pointer answers all three ids, because IVSKLockBytes derives in a single line from
    // ILockBytes and IUnknown.
    if (iid != IID_IUnknown && iid != IID_ILockBytes && iid != IID_IVSKLockBytes)
        return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IVSKLockBytes*>(this);
    return S_OK;
}

ULONG FileLockBytes::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG FileLockBytes::Release()
{
    const LONG count = InterlockedDecrement(&m_refs);
    if (count == 0) {
        // Moves the count far from zero, so an AddRef and Release pair during destruction cannot
        // delete the object again. The result comes from the local `count`, as the members are
        // gone by then.
        m_refs = static_cast<LONG>(0xC0000001);
        delete this;
    }
    return static_cast<ULONG>(count);
}

// Call it with m_mutex held and straight after the failed call, before another Win32 call replaces
// the error code.
HRESULT FileLockBytes::LastError()
{
    // A failed call may have left the file pointer anywhere.
    m_position.reset();
    return HRESULT_FROM_WIN32(GetLastError());
}

HRESULT FileLockBytes::MoveTo(ULONGLONG offset)
{
    // An empty m_position equals no offset, so after a failure the seek is really made. The caller
    // holds m_mutex.
    if (m_position == offset) return S_OK;
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(m_file, distance, nullptr, FILE_BEGIN)) return LastError();
    m_position = offset;
    return S_OK;
}

HRESULT FileLockBytes::ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read)
{
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && count != 0) return STG_E_INVALIDPOINTER;
    const std::lock_guard lock(m_mutex);
    if (const HRESULT hr = MoveTo(offset.QuadPart); FAILED(hr)) return hr;
    DWORD got = 0;
    if (!ReadFile(m_file, buffer, count, &got, nullptr)) return LastError();
    // At or past the end of the file ReadFile succeeds with fewer bytes or none, so S_OK does not
    // promise `count` bytes; `*read` tells how many came.
    m_position = offset.QuadPart + got;
    if (read != nullptr) *read = got;
    return S_OK;
}

HRESULT FileLockBytes::WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count,
                               ULONG* written)
{
    if (written != nullptr) *written = 0;
    if (buffer == nullptr && count != 0) return STG_E_INVALIDPOINTER;
    const std::lock_guard lock(m_mutex);
    const auto* bytes = static_cast<const BYTE*>(buffer);
    ULONG done = 0;
    for (;;) {
        // Each round resumes behind what is already stored: if 400 of 1000 bytes went out before
        // the disk filled, a retry seeks to offset + 400 and writes 600.
        if (const HRESULT hr = MoveTo(offset.QuadPart + done); FAILED(hr)) return hr;
        DWORD put = 0;
        const BOOL ok = WriteFile(m_file, bytes + done, count - done, &put, nullptr);
        done += put;
        // Updated in every round, so a write the user cancels still reports the bytes that
        // arrived.
        if (written != nullptr) *written = done;
        if (ok) {
            m_position = offset.QuadPart + done;
            return S_OK;
        }
        // Taken before the prompt, whose own calls could change the last error.
        const DWORD error = GetLastError();
        m_position.reset();
        // Retry writes what is still missing.
        const bool mayPrompt = (m_options & PromptOnDiskFull) != 0;
        if (error == ERROR_DISK_FULL && mayPrompt && UserRetriesFullDisk()) continue;
        return HRESULT_FROM_WIN32(error);
    }
}

HRESULT FileLockBytes::Flush()
{
    // Needs no lock, as it neither uses nor moves the file pointer; for the same reason a failure
    // leaves m_position valid.
    return FlushFileBuffers(m_file) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

HRESULT FileLockBytes::SetSize(ULARGE_INTEGER size)
{
    const std::lock_guard lock(m_mutex);
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(size.QuadPart);
    // SetEndOfFile cuts or extends the file at the file pointer, so this seek sets the new size.
    if (!SetFilePointerEx(m_file, distance, nullptr, FILE_BEGIN)) return LastError();
    m_position = size.QuadPart;
    return SetEndOfFile(m_file) ? S_OK : LastError();
}

HRESULT FileLockBytes::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD)
{
    // LockFile takes exclusive locks only, so the lock type is ignored. It fails at once when the
    // region is held by another handle.
    return LockFile(m_file, offset.LowPart, offset.HighPart, count.LowPart, count.HighPart)
               ? S_OK
               : HRESULT_FROM_WIN32(GetLastError());
}

HRESULT FileLockBytes::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD)
{
    return UnlockFile(m_file, offset.LowPart, offset.HighPart, count.LowPart, count.HighPart)
               ? S_OK
               : HRESULT_FROM_WIN32(GetLastError());
}

HRESULT FileLockBytes::Stat(STATSTG* stat, DWORD flags)
{
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    std::memset(stat, 0, sizeof *stat);
    LARGE_INTEGER size;
    FILETIME created;
    FILETIME accessed;
    FILETIME modified;
    // Queried before the name is allocated, so a failure here leaves no memory behind.
    if (!GetFileSizeEx(m_file, &size) || !GetFileTime(m_file, &created, &accessed, &modified))
        return HRESULT_FROM_WIN32(GetLastError());
    if ((flags & STATFLAG_NONAME) == 0) {
        IMalloc* allocator = nullptr;
        if (FAILED(CoGetMalloc(MEMCTX_TASK, &allocator))) return STG_E_INSUFFICIENTMEMORY;
        // Includes the terminator. The caller frees the block with the task allocator, which
        // outlives the reference released below.
        const std::size_t bytes = (m_name.Length() + 1) * sizeof(OLECHAR);
        stat->pwcsName = static_cast<OLECHAR*>(allocator->Alloc(bytes));
        allocator->Release();
        if (stat->pwcsName == nullptr) return STG_E_INSUFFICIENTMEMORY;
        std::memcpy(stat->pwcsName, m_name.CStr(), bytes);
    }
    stat->type = STGTY_LOCKBYTES;
    stat->grfMode = m_mode;
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
    stat->ctime = created;
    stat->atime = accessed;
    stat->mtime = modified;
    return S_OK;
}

BYTE* FileLockBytes::ImageBase() { return nullptr; }

HRESULT FileLockBytes::QueryValue(ULONG_PTR* value)
{
    // There is no value to give, so the answer is 0 with S_OK; a null pointer is accepted.
    if (value != nullptr) *value = 0;
    return S_OK;
}

HRESULT FileLockBytes::Notify(DWORD) { return S_OK; }

} // namespace FileLockBytesImpl
