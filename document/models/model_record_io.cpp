#include "document/models/model_record_io.h"

#include "foundation/xvsk.h"

namespace Tavrin {

void RecordReader::Read(bool& value)
{
    BYTE byte = 0;
    m_stream.ReadByte(&byte);
    value = byte != 0;
}

void RecordReader::Read(std::int32_t& value)
{
    LONG read = 0;
    m_stream.ReadLong(&read);
    value = read;
}

void RecordReader::Read(std::uint32_t& value)
{
    ULONG read = 0;
    m_stream.ReadULong(&read);
    value = read;
}

void RecordReader::Read(double& value) { m_stream.ReadDouble(&value); }

void RecordReader::Read(VSK::String& value)
{
    if (!Good()) return;
    IVSKString* text = nullptr;
    try {
        m_stream.ReadString(&text);
    } catch (const XVSK&) {
        m_stream.MarkTransferFailed();
        return;
    }
    value.AttachInterface(text);
}

void RecordReader::Read(VSK::PrefixedUnit& value)
{
    std::uint32_t prefixIndex = 0;
    Read(prefixIndex);
    VSK::String baseUnit;
    Read(baseUnit);
    value = VSK::PrefixedUnit(baseUnit.CStr(), static_cast<int>(prefixIndex));
}

void RecordReader::Read(std::vector<double>& values)
{
    const std::uint32_t count = Count(sizeof(double));
    values.clear();
    for (std::uint32_t i = 0; i < count && Good(); ++i) {
        double value = 0.0;
        Read(value);
        if (Good()) values.push_back(value);
    }
}

void RecordReader::Read(IdSet& ids)
{
    const std::uint32_t count = Count(sizeof(std::int32_t));
    ids.clear();
    for (std::uint32_t i = 0; i < count && Good(); ++i) {
        std::int32_t id = 0;
        Read(id);
        if (Good()) ids.insert(id);
    }
}

void RecordReader::Read(DoubleGrid& grid)
{
    Read(grid.rows);
    Read(grid.columns);
    grid.values.clear();
    // In 64 bits: the product of two 32-bit counts never wraps to a small or negative one.
    const std::uint64_t cells = std::uint64_t{grid.rows} * grid.columns;
    if (!m_stream.Holds(cells, sizeof(double))) return;
    for (std::uint64_t i = 0; i < cells && Good(); ++i) {
        double value = 0.0;
        Read(value);
        if (Good()) grid.values.push_back(value);
    }
}

std::uint32_t RecordReader::Count(std::uint64_t bytesEach)
{
    std::uint32_t count = 0;
    Read(count);
    return m_stream.Holds(count, bytesEach) ? count : 0;
}

std::optional<std::wstring> CountBeyondBytesLeft(VSK::BinIStream& stream, std::uint64_t count, std::uint64_t bytesEach)
{
    const std::uint64_t left = stream.BytesLeft();
    if (bytesEach == 0 || count <= left / bytesEach) return std::nullopt;
    return L"more than the " + std::to_wstring(left) + L" bytes left of the stream can hold";
}

void RecordWriter::Write(bool value) { m_stream.WriteByte(value ? 1 : 0); }

void RecordWriter::Write(std::int32_t value) { m_stream.WriteULong(static_cast<ULONG>(value)); }

void RecordWriter::Write(std::uint32_t value) { m_stream.WriteULong(value); }

void RecordWriter::Write(double value) { m_stream.WriteDouble(value); }

void RecordWriter::Write(const VSK::String& value)
{
    IVSKString* text = value.GetInterface();
    m_stream.WriteString(text);
    text->Release();
}

void RecordWriter::Write(const VSK::PrefixedUnit& value)
{
    Write(static_cast<std::uint32_t>(value.GetPrefixIndex()));
    Write(VSK::String(value.GetBaseUnit()));
}

void RecordWriter::Write(const std::vector<double>& values)
{
    Write(static_cast<std::uint32_t>(values.size()));
    for (const double value : values) Write(value);
}

void RecordWriter::Write(const IdSet& ids)
{
    Write(static_cast<std::uint32_t>(ids.size()));
    for (const std::int32_t id : ids) Write(id);
}

void RecordWriter::Write(const DoubleGrid& grid)
{
    Write(grid.rows);
    Write(grid.columns);
    for (const double value : grid.values) Write(value);
}

}  // namespace Tavrin
