/*
 * Carries the module's settings between a document file and the module's persistence objects, by
 * way of streams in memory. Opening reads the file, builds the module's document over its
 * recording, loads the streams that bear the module's name, starts the remaining objects new and
 * then lists the ECG detector. Saving collects the bytes of the objects first and writes them with
 * the recording afterwards. Both directions count objects from index 0 and stop at the first index
 * that has none, so an object behind a gap would not be reached.
 */
#include "app/document_file_io.h"

#include "app/ecg_detector_item.h"
#include "app/progress.h"
#include "app/settings_calls.h"
#include "app/text_output.h"
#include "kymora/hresult_text.h"
#include "kymora/utf8.h"
#include "platform/com/error_info.h"
#include "platform/com/memory_stream.h"
#include "platform/com/persist.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace app {

namespace {

constexpr LONG StreamPersistence = 2;

// Saving labels the streams with this name and loading picks them by it, so both must take it from
// here. A name that is not valid UTF-8 becomes an empty text.
std::wstring module_name()
{
    BSTR name = nullptr;
    module_document_class()->GetName(&name);
    const std::string text = take(name);
    return kymora::decode_utf8(text).value_or(L"");
}

// The document's persistence object `index`; null when it keeps none.
ComPtr<IPersistStreamInit> persist_object(const ModuleDocument& module, unsigned index)
{
    ComPtr<IUnknown> object;
    ULONG word = 0;
    // Success codes other than S_OK also count as no object.
    if (module.document()->GetPersistObject(static_cast<LONG>(index), StreamPersistence, &word,
                                            object.ReleaseAndGetAddressOf()) != S_OK ||
        !object)
        return {};
    ComPtr<IPersistStreamInit> persist;
    // An object without IPersistStreamInit leaves the pointer null, which callers take as the end
    // of the objects.
    object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
    return persist;
}

ComPtr<IStream> memory_stream()
{
    ComPtr<IStream> stream;
    // TRUE ties the memory to the stream: it is freed when the last reference to the stream goes.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf())))
        throw std::runtime_error("no memory for the module's settings");
    return stream;
}

std::string stream_bytes(IStream& stream)
{
    STATSTG stat{};
    LARGE_INTEGER start{};
    // Writing has left the position at the end, so the stream is wound back before it is read.
    if (FAILED(stream.Stat(&stat, STATFLAG_NONAME)) || FAILED(stream.Seek(start, STREAM_SEEK_SET, nullptr)))
        throw std::runtime_error("the module's settings cannot be read back");
    std::string bytes(stat.cbSize.QuadPart, '\0');
    ULONG read = 0;
    // A short read counts as a failure, so a cut stream is never returned as if it were whole.
    if (FAILED(stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size())
        throw std::runtime_error("the module's settings cannot be read back");
    return bytes;
}

// What the object's error object says of the call that just failed: ": TEXT", or nothing.
std::string why_it_failed(const ComPtr<IPersistStreamInit>& persist)
{
    ComPtr<ISupportErrorInfo> support;
    ComPtr<IErrorInfo> error;
    // The error object belongs to the thread and may stem from another call. It is fetched only if
    // the persistence object vouches for errors of IPersistStreamInit, and fetching it clears it.
    // GetErrorInfo answers S_FALSE when there is none, hence the test against S_OK.
    if (FAILED(persist->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.ReleaseAndGetAddressOf()))) ||
        support->InterfaceSupportsErrorInfo(IID_IPersistStreamInit) != S_OK ||
        GetErrorInfo(0, error.ReleaseAndGetAddressOf()) != S_OK)
        return {};
    BSTR description = nullptr;
    error->GetDescription(&description);
    const std::string text = take(description);
    return text.empty() ? std::string() : ": " + text;
}

}  // namespace

kymora::DocumentFile read_document(const std::string& path)
{
    const Progress progress("reading " + path);
    try {
        return kymora::read_document_file(path);
    } catch (const kymora::DocumentFileError& refused) {
        // Callers catch std::runtime_error, so the file's own error type is turned into it here
        // and gains the path.
        throw std::runtime_error(path + ": " + refused.what());
    }
}

