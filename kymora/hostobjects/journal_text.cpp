/*
 * Turns a registration entry into one line of text: receiver and kind first, then details that
 * depend on the kind, and the answer last.
 */
#include "kymora/hostobjects/journal_text.h"

#include "platform/com/guid_text.h"

#include <cstdio>

namespace kymora::hostobjects {
namespace {

std::wstring hex(unsigned long value)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lX", value);
    return text;
}

std::wstring answer_text(HRESULT answer)
{
    if (answer == S_OK) return L"S_OK";
    // Going through ULONG keeps a negative HRESULT from being sign-extended where unsigned long
    // has 64 bits, so E_FAIL reads 0x80004005.
    return hex(static_cast<unsigned long>(static_cast<ULONG>(answer)));
}

// Each byte becomes one wide character without decoding, so this suits ASCII text only.
std::wstring widen(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

std::wstring entry_text(const RegistrationEntry& entry)
{
    std::wstring line = widen(receiver_text(entry.receiver)) + L": " + widen(kind_text(entry.kind));
    switch (entry.kind) {
    case RegistrationKind::calculation:
    case RegistrationKind::channel_calculation:
    case RegistrationKind::document_class: {
        // A GUID in braces takes 38 characters and a terminator, which fits in 40.
        wchar_t guid[40];
        StringFromGUID2(entry.guid, guid, 40);
        line += L" \"" + entry.name + L"\" " + guid;
        break;
    }
    case RegistrationKind::view_class:
    case RegistrationKind::event_draw_class:
    case RegistrationKind::macro_command:
    case RegistrationKind::unknown:
        line += L" \"" + entry.name + L"\" id " + hex(entry.id);
        break;
    // A self-test shows only its number, in decimal and without a name.
    case RegistrationKind::self_test: line += L" " + std::to_wstring(entry.id); break;
    }
    return line + L" -> " + answer_text(entry.answer);
}

}  // namespace kymora::hostobjects
