#pragma once

// The GDI+ the module draws with: start-up, bitmaps from a PNG stream, a bitmap resource or
// memory, graphics on a DC or a bitmap, size and format queries, drawing an image through a
// colour matrix and a remap table, solid ARGB fills of rectangles, and an HBITMAP from a bitmap. The flat API, and our thin
// Gdiplus::Image, Gdiplus::Bitmap, Gdiplus::Graphics and Gdiplus::ImageAttributes over it.
// Every call before GdiplusStartup answers GdiplusNotInitialized.

#include "platform/com/stream.h"
#include "platform/platform_api.h"
#include "platform/win32/gdi.h"

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1 };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0 };

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Rows are the input's R, G, B, A and 1; columns the output's R, G, B, A (and an unused fifth).
struct ColorMatrix {
    REAL m[5][5];
};

class Color {
public:
    Color() = default;
    Color(ARGB argb) : Argb(argb) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b)
        : Argb((static_cast<ARGB>(a) << 24) | (r << 16) | (g << 8) | b)
    {
    }
    ARGB GetValue() const { return Argb; }
    ARGB Argb = 0xFF000000;
};

struct ColorMap {
    Color oldColor;
    Color newColor;
};

struct Rect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

struct GpImage;
struct GpGraphics;
struct GpImageAttributes;
struct GpBrush;
using GpBitmap = GpImage;
using GpSolidFill = GpBrush;

}  // namespace Gdiplus

PLATFORM_API Gdiplus::Status GdiplusStartup(ULONG_PTR* token,
                                            const Gdiplus::GdiplusStartupInput* input,
                                            void* output);
PLATFORM_API void GdiplusShutdown(ULONG_PTR token);
// A PNG read whole from the stream.
PLATFORM_API Gdiplus::Status GdipCreateBitmapFromStream(IStream* stream,
                                                        Gdiplus::GpBitmap** bitmap);
// An RT_BITMAP resource of the module.
PLATFORM_API Gdiplus::Status GdipCreateBitmapFromResource(HINSTANCE instance, LPCWSTR name,
                                                          Gdiplus::GpBitmap** bitmap);
// 32-bit ARGB or PARGB pixels (copied), or a new transparent bitmap when scan0 is null.
PLATFORM_API Gdiplus::Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride,
                                                       Gdiplus::PixelFormat format, BYTE* scan0,
                                                       Gdiplus::GpBitmap** bitmap);
PLATFORM_API Gdiplus::Status GdipDisposeImage(Gdiplus::GpImage* image);
PLATFORM_API Gdiplus::Status GdipGetImageWidth(Gdiplus::GpImage* image, UINT* width);
PLATFORM_API Gdiplus::Status GdipGetImageHeight(Gdiplus::GpImage* image, UINT* height);
PLATFORM_API Gdiplus::Status GdipGetImagePixelFormat(Gdiplus::GpImage* image,
                                                     Gdiplus::PixelFormat* format);
PLATFORM_API Gdiplus::Status GdipBitmapGetPixel(Gdiplus::GpBitmap* bitmap, INT x, INT y,
                                                Gdiplus::ARGB* color);
PLATFORM_API Gdiplus::Status GdipCreateFromHDC(HDC dc, Gdiplus::GpGraphics** graphics);
PLATFORM_API Gdiplus::Status GdipGetImageGraphicsContext(Gdiplus::GpImage* image,
                                                         Gdiplus::GpGraphics** graphics);
PLATFORM_API Gdiplus::Status GdipDeleteGraphics(Gdiplus::GpGraphics* graphics);
PLATFORM_API Gdiplus::Status GdipDrawImageRectI(Gdiplus::GpGraphics* graphics,
                                                Gdiplus::GpImage* image, INT x, INT y, INT width,
                                                INT height);
// Pixels only (UnitPixel); no abort callback.
PLATFORM_API Gdiplus::Status GdipDrawImageRectRectI(
    Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, INT x, INT y, INT width, INT height,
    INT sourceX, INT sourceY, INT sourceWidth, INT sourceHeight, Gdiplus::Unit unit,
    const Gdiplus::GpImageAttributes* attributes, void* abort, void* abortData);
PLATFORM_API Gdiplus::Status GdipCreateImageAttributes(Gdiplus::GpImageAttributes** attributes);
PLATFORM_API Gdiplus::Status GdipDisposeImageAttributes(Gdiplus::GpImageAttributes* attributes);
PLATFORM_API Gdiplus::Status GdipSetImageAttributesColorMatrix(
    Gdiplus::GpImageAttributes* attributes, Gdiplus::ColorAdjustType type, BOOL enable,
    const Gdiplus::ColorMatrix* matrix, const Gdiplus::ColorMatrix* grey,
    Gdiplus::ColorMatrixFlags flags);
PLATFORM_API Gdiplus::Status GdipSetImageAttributesRemapTable(
    Gdiplus::GpImageAttributes* attributes, Gdiplus::ColorAdjustType type, BOOL enable, UINT count,
    const Gdiplus::ColorMap* map);
