#include "kymora/documentfile/document_file.h"

#include "foundation/boot_log.h"
#include "foundation/storage/compound_file.h"
#include "foundation/storage/layout.h"
#include "foundation/storage/storage_name.h"
#include "kymora/documentfile/file_store.h"
#include "kymora/documentfile/host_state.h"
#include "kymora/documentfile/memory_store.h"
#include "kymora/documentfile/recording_stream.h"
#include "kymora/documentfile/stream_fields.h"
#include "kymora/hresult_text.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kymora {

namespace {

constexpr const wchar_t* RecordingStream = L"Recording";
constexpr const wchar_t* HostStateStream = L"Host state";
constexpr DWORD CreateMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
constexpr DWORD ReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// A persistence object's index as a stream name: "0" to "9999".
constexpr std::size_t MaxIndexDigits = 4;
constexpr unsigned MaxIndex = 9999;

void check(HRESULT hr, const std::string& what)
{
    if (FAILED(hr)) throw DocumentFileError(what + ": " + hresult_text(hr), hr);
}

ComPtr<IStream> create_stream(IStorage& storage, const std::wstring& name)
{
    ComPtr<IStream> stream;
    check(storage.CreateStream(name.c_str(), CreateMode, 0, 0, stream.ReleaseAndGetAddressOf()),
          "the stream " + encode_utf8(name) + " cannot be made");
    return stream;
}

void write_stream(IStorage& storage, const std::wstring& name, const std::string& bytes)
{
    const ComPtr<IStream> stream = create_stream(storage, name);
    StreamWriter out(*stream.Get(), "the stream " + encode_utf8(name));
    out.bytes(bytes.data(), bytes.size());
    out.finish();
}

// A stream to read; refused when it claims more bytes than the whole file holds, which only a
// damaged file can, so that nothing is made for them.
ComPtr<IStream> open_stream(IStorage& storage, const std::wstring& name, std::uint64_t file_size)
{
    ComPtr<IStream> stream;
    check(storage.OpenStream(name.c_str(), nullptr, ReadMode, 0, stream.ReleaseAndGetAddressOf()),
          "the stream " + encode_utf8(name) + " cannot be opened");
    STATSTG stat{};
    check(stream->Stat(&stat, STATFLAG_NONAME), "the stream " + encode_utf8(name) + " cannot be read");
    if (stat.cbSize.QuadPart > file_size)
        throw DocumentFileError("the stream " + encode_utf8(name) + " claims more bytes than the file holds");
    return stream;
}

std::string read_stream(IStorage& storage, const std::wstring& name, std::uint64_t file_size)
{
    const ComPtr<IStream> stream = open_stream(storage, name, file_size);
    StreamReader in(*stream.Get(), "the stream " + encode_utf8(name));
    std::string bytes(in.left(), '\0');
    in.bytes(bytes.data(), bytes.size());
    return bytes;
}

// The storage's entries: name and type.
std::vector<std::pair<std::wstring, DWORD>> entries(IStorage& storage)
{
    ComPtr<IEnumSTATSTG> listing;
    check(storage.EnumElements(0, nullptr, 0, listing.ReleaseAndGetAddressOf()), "the file's entries cannot be listed");
    std::vector<std::pair<std::wstring, DWORD>> found;
    STATSTG entry;
    ULONG fetched = 0;
    while (listing->Next(1, &entry, &fetched) == S_OK && fetched == 1) {
        found.emplace_back(entry.pwcsName != nullptr ? entry.pwcsName : L"", entry.type);
        CoTaskMemFree(entry.pwcsName);
    }
    return found;
}

// "0", "1", ...: the index of a module's persistence object, written as the writer names it
// (no leading zero), so that a file never holds two names of one index.
std::optional<unsigned> stream_index(const std::wstring& name)
{
    if (name.empty() || name.size() > MaxIndexDigits || (name.size() > 1 && name.front() == L'0') ||
        !std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(name));
}

// Whether the storage keeps the name as it is: not empty, not cut, and not taken by the file's
// own streams (the storage compares names with ASCII letters folded).
bool is_module_name(const std::wstring& module)
{
    const std::optional<std::u16string> stored = VSK::StoredName(module.c_str());
    if (module.empty() || !stored || VSK::WideName(*stored) != module) return false;
    for (const wchar_t* own : {RecordingStream, HostStateStream})
        if (VSK::SameName(*stored, *VSK::StoredName(own))) return false;
    return true;
}

bool same_module(const std::wstring& a, const std::wstring& b)
{
    return VSK::SameName(*VSK::StoredName(a.c_str()), *VSK::StoredName(b.c_str()));
}

void write_into(ILockBytes& store, const Document& recording, const std::vector<ModuleStream>& streams)
{
    const VSK::BootLogSilenced quiet;
    ComPtr<IStorage> root;
    check(VSK::CreateCompoundFile(&store, root.ReleaseAndGetAddressOf()), "the document file cannot be made");
    write_recording_stream(*create_stream(*root.Get(), RecordingStream).Get(), recording);
    const ComPtr<IStream> host_state = create_stream(*root.Get(), HostStateStream);
    StreamWriter host_state_out(*host_state.Get(), "the host state");
    write_host_state(host_state_out, recording);
    std::vector<std::wstring> modules;
    for (const ModuleStream& stream : streams) {
        // The storage would keep a longer name cut, and the streams would be found under no module.
        if (!is_module_name(stream.module))
            throw DocumentFileError("the module " + encode_utf8(stream.module) + " cannot name a storage");
        if (stream.index > MaxIndex)
            throw DocumentFileError("the module " + encode_utf8(stream.module) + "'s stream " +
                                    std::to_string(stream.index) + " cannot be named");
        const auto known = std::find_if(modules.begin(), modules.end(),
                                        [&](const std::wstring& module) { return same_module(module, stream.module); });
        // One storage would take both, or one stream the other's place: something would be lost.
        if (known != modules.end() && *known != stream.module)
            throw DocumentFileError("the modules " + encode_utf8(*known) + " and " + encode_utf8(stream.module) +
                                    " would name one storage");
        if (std::count_if(streams.begin(), streams.end(), [&](const ModuleStream& other) {
                return other.module == stream.module && other.index == stream.index;
            }) > 1)
            throw DocumentFileError("the module " + encode_utf8(stream.module) + " has two streams " +
                                    std::to_string(stream.index));
        if (known == modules.end()) modules.push_back(stream.module);
    }
    for (const std::wstring& module : modules) {
        ComPtr<IStorage> storage;
        check(root->CreateStorage(module.c_str(), CreateMode, 0, 0, storage.ReleaseAndGetAddressOf()),
              "the module " + encode_utf8(module) + " cannot name a storage");
        for (const ModuleStream& stream : streams)
            if (stream.module == module) write_stream(*storage.Get(), std::to_wstring(stream.index), stream.bytes);
        check(storage->Commit(STGC_DEFAULT), "the module " + encode_utf8(module) + "'s streams cannot be kept");
    }
    check(root->Commit(STGC_DEFAULT), "the document file cannot be completed");
}

// Every stream is read through the compound file from the store; a read past the store's end
// (a cut file reads as zeros there) refuses the whole file at the end.
template <class Store>
DocumentFile read_from(Store& store)
{
    // The storage logs each failure it raises; the reason reaches the caller in the error.
    const VSK::BootLogSilenced quiet;
    STATSTG stat{};
    check(store.Stat(&stat, STATFLAG_NONAME), "the file cannot be read");
    const std::uint64_t file_size = stat.cbSize.QuadPart;
    ComPtr<IStorage> root;
    VSK::String reason;
    const HRESULT opened = VSK::OpenCompoundFileReadOnly(&store, root.ReleaseAndGetAddressOf(), &reason);
    if (FAILED(opened)) {
        std::string why = encode_utf8(reason.CStr());
        why.erase(why.find_last_not_of("\r\n .") + 1);
        // The storage's reason ends with the code's own text, which the message gives once.
        const std::string code = hresult_text(opened);
        if (const std::size_t last = why.rfind('\n');
            last != std::string::npos && code.find("(" + why.substr(last + 1) + ")") != std::string::npos)
            why.erase(why.find_last_not_of("\r\n .", last) + 1);
        throw DocumentFileError("not a readable document file, " + code + (why.empty() ? "" : ": " + why), opened);
    }
    DocumentFile file;
    const auto cut = [&store] {
        if (store.read_past_end()) throw DocumentFileError("the file is cut short");
    };
    try {
        file.recording = read_recording_stream(*open_stream(*root.Get(), RecordingStream, file_size).Get());
    } catch (const RecordingError& refused) {
        cut();
        throw DocumentFileError(std::string("its recording does not read: ") + refused.what());
    } catch (const DocumentFileError&) {
        cut();
        throw;
    }
    const ComPtr<IStream> host_state = open_stream(*root.Get(), HostStateStream, file_size);
    StreamReader host_state_in(*host_state.Get(), "the host state");
    apply_host_state(host_state_in, file.recording);
    std::vector<std::wstring> modules;
    for (const auto& entry : entries(*root.Get())) {
        const std::wstring& module = entry.first;
        if (entry.second != STGTY_STORAGE) {
            // A module's storage typed as a stream would reach no module, and a save would write
            // a fresh one in its place.
            if (is_module_name(module))
                throw DocumentFileError("the file holds a stream " + encode_utf8(module) +
                                        ", where only a module's storage belongs beside the file's own streams "
                                        "(Recording, Host state)");
            continue;
        }
        // A damaged directory can list a name twice; the writer never does.
        if (!is_module_name(module) || std::any_of(modules.begin(), modules.end(), [&](const std::wstring& known) {
                return same_module(known, module);
            }))
            throw DocumentFileError("the file holds a storage " + encode_utf8(module) + ", which names no module's storage");
        modules.push_back(module);
        ComPtr<IStorage> storage;
        check(root->OpenStorage(module.c_str(), nullptr, ReadMode, nullptr, 0, storage.ReleaseAndGetAddressOf()),
              "the storage " + encode_utf8(module) + " cannot be opened");
        const std::size_t first = file.streams.size();
        for (const auto& [name, kind] : entries(*storage.Get())) {
            const std::optional<unsigned> index = stream_index(name);
            if (kind != STGTY_STREAM || !index)
                throw DocumentFileError("the storage " + encode_utf8(module) + " holds " + encode_utf8(name) +
                                        ", which is no module's stream");
            if (std::any_of(file.streams.begin() + static_cast<std::ptrdiff_t>(first), file.streams.end(),
                            [&](const ModuleStream& known) { return known.index == *index; }))
                throw DocumentFileError("the storage " + encode_utf8(module) + " holds two streams " + encode_utf8(name));
            file.streams.push_back({module, *index, read_stream(*storage.Get(), name, file_size)});
        }
    }
    cut();
    return file;
}

}  // namespace

