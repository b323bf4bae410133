#include "platform/owl/clipboard.h"

namespace OWL {

TClipboard::TClipboard(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}

TClipboard::~TClipboard()
{
    if (m_open) CloseClipboard();
}

HANDLE TClipboard::SetClipboardData(UINT format, HANDLE data) const
{
    return m_open ? ::SetClipboardData(format, data) : nullptr;
}

HANDLE TClipboard::GetClipboardData(UINT format) const
{
    return m_open ? ::GetClipboardData(format) : nullptr;
}

bool TClipboard::IsClipboardFormatAvailable(UINT format)
{
    return ::IsClipboardFormatAvailable(format) != FALSE;
}

}  // namespace OWL
