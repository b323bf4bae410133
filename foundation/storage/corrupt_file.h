#pragma once

namespace VSK {

// Refuses a compound file whose structure cannot be what it says: XVSK with the reason and
// STG_E_DOCFILECORRUPT, what every reader of the file's structure throws.
[[noreturn]] void ThrowCorrupt(const wchar_t* reason);

} // namespace VSK
