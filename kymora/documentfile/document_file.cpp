#include "kymora/documentfile/document_file.h"

#include "foundation/boot_log.h"
#include "foundation/storage/compound_file.h"
#include "foundation/storage/layout.h"
#include "kymora/documentfile/host_state.h"
#include "kymora/documentfile/memory_store.h"
#include "kymora/hresult_text.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_memory.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kymora {

namespace {

constexpr const wchar_t* RecordingStream = L"Recording";
constexpr const wchar_t* HostStateStream = L"Host state";
constexpr DWORD CreateMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
constexpr DWORD ReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr ULONG Piece = 1 << 20;

std::string narrow(std::wstring_view text)
{
    std::string out;
    append_utf8(out, text);
    return out;
}

void check(HRESULT hr, const std::string& what)
{
    if (FAILED(hr)) throw DocumentFileError(what + ": " + hresult_text(hr), hr);
}

void write_stream(IStorage& storage, const std::wstring& name, const std::string& bytes)
{
    ComPtr<IStream> stream;
    check(storage.CreateStream(name.c_str(), CreateMode, 0, 0, stream.ReleaseAndGetAddressOf()),
          "the stream " + narrow(name) + " cannot be made");
    for (std::size_t at = 0; at < bytes.size();) {
        const ULONG count = static_cast<ULONG>(std::min<std::size_t>(Piece, bytes.size() - at));
        ULONG written = 0;
        check(stream->Write(bytes.data() + at, count, &written), "the stream " + narrow(name) + " cannot be written");
        at += written;
    }
}

std::string read_stream(IStorage& storage, const std::wstring& name)
{
    ComPtr<IStream> stream;
    check(storage.OpenStream(name.c_str(), nullptr, ReadMode, 0, stream.ReleaseAndGetAddressOf()),
          "the stream " + narrow(name) + " cannot be opened");
    STATSTG stat{};
    check(stream->Stat(&stat, STATFLAG_NONAME), "the stream " + narrow(name) + " cannot be read");
    std::string bytes(stat.cbSize.QuadPart, '\0');
    for (std::size_t at = 0; at < bytes.size();) {
        ULONG read = 0;
        const ULONG count = static_cast<ULONG>(std::min<std::size_t>(Piece, bytes.size() - at));
        check(stream->Read(bytes.data() + at, count, &read), "the stream " + narrow(name) + " cannot be read");
        if (read == 0) throw DocumentFileError("the stream " + narrow(name) + " ends before its size");
        at += read;
    }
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

// "0", "1", ...: the index of a module's persistence object.
std::optional<unsigned> stream_index(const std::wstring& name)
{
    if (name.empty() || name.size() > 4 || !std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(name));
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

std::string document_file_bytes(const Document& recording, const std::vector<ModuleStream>& streams)
{
    const VSK::BootLogSilenced quiet;
    std::ostringstream text;
    try {
        write_recording(recording, text);
    } catch (const RecordingError& refused) {
        throw DocumentFileError(std::string("the recording cannot be kept: ") + refused.what());
    }
    MemoryStore store;
    {
        ComPtr<IStorage> root;
        check(VSK::CreateCompoundFile(&store, root.ReleaseAndGetAddressOf()), "the document file cannot be made");
        write_stream(*root.Get(), RecordingStream, text.str());
        write_stream(*root.Get(), HostStateStream, host_state_bytes(recording));
        std::vector<std::wstring> modules;
        for (const ModuleStream& stream : streams)
            if (std::find(modules.begin(), modules.end(), stream.module) == modules.end()) modules.push_back(stream.module);
        for (const std::wstring& module : modules) {
            // The storage would keep a longer name cut, and the streams would be found under no module.
            if (module.empty() || module.size() > VSK::kNameUnits - 1)
                throw DocumentFileError("the module " + narrow(module) + " cannot name a storage");
            ComPtr<IStorage> storage;
            check(root->CreateStorage(module.c_str(), CreateMode, 0, 0, storage.ReleaseAndGetAddressOf()),
                  "the module " + narrow(module) + " cannot name a storage");
            for (const ModuleStream& stream : streams)
                if (stream.module == module) write_stream(*storage.Get(), std::to_wstring(stream.index), stream.bytes);
            check(storage->Commit(STGC_DEFAULT), "the module " + narrow(module) + "'s streams cannot be kept");
        }
        check(root->Commit(STGC_DEFAULT), "the document file cannot be completed");
    }
    return store.bytes();
}

DocumentFile read_document_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DocumentFileError("the file cannot be opened");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DocumentFileError("the file cannot be read");
    return parse_document_file(std::move(bytes));
}

DocumentFile parse_document_file(std::string bytes)
{
    // The storage logs each failure it raises; the reason reaches the caller in the error.
    const VSK::BootLogSilenced quiet;
    MemoryStore store(std::move(bytes));
    ComPtr<IStorage> root;
    VSK::String reason;
    const HRESULT opened = VSK::OpenCompoundFileReadOnly(&store, root.ReleaseAndGetAddressOf(), &reason);
    if (FAILED(opened)) {
        std::string why = narrow(reason.CStr());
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
        file.recording = parse_recording(read_stream(*root.Get(), RecordingStream));
    } catch (const RecordingError& refused) {
        cut();
        throw DocumentFileError(std::string("its recording does not read: ") + refused.what());
    }
    apply_host_state(read_stream(*root.Get(), HostStateStream), file.recording);
    for (const auto& [module, type] : entries(*root.Get())) {
        if (type != STGTY_STORAGE) continue;
        ComPtr<IStorage> storage;
        check(root->OpenStorage(module.c_str(), nullptr, ReadMode, nullptr, 0, storage.ReleaseAndGetAddressOf()),
              "the storage " + narrow(module) + " cannot be opened");
        for (const auto& [name, kind] : entries(*storage.Get())) {
            const std::optional<unsigned> index = stream_index(name);
            if (kind != STGTY_STREAM || !index)
                throw DocumentFileError("the storage " + narrow(module) + " holds " + narrow(name) +
                                        ", which is no module's stream");
            file.streams.push_back({module, *index, read_stream(*storage.Get(), name)});
        }
    }
    cut();
    return file;
}

}  // namespace kymora