void load_module_streams(const ModuleDocument& module, const std::vector<kymora::ModuleStream>& streams,
                         const std::string& path, const std::string& command)
{
    // Message boxes may have been recorded before this load; the count marks where those of this
    // load begin.
    const std::size_t told = standin::message_boxes().size();
    const std::wstring name = module_name();
    std::vector<const kymora::ModuleStream*> own;
    for (const kymora::ModuleStream& stream : streams)
        if (stream.module == name) own.push_back(&stream);
    // The streams are loaded by ascending index, whatever order the file holds them in.
    std::sort(own.begin(), own.end(), [](const auto* a, const auto* b) { return a->index < b->index; });
    std::vector<bool> held;
    for (const kymora::ModuleStream* stream : own) {
        // Grows to the highest index seen, which the sorted order keeps from shrinking. Streams 0
        // and 2 give true, false, true, so the loop further down starts object 1 new, and those
        // from 3 on.
        held.resize(std::max<std::size_t>(held.size(), stream->index + 1));
        held[stream->index] = true;
        const ComPtr<IPersistStreamInit> persist = persist_object(module, stream->index);
        if (!persist)
            throw std::runtime_error(path + ": the module keeps no settings stream " + std::to_string(stream->index));
        const ComPtr<IStream> memory = memory_stream();
        ULONG written = 0;
        LARGE_INTEGER start{};
        // Load reads from the current position, which the write has moved to the end, so the
        // stream must be wound back first.
        if (FAILED(memory->Write(stream->bytes.data(), static_cast<ULONG>(stream->bytes.size()), &written)) ||
            FAILED(memory->Seek(start, STREAM_SEEK_SET, nullptr)))
            throw std::runtime_error("no memory for the module's settings");
        const HRESULT loaded = persist->Load(memory.Get());
        if (FAILED(loaded))
            throw std::runtime_error(path + ": the module's settings stream " + std::to_string(stream->index) +
                                     " does not load: " + kymora::hresult_text(loaded) + why_it_failed(persist));
    }
    // A stream the file does not hold starts new, as a host starts it: the module then knows
    // that the document is read whole.
    for (unsigned index = 0;; ++index) {
        const ComPtr<IPersistStreamInit> persist = persist_object(module, index);
        if (!persist) break;
        // The size is tested first because the module may keep more objects than the file has
        // streams.
        if (index >= held.size() || !held[index]) persist->InitNew();
    }
    const std::vector<standin::MessageBoxRecord>& boxes = standin::message_boxes();
    for (std::size_t i = told; i < boxes.size(); ++i)
        std::fprintf(stderr, "kymora %s: warning: %s: %s\n", command.c_str(), path.c_str(),
                     quoted_text(boxes[i].text).c_str());
}

std::unique_ptr<ModuleDocument> open_module_document(const std::string& path, const std::string& command,
                                                     std::string* refusal)
{
    // A path that is not a document file is taken as a recording, which has no settings streams to
    // load.
    if (!kymora::is_document_file(path)) return std::make_unique<ModuleDocument>(path);
    kymora::DocumentFile file = read_document(path);
    // The recording is moved out of `file`, but its streams stay there for the load below.
    auto module = std::make_unique<ModuleDocument>(std::move(file.recording), path);
    try {
        load_module_streams(*module, file.streams, path, command);
        list_ecg_detector(*module);
    } catch (const std::runtime_error& refused) {
        // With `refusal` given, the message goes to the caller and the module is still returned,
        // without a listed detector if the streams failed. Reading the file happens before this
        // try, so a file that cannot be read throws either way.
        if (refusal == nullptr) throw;
        *refusal = refused.what();
    }
    return module;
}

void save_document(OutputFiles& files, const std::filesystem::path& target, const ModuleDocument& module)
{
    const std::wstring name = module_name();
    std::vector<kymora::ModuleStream> streams;
    for (unsigned index = 0;; ++index) {
        const ComPtr<IPersistStreamInit> persist = persist_object(module, index);
        if (!persist) break;
        const ComPtr<IStream> memory = memory_stream();
        // TRUE asks the object to clear its mark of unsaved changes. A refusal here throws before
        // write_in_place is called, so the target has not been touched yet.
        const HRESULT saved = persist->Save(memory.Get(), TRUE);
        if (FAILED(saved))
            throw std::runtime_error("the module's settings stream " + std::to_string(index) +
                                     " cannot be saved: " + kymora::hresult_text(saved));
        streams.push_back({name, index, stream_bytes(*memory.Get())});
    }
    files.write_in_place(target, [&](int descriptor) {
        const Progress progress("writing " + target.string());
        try {
            kymora::write_document_file(descriptor, module.recording(), streams);
        } catch (const kymora::DocumentFileError& refused) {
            // Names the target in the error, again as the std::runtime_error that callers expect.
            throw std::runtime_error(target.string() + ": " + refused.what());
        }
    });
}

}  // namespace app
