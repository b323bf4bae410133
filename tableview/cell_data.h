#pragma once

// The value of a cell while it is edited in place: a text, or an unsigned 32-bit number (a
// channel index) with its display text.

#include <cstdint>

#include "foundation/wide_string.h"

namespace TVF_Grid {

class CellData {
public:
    virtual ~CellData() = default;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual VSK::String GetText() const = 0;
};

class CellStringData : public CellData {
public:
    virtual void SetText(const VSK::String& text) = 0;
};

class CellUint32Data : public CellData {
public:
    virtual void SetValue(std::uint32_t value) = 0;
    virtual std::uint32_t GetValue() const = 0;
};

class TVF_CellStringData final : public CellStringData {
public:
    explicit TVF_CellStringData(const VSK::String& text = VSK::String()) : m_text(text) {}
    VSK::String GetText() const override { return m_text; }
    void SetText(const VSK::String& text) override { m_text = text; }

private:
    VSK::String m_text;
};

class TVF_CellUint32Data final : public CellUint32Data {
public:
    explicit TVF_CellUint32Data(std::uint32_t value = 0) { SetValue(value); }
    VSK::String GetText() const override { return m_text; }
    // The display text reads the value as a signed number: 2^31 and above show negative.
    void SetValue(std::uint32_t value) override;
    std::uint32_t GetValue() const override { return m_value; }

private:
    std::uint32_t m_value = 0;
    VSK::String m_text;
};

}  // namespace TVF_Grid
