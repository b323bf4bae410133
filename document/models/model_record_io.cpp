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

}  // namespace Tavrin
