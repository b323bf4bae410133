/*
 * Carries settings records between memory streams and byte strings, and reads back the thread's
 * error text, for tests that save and load models. ModelRecord saves a model into a stream from
 * StreamWith and takes the bytes back through BytesOf. StreamFailingAfter hands out a stream that
 * runs full at a chosen byte, for a save that must fail partway.
 */
#include "document/tests/settings_records.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/storage_bin_stream.h"
#include "platform/com/error_info.h"
#include "platform/com/memory_stream.h"

namespace document_tests {
namespace {

class FailingStream final : public IStream {
public:
    explicit FailingStream(std::uint64_t budget) : m_budget(budget)
    {
        // TRUE ties the global memory to the stream, so the last release of the stream frees both.
        CreateStreamOnHGlobal(nullptr, TRUE, m_inner.ReleaseAndGetAddressOf());
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override { return m_inner->Read(buffer, count, read); }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override
    {
        // The part of a write that still fits is stored before the write fails. With a budget of
        // 10, a write of 8 succeeds and leaves 2; a next write of 4 stores 2, reports 2 and
        // returns STG_E_MEDIUMFULL.
        const auto taken = static_cast<ULONG>(std::min<std::uint64_t>(count, m_budget));
        m_budget -= taken;
        ULONG done = 0;
        m_inner->Write(buffer, taken, &done);
        if (written != nullptr) *written = done;
        return taken == count ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return m_inner->Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override { return m_inner->SetSize(size); }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return m_inner->Stat(stat, flags); }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    ~FailingStream() = default;

    // The count starts at one for the creator, so the first holder must take that reference over
    // rather than add its own.
    std::atomic<ULONG> m_references{1};
    std::uint64_t m_budget;
    ComPtr<IStream> m_inner;
};

}  // namespace

ComPtr<IStream> StreamWith(const std::string& bytes)
{
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    // Writing left the position at the end; a reader has to start at the first byte.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::string BytesOf(IStream* stream)
{
    ULARGE_INTEGER end{};
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::string bytes(end.QuadPart, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    bytes.resize(read);
    return bytes;
}

std::string ModelRecord(Tavrin::Model& model, bool setup)
{
    const ComPtr<IStream> stream = StreamWith("");
    {
        // The inner scope ends the writer before the stream is read back.
        StorageBinOStreamLite writer(stream.Get(), true);
        if (setup)
            model.SaveSetup(writer);
        else
            model.SaveState(writer);
    }
    // The first four bytes are the stream's header, not the model's record.
    return BytesOf(stream.Get()).substr(4);
}

ComPtr<IStream> StreamFailingAfter(std::uint64_t budget)
{
    ComPtr<IStream> stream;
    // Attach takes over the reference the object is born with; adding another would keep it from
    // being deleted.
    stream.Attach(new FailingStream(budget));
    return stream;
}

std::wstring ErrorInfoText()
{
    ComPtr<IErrorInfo> error;
    // GetErrorInfo also clears the thread's error object, so a second call without a new error
    // gives an empty text.
    if (GetErrorInfo(0, error.ReleaseAndGetAddressOf()) != S_OK) return L"";
    BSTR description = nullptr;
    error->GetDescription(&description);
    std::wstring text = description != nullptr ? description : L"";
    SysFreeString(description);
    return text;
}

}  // namespace document_tests
