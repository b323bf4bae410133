#include "platform/win32/dialog_template.h"

#include <cstring>

namespace win32_detail {
namespace {

// Reads the template's little-endian units, never past its end.
class Reader {
public:
    Reader(const BYTE* start, std::size_t size) : m_start(start), m_size(size) {}

    bool ok() const { return m_ok; }

    template <class T>
    T read()
    {
        T value{};
        if (m_position + sizeof value > m_size) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_start + m_position, sizeof value);
        m_position += sizeof value;
        return value;
    }

    std::wstring text()
    {
        std::wstring result;
        for (WORD unit = read<WORD>(); m_ok && unit != 0; unit = read<WORD>())
            result.push_back(static_cast<wchar_t>(unit));
        return result;
    }

    // A text, or 0xFFFF and a number (answered in `number`, with an empty text).
    std::wstring text_or_number(WORD& number)
    {
        number = 0;
        const std::size_t start = m_position;
        const WORD first = read<WORD>();
        if (!m_ok || first == 0) return {};
        if (first == 0xFFFF) {
            number = read<WORD>();
            return {};
        }
        m_position = start;
        return text();
    }

    void align(std::size_t boundary)
    {
        m_position = (m_position + boundary - 1) / boundary * boundary;
    }

    std::vector<BYTE> bytes(std::size_t count)
    {
        if (m_position + count > m_size) {
            m_ok = false;
            return {};
        }
        std::vector<BYTE> result(m_start + m_position, m_start + m_position + count);
        m_position += count;
        return result;
    }

private:
    const BYTE* m_start;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_ok = true;
};

const wchar_t* predefined_class(WORD atom)
{
    switch (atom) {
    case 0x0080: return L"Button";
    case 0x0081: return L"Edit";
    case 0x0082: return L"Static";
    case 0x0083: return L"ListBox";
    case 0x0084: return L"ScrollBar";
    case 0x0085: return L"ComboBox";
    default: return nullptr;
    }
}

RECT units(short x, short y, short cx, short cy) { return {x, y, x + cx, y + cy}; }

}  // namespace

bool read_dialog_template(const DLGTEMPLATE* dialog, std::size_t size, DialogTemplate& read)
{
    if (dialog == nullptr) return false;
    Reader in(reinterpret_cast<const BYTE*>(dialog), size);
    read.style = in.read<DWORD>();
    read.ex_style = in.read<DWORD>();
    const WORD count = in.read<WORD>();
    const auto x = in.read<short>();
    const auto y = in.read<short>();
    const auto cx = in.read<short>();
    const auto cy = in.read<short>();
    read.units = units(x, y, cx, cy);
    WORD number = 0;
    const std::wstring menu = in.text_or_number(number);
    if (!menu.empty() || number != 0) return false;
    read.class_name = in.text_or_number(number);
    if (number != 0) return false;
    read.title = in.text();
    if ((read.style & DS_SETFONT) != 0) {
        read.points = in.read<WORD>();
        read.face = in.text();
    }
    for (WORD i = 0; i < count && in.ok(); ++i) {
        in.align(4);
        DialogItem item;
        item.style = in.read<DWORD>();
        item.ex_style = in.read<DWORD>();
        const auto ix = in.read<short>();
        const auto iy = in.read<short>();
        const auto icx = in.read<short>();
        const auto icy = in.read<short>();
        item.units = units(ix, iy, icx, icy);
        item.id = in.read<WORD>();
        WORD atom = 0;
        item.class_name = in.text_or_number(atom);
        if (atom != 0) {
            const wchar_t* name = predefined_class(atom);
            if (name == nullptr) return false;
            item.class_name = name;
        }
        WORD ordinal = 0;
        item.text = in.text_or_number(ordinal);
        // The creation data's size counts its own word.
        const WORD extra = in.read<WORD>();
        if (extra > sizeof(WORD)) item.creation_data = in.bytes(extra - sizeof(WORD));
        read.items.push_back(std::move(item));
    }
    return in.ok();
}

}  // namespace win32_detail
