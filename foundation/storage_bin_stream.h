#pragma once

#include "foundation/bin_stream.h"
#include "foundation/storage_stream_buf.h"

// Typed reading from an IStream; the stream header is read on construction.
class StorageBinIStreamLite : public VSK::BinIStream {
public:
    // A stream that cannot be opened leaves the reader in OpenError.
    explicit StorageBinIStreamLite(IStream* stream);
    ~StorageBinIStreamLite() override;

private:
    StorageInStreamBuf m_buffer;
};

// Typed writing into an IStream, behind the header word of version 21.
class StorageBinOStreamLite : public VSK::BinOStream {
public:
    // A stream that cannot be opened leaves the writer in OpenError.
    StorageBinOStreamLite(IStream* stream, bool forWriting);
    // Pending output is flushed; a failure there is not reported: Close it first to know.
    ~StorageBinOStreamLite() override;

    // Flushes pending output and lets the stream go; false when the flush failed or the
    // writer was closed already.
    bool Close();

    // Also empties the stream.
    void Reset() override;

private:
    StorageOutStreamBuf m_buffer;
};
