/*
 * Gives structure errors one exception type and code, differing only in text.
 */
#include "foundation/storage/corrupt_file.h"

#include "foundation/xvsk.h"

namespace VSK {

void ThrowCorrupt(const wchar_t* reason)
{
    throw XVSK(String(reason), STG_E_DOCFILECORRUPT);
}

} // namespace VSK
