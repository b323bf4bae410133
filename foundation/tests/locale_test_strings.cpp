// The host application's regional-settings warnings, as the test program's own texts.
#include <iterator>

#include "platform/win32/module.h"

namespace {

// %1 and %2 are filled in when a warning is built. The codes bring their own leading blank, so
// none stands before %2.
const standin::StringTableEntry Entries[] = {
    {20007, L"KYMORA Regional Settings"},
    {20008, L"Settings unreadable"},
    {20009, L"Decimal is date separator"},
    {20010, L"Decimal is list separator"},
    {20011, L"Decimal \"%1\" codes:%2"},
    {20012, L"Runtime 1"},
    {20013, L"Runtime 2"},
    {20014, L"Runtime 3"},
    {20015, L"Runtime 4"},
    {20016, L"Runtime 5"},
    {20017, L"Runtime 6"},
    {20018, L"Runtime other: %1"},
};

// Registers the table during static initialisation; the returned true merely gives the variable a
// value.
const bool registered = [] {
    standin::register_string_table(nullptr, Entries, std::size(Entries));
    return true;
}();

} // namespace
