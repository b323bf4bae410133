#pragma once

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* classId) = 0;

protected:
    ~IPersist() = default;
};
