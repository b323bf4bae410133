#pragma once

// Enhanced metafiles held in memory: what a metafile DC draws is recorded, and played into any
// DC stretched from its frame (0.01 mm) to the rectangle given. Metafiles are not written to or
// read from files here: a file name fails (ERROR_NOT_SUPPORTED).

#include "platform/platform_api.h"
#include "platform/win32/gdi.h"

struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;

struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECT rclBounds;  // device pixels of the reference device
    RECT rclFrame;   // 0.01 mm
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;
    SIZE szlMillimeters;
};

constexpr DWORD EMR_HEADER = 1;
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

// The reference DC gives the resolution (null: the screen); a null frame is the bounds of what
// is drawn, taken when the metafile is closed.
PLATFORM_API HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame,
                                    LPCWSTR description);
PLATFORM_API HENHMETAFILE CloseEnhMetaFile(HDC dc);
PLATFORM_API BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
PLATFORM_API BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
PLATFORM_API HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE metafile, LPCWSTR file);
PLATFORM_API UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