bool is_document_file(const std::filesystem::path& path)
{
    // Opening a FIFO would wait for a writer: only a regular file can be a document file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const std::u16string title = VSK::kFileTitle;
    std::ifstream in(path, std::ios::binary);
    std::string head(2 * title.size(), '\0');
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return false;
    for (std::size_t i = 0; i < title.size(); ++i)
        if (VSK::GetU16(reinterpret_cast<const std::uint8_t*>(head.data()) + 2 * i) != title[i]) return false;
    return true;
}

void write_document_file(int descriptor, const Document& recording, const std::vector<ModuleStream>& streams)
{
    FileStore store(descriptor);
    try {
        write_into(store, recording, streams);
    } catch (const DocumentFileError& refused) {
        if (store.system_error() == 0) throw;
        throw DocumentFileError(std::string("the file cannot be written: ") + std::strerror(store.system_error()),
                                refused.code());
    }
}

std::string document_file_bytes(const Document& recording, const std::vector<ModuleStream>& streams)
{
    MemoryStore store;
    write_into(store, recording, streams);
    return store.bytes();
}

DocumentFile read_document_file(const std::filesystem::path& path)
{
    // Not blocking: a FIFO that slipped past the caller's checks must not hang the open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) throw DocumentFileError(std::string("the file cannot be opened: ") + std::strerror(errno));
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        throw DocumentFileError("the file cannot be opened: it is not a regular file");
    FileStore store(descriptor);
    return read_from(store);
}

DocumentFile parse_document_file(std::string bytes)
{
    MemoryStore store(std::move(bytes));
    return read_from(store);
}

}  // namespace kymora
