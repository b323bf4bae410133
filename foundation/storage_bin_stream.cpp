#include "foundation/storage_bin_stream.h"

namespace {

constexpr BYTE StorageVersion = 21;

} // namespace

StorageBinIStreamLite::StorageBinIStreamLite(IStream* stream) : VSK::BinIStream(&m_buffer)
{
    if (m_buffer.Open(stream, false) == nullptr)
        SetError(OpenError);
    else
        ReadHeader();
}

StorageBinIStreamLite::~StorageBinIStreamLite() { m_buffer.Close(); }

StorageBinOStreamLite::StorageBinOStreamLite(IStream* stream, bool forWriting)
    : VSK::BinOStream(&m_buffer)
{
    if (m_buffer.Open(stream, forWriting) == nullptr)
        SetError(OpenError);
    else
        WriteHeader(StorageVersion);
}

StorageBinOStreamLite::~StorageBinOStreamLite() { m_buffer.Close(); }

bool StorageBinOStreamLite::Close() { return m_buffer.Close() != nullptr; }

void StorageBinOStreamLite::Reset()
{
    // Output still in the buffer goes out first, or a later flush would write it back into
    // the emptied stream.
    if (ErrorState() == NoError &&
        (m_buffer.pubsync() == -1 || m_buffer.pubseekpos(0, std::ios_base::out) < 0 ||
         FAILED(m_buffer.Stream()->SetSize(ULARGE_INTEGER{}))))
        SetError(TransferError);
    ReleaseAttached();
}
