/*
 * Helpers for stream tests that build byte sequences and look into an IStream from outside.
 * Contents are plain byte vectors, so expected data can be put together with + and compared whole.
 * None of the helpers checks a result code, so they suit only streams whose calls are expected to
 * work.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

using Bytes = std::vector<BYTE>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Little-endian 32-bit words as bytes.
inline Bytes Words(std::initializer_list<ULONG> words)
{
    Bytes bytes;
    for (ULONG word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(word >> shift));
    return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    // a is the function's own copy, so a shared constant can stand on the left.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline ULONGLONG StreamPosition(IStream* stream)
{
    // A move by zero from the current place changes nothing and reports the position.
    ULARGE_INTEGER at{};
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &at);
    return at.QuadPart;
}

inline void SeekStream(IStream* stream, LONGLONG position)
{
    LARGE_INTEGER move{};
    move.QuadPart = position;
    stream->Seek(move, STREAM_SEEK_SET, nullptr);
}

// The whole content; the stream's position is kept.
inline Bytes ContentsOf(IStream* stream)
{
    // The code under test may share this stream's position, so it is put back after the read.
    const ULONGLONG at = StreamPosition(stream);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    Bytes bytes(stat.cbSize.QuadPart);
    SeekStream(stream, 0);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    SeekStream(stream, static_cast<LONGLONG>(at));
    return bytes;
}

// A memory stream holding bytes, positioned at its start.
inline ComPtr<IStream> MemoryStreamWith(const Bytes& bytes)
{
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    // Writing left the position at the end, where a reader would find nothing.
    SeekStream(stream.Get(), 0);
    return stream;
}