// A brush of one colour, alpha included, composited over what lies beneath.
PLATFORM_API Gdiplus::Status GdipCreateSolidFill(Gdiplus::ARGB color, Gdiplus::GpSolidFill** brush);
PLATFORM_API Gdiplus::Status GdipDeleteBrush(Gdiplus::GpBrush* brush);
PLATFORM_API Gdiplus::Status GdipFillRectangleI(Gdiplus::GpGraphics* graphics,
                                                Gdiplus::GpBrush* brush, INT x, INT y, INT width,
                                                INT height);
// A 32-bit premultiplied bitmap of the image over the background colour.
PLATFORM_API Gdiplus::Status GdipCreateHBITMAPFromBitmap(Gdiplus::GpBitmap* bitmap, HBITMAP* result,
                                                         Gdiplus::ARGB background);

namespace Gdiplus {

class Image {
public:
    virtual ~Image()
    {
        if (m_native != nullptr) GdipDisposeImage(m_native);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT GetWidth() const
    {
        UINT width = 0;
        m_last = GdipGetImageWidth(m_native, &width);
        return width;
    }
    UINT GetHeight() const
    {
        UINT height = 0;
        m_last = GdipGetImageHeight(m_native, &height);
        return height;
    }
    PixelFormat GetPixelFormat() const
    {
        PixelFormat format = 0;
        m_last = GdipGetImagePixelFormat(m_native, &format);
        return format;
    }
    Status GetLastStatus() const { return m_last; }
    GpImage* Native() const { return m_native; }

protected:
    Image() = default;
    GpImage* m_native = nullptr;
    mutable Status m_last = Ok;
};

class Bitmap : public Image {
public:
    explicit Bitmap(IStream* stream) { m_last = GdipCreateBitmapFromStream(stream, &m_native); }
    Bitmap(HINSTANCE instance, LPCWSTR name)
    {
        m_last = GdipCreateBitmapFromResource(instance, name, &m_native);
    }
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB)
    {
        m_last = GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &m_native);
    }
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0)
    {
        m_last = GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &m_native);
    }
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const
    {
        return m_last = GdipCreateHBITMAPFromBitmap(m_native, bitmap, background.GetValue());
    }
    Status GetPixel(INT x, INT y, Color* color) const
    {
        ARGB value = 0;
        m_last = GdipBitmapGetPixel(m_native, x, y, &value);
        if (color != nullptr) *color = Color(value);
        return m_last;
    }
};

class ImageAttributes {
public:
    ImageAttributes() { m_last = GdipCreateImageAttributes(&m_native); }
    ~ImageAttributes() { GdipDisposeImageAttributes(m_native); }
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;

    Status SetColorMatrix(const ColorMatrix* matrix,
                          ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return m_last =
                   GdipSetImageAttributesColorMatrix(m_native, type, TRUE, matrix, nullptr, flags);
    }
    Status SetRemapTable(UINT count, const ColorMap* map,
                         ColorAdjustType type = ColorAdjustTypeDefault)
    {
        return m_last = GdipSetImageAttributesRemapTable(m_native, type, TRUE, count, map);
    }
    GpImageAttributes* Native() const { return m_native; }

private:
    GpImageAttributes* m_native = nullptr;
    Status m_last = Ok;
};

class SolidBrush {
public:
    explicit SolidBrush(const Color& color)
    {
        m_last = GdipCreateSolidFill(color.GetValue(), &m_native);
    }
    ~SolidBrush() { GdipDeleteBrush(m_native); }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    GpBrush* Native() const { return m_native; }
    Status GetLastStatus() const { return m_last; }

private:
    GpSolidFill* m_native = nullptr;
    Status m_last = Ok;
};

class Graphics {
public:
    explicit Graphics(HDC dc) { m_last = GdipCreateFromHDC(dc, &m_native); }
    explicit Graphics(Image* image)
    {
        m_last = GdipGetImageGraphicsContext(image->Native(), &m_native);
    }
    ~Graphics() { GdipDeleteGraphics(m_native); }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status DrawImage(Image* image, INT x, INT y, INT width, INT height)
    {
        return m_last = GdipDrawImageRectI(m_native, image->Native(), x, y, width, height);
    }
    Status DrawImage(Image* image, const Rect& destination, INT sourceX, INT sourceY,
                     INT sourceWidth, INT sourceHeight, Unit unit,
                     const ImageAttributes* attributes = nullptr)
    {
        return m_last = GdipDrawImageRectRectI(
                   m_native, image->Native(), destination.X, destination.Y, destination.Width,
                   destination.Height, sourceX, sourceY, sourceWidth, sourceHeight, unit,
                   attributes != nullptr ? attributes->Native() : nullptr, nullptr, nullptr);
    }
    Status FillRectangle(const SolidBrush* brush, INT x, INT y, INT width, INT height)
    {
        return m_last = GdipFillRectangleI(m_native, brush != nullptr ? brush->Native() : nullptr,
                                           x, y, width, height);
    }
    Status GetLastStatus() const { return m_last; }

private:
    GpGraphics* m_native = nullptr;
    Status m_last = Ok;
};

}  // namespace Gdiplus
