#pragma once

// Stored records built by hand, field by field, as little-endian bytes.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace document_tests {

// A record's bytes, after the stream header 0x5515AAAA unless made bare.
class RecordBytes {
public:
    explicit RecordBytes(bool withHeader = true)
    {
        if (withHeader) Word(0x5515AAAA);
    }

    RecordBytes& Word(std::uint32_t value) { return Raw(&value, 4); }
    RecordBytes& Words(std::initializer_list<std::uint32_t> values)
    {
        for (const std::uint32_t value : values) Word(value);
        return *this;
    }
    RecordBytes& Double(double value) { return Raw(&value, 8); }
    RecordBytes& Doubles(std::initializer_list<double> values)
    {
        for (const double value : values) Double(value);
        return *this;
    }
    // A one-byte flag.
    RecordBytes& Byte(std::uint8_t value) { return Raw(&value, 1); }
    // A string record of the current form: kind 0x80000001, n, -n, n UTF-16 units with the
    // terminator.
    RecordBytes& Text(const std::wstring& text)
    {
        const auto count = static_cast<std::uint32_t>(text.size() + 1);
        Words({0x80000001, count, 0u - count});
        for (const wchar_t unit : text) m_bytes += {static_cast<char>(unit & 0xFF), static_cast<char>((unit >> 8) & 0xFF)};
        m_bytes += std::string(2, '\0');
        return *this;
    }
    // A unit with a prefix: the host's prefix index, then the base unit's text.
    RecordBytes& Unit(std::uint32_t prefixIndex, const std::wstring& base) { return Word(prefixIndex).Text(base); }
    RecordBytes& Bytes(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }

    const std::string& Get() const { return m_bytes; }

private:
    RecordBytes& Raw(const void* value, std::size_t size)
    {
        m_bytes.append(static_cast<const char*>(value), size);
        return *this;
    }

    std::string m_bytes;
};

}  // namespace document_tests
