#pragma once

#include <streambuf>

#include "platform/com/stream.h"

// Byte stream buffers over an IStream through one 1,024-byte area that reading and writing
// share. The position is the IStream's own: while writing, where the area starts; while
// reading, the end of the bytes taken into the area.
class StorageStreamBuf : public std::basic_streambuf<char> {
public:
    static constexpr int ReadMode = 1;
    static constexpr int WriteMode = 2;
    static constexpr int AreaSize = 1024;

    StorageStreamBuf() { ResetArea(); }
    StorageStreamBuf(const StorageStreamBuf&) = delete;
    StorageStreamBuf& operator=(const StorageStreamBuf&) = delete;
    ~StorageStreamBuf() override;

    // Null when already open or when the stream cannot tell its mode or position. The mode
    // comes from the stream's access bits; forWriting adds writing.
    StorageStreamBuf* Open(IStream* stream, bool forWriting);
    // Flushes pending output and lets the stream go; null when the flush failed or the
    // buffer was not open.
    StorageStreamBuf* Close();
    bool IsOpen() const { return m_open; }
    IStream* Stream() const { return m_stream; }

protected:
    int sync() override;
    int_type underflow() override;
    int_type overflow(int_type c) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

    char* Area() { return m_area; }
    LONGLONG Position() const { return m_position; }
    // Raises the high-water mark to the put offset, so that a put pointer moved back does not
    // forget what lies beyond it; answers the mark.
    std::ptrdiff_t KeepWritten();

private:
    void ResetArea();

    IStream* m_stream = nullptr;
    int m_mode = 0;
    bool m_open = false;
    LONGLONG m_position = 0;
    std::ptrdiff_t m_highWater = 0;
    char m_area[AreaSize];
};

// Seeks inside the bytes read so far move only the get pointer.
class StorageInStreamBuf : public StorageStreamBuf {
protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

// Seeks inside the bytes written since the last flush move only the put pointer, so that a
// value already written can be overwritten in place.
class StorageOutStreamBuf : public StorageStreamBuf {
protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir way,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};
