/*
 * Prints the generation and the tree of a compound file without writing to it. storage_dump_main
 * wraps the file in a read-only byte store, has the storage library open its root on that store,
 * and print_tree then walks the storages depth first. The store is not reference counted, so it
 * has to outlive the root and every storage opened below it. Failures travel as exceptions
 * carrying the message for the user.
 */
#include "app/command.h"

#include "app/file_kind.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "foundation/boot_log.h"
#include "foundation/storage/compound_file.h"
#include "foundation/storage/layout.h"
#include "kymora/hresult_text.h"
#include "kymora/utf8.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_memory.h"
#include "platform/win32/files.h"
#include "platform/win32/format_message.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace app {

namespace {

// Gives the system's message for an error code, or "error 5" for a code 5 that has none. The
// trailing line break and full stop are cut so that the text can end a longer message.
std::string system_text(DWORD error)
{
    wchar_t text[512];
    // Inserts are ignored because no arguments are passed to fill placeholders such as %1.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, 512, nullptr);
    std::string out = length > 0 ? utf8({text, length}) : "error " + std::to_string(error);
    out.erase(out.find_last_not_of("\r\n .") + 1);
    return out;
}

// An existing file as a byte store that only reads; a store that holds the file alone (an
// open scratch file) keeps it from being opened.
class ReadOnlyFileStore final : public ILockBytes {
public:
    // The name and the file's type are checked before the open. When stat itself fails, the open
    // below is left to report the reason. A throw from here skips the destructor, so CloseHandle
    // does not see an invalid handle.
    explicit ReadOnlyFileStore(const std::string& path)
    {
        const std::optional<std::wstring> name = kymora::decode_utf8(path);
        if (!name) throw std::runtime_error(path + ": the name is not valid UTF-8");
        // A FIFO would keep the command waiting, a folder or a device holds no compound file.
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0)
            if (const std::string why = not_regular_file(status); !why.empty())
                throw std::runtime_error("cannot read " + path + ": " + why);
        // Sharing only reads means that nobody can open the file for writing while its tree is
        // being listed.
        file_ = CreateFileW(name->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error(path + ": " + system_text(GetLastError()));
    }
    ~ReadOnlyFileStore() { CloseHandle(file_); }
    ReadOnlyFileStore(const ReadOnlyFileStore&) = delete;
    ReadOnlyFileStore& operator=(const ReadOnlyFileStore&) = delete;

    // Lives on the stack and outlives every object opened on it.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_ILockBytes) return E_NOINTERFACE;
        *object = static_cast<ILockBytes*>(this);
        return S_OK;
    }
    // The constant count fits an object on the stack: a Release must not delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // Seeks, then reads, so each call is independent of where the last one stopped. At the end of
    // the file fewer bytes than asked for still give S_OK; the caller learns the number from read,
    // which is 0 on failure.
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override
    {
        if (read != nullptr) *read = 0;
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(offset.QuadPart);
        DWORD got = 0;
        if (!SetFilePointerEx(file_, distance, nullptr, FILE_BEGIN) ||
            !ReadFile(file_, buffer, count, &got, nullptr))
            return HRESULT_FROM_WIN32(GetLastError());
        if (read != nullptr) *read = got;
        return S_OK;
    }
    // Changes to content or size are refused, while Flush succeeds because nothing is ever held
    // back.
    HRESULT WriteAt(ULARGE_INTEGER, const void*, ULONG, ULONG* written) override
    {
        if (written != nullptr) *written = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    // The flags are ignored and the name stays null, so the caller has no string to free.
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        *stat = {};
        stat->type = STGTY_LOCKBYTES;
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file_, &size)) return HRESULT_FROM_WIN32(GetLastError());
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
        return S_OK;
    }

    // Reads the number from its fixed place in the file, past the storage object. The command asks
    // for it only after the open has accepted the file.
    std::uint32_t generation()
    {
        std::uint8_t word[4] = {};
        ULONG read = 0;
        ULARGE_INTEGER at;
        at.QuadPart = VSK::kGenerationOffset;
        ReadAt(at, word, sizeof word, &read);
        return VSK::GetU32(word);
    }

private:
    HANDLE file_;
};

// Lists a storage's entries in the order the enumerator gives them and calls itself for each
// nested storage with two more spaces. The root's entries start at two, so a stream inside the
// root's storage A is indented by four.
void print_tree(IStorage* storage, const std::string& indent)
{
    ComPtr<IEnumSTATSTG> entries;
    if (FAILED(storage->EnumElements(0, nullptr, 0, entries.ReleaseAndGetAddressOf())))
        throw std::runtime_error("the entries of a storage cannot be listed");
    STATSTG entry;
    ULONG fetched = 0;
    while (entries->Next(1, &entry, &fetched) == S_OK && fetched == 1) {
        const std::wstring name = entry.pwcsName != nullptr ? entry.pwcsName : L"";
        // The enumerator allocates the name for the caller. It is freed as soon as it is copied,
        // before anything below can throw.
        CoTaskMemFree(entry.pwcsName);
        if (entry.type == STGTY_STORAGE) {
            std::printf("%s%s/  storage\n", indent.c_str(), utf8(name).c_str());
            ComPtr<IStorage> child;
            // Nested storages have to be opened with exclusive sharing, even for reading.
            if (FAILED(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                            nullptr, 0, child.ReleaseAndGetAddressOf())))
                throw std::runtime_error("the storage " + utf8(name) + " cannot be opened");
            print_tree(child.Get(), indent + "  ");
        } else {
            std::printf("%s%s  stream  %llu bytes\n", indent.c_str(), utf8(name).c_str(),
                        static_cast<unsigned long long>(entry.cbSize.QuadPart));
        }
    }
}

std::string storage_dump_help()
{
    return "usage: kymora storage-dump FILE\n"
           "\n"
           "Shows the last committed state of a compound file: its generation and the tree of\n"
           "storages (ending in '/') and streams with their sizes in bytes, one level of\n"
           "indentation per storage. The file is only read. A file that is not a regular file\n"
           "(a FIFO, a device, a folder), is not a readable compound file, or whose first commit\n"
           "never finished, is refused with the reason.\n";
}

int storage_dump_main(const Arguments& arguments)
{
    if (arguments.positional().size() != 1)
        throw UsageError("give one compound file");
    const std::string& path = arguments.positional()[0];
    // The storage logs each failure it raises; the refusal below names it.
    const VSK::BootLogSilenced quiet;
    // Declared before root, so it is destroyed after it; the other order would leave root
    // releasing a store that is gone.
    ReadOnlyFileStore store(path);
    ComPtr<IStorage> root;
    VSK::String reason;
    const HRESULT hr = VSK::OpenCompoundFileReadOnly(&store, root.ReleaseAndGetAddressOf(), &reason);
    if (FAILED(hr)) {
        // Trailing line breaks are cut to keep the refusal's ending clean of empty lines.
        std::string why = utf8(reason.CStr());
        why.erase(why.find_last_not_of("\r\n ") + 1);
        throw std::runtime_error(path + ": refused, " + kymora::hresult_text(hr) + ": " + why);
    }
    // Printing starts only after a successful open, so a file refused there leaves nothing on the
    // output.
    std::printf("file:       %s\n", path.c_str());
    std::printf("generation: %u\n", static_cast<unsigned>(store.generation()));
    std::printf("/  storage\n");
    print_tree(root.Get(), "  ");
    return 0;
}

}  // namespace

const Command storage_dump_command{
    "storage-dump", "storage-dump FILE", "show a compound file's committed tree and generation", {}, storage_dump_help, storage_dump_main};

}  // namespace app
