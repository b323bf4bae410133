/*
 * Checks that GDI+ calls and wrapper classes decode, draw and convert tiny images to exact pixel
 * values, and that the theme and DPI libraries resolve by name. The fixture brackets each of its
 * tests with startup and shutdown, while the plain tests start GDI+ themselves or do without it.
 * Source images come from PNG or bitmap resources, from an array in memory or from a blank bitmap.
 * Results are read back as single pixels, through an HBITMAP or from a canvas.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/memory_stream.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/module.h"
#include "platform/win32/resource.h"
#include "platform/win32/shcore.h"
#include "platform/win32/tests/gdi_test_support.h"
#include "platform/win32/uxtheme.h"

namespace {

using namespace Gdiplus;

// Wrapper objects that a test declares as locals are destroyed before TearDown runs. That order
// matters, because a disposal after shutdown is refused with GdiplusNotInitialized.
class GdiPlus : public testing::Test {
protected:
    void SetUp() override
    {
        const GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(token); }

    // The PNG resource through a movable block and a stream on it, as the module loads PNGs.
    GpBitmap* png(WORD id)
    {
        const HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"PNG");
        const DWORD size = SizeofResource(nullptr, resource);
        // A movable block yields a handle, not an address, so it has to be locked for the copy and
        // unlocked afterwards. CreateStreamOnHGlobal requires a movable block.
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), LockResource(LoadResource(nullptr, resource)), size);
        GlobalUnlock(block);
        IStream* stream = nullptr;
        // TRUE hands the block to the stream, whose final release frees it. That is why there is
        // no GlobalFree here.
        EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
        GpBitmap* bitmap = nullptr;
        // An ASSERT cannot be used in a function that returns a value. After a failed decode the
        // test goes on to the return, so callers may get null; on success they own the bitmap and
        // must dispose of it.
        EXPECT_EQ(GdipCreateBitmapFromStream(stream, &bitmap), Ok);
        stream->Release();
        return bitmap;
    }

    // Starts at 0 because googletest still runs TearDown when the assertion in SetUp fails.
    ULONG_PTR token = 0;
};

TEST(GdiPlusStartup, EveryCallAnswersNotInitializedOutsideStartupAndShutdown)
{
    GpBitmap* bitmap = nullptr;
    // With no pixel memory passed in, the stride can be 0 and GDI+ allocates the pixels itself.
    EXPECT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap),
              GdiplusNotInitialized);
    EXPECT_EQ(bitmap, nullptr);

    // Objects made while it runs are refused, not touched, once it is shut down.
    const GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    // Shut down on purpose while the bitmap, graphics and attributes are still alive.
    GdiplusShutdown(token);

    UINT width = 0;
    ARGB pixel = 0;
    HBITMAP made = nullptr;
    // The initialisers run in order, so the reading and drawing calls are tried before the three
    // disposals.
    const Status answers[] = {
        GdipGetImageWidth(bitmap, &width),
        GdipBitmapGetPixel(bitmap, 0, 0, &pixel),
        GdipDrawImageRectI(graphics, bitmap, 0, 0, 2, 2),
        GdipCreateHBITMAPFromBitmap(bitmap, &made, 0),
        GdipSetImageAttributesRemapTable(attributes, ColorAdjustTypeDefault, FALSE, 0, nullptr),
        GdipDisposeImageAttributes(attributes),
        GdipDeleteGraphics(graphics),
        GdipDisposeImage(bitmap),
    };
    for (const Status answer : answers) EXPECT_EQ(answer, GdiplusNotInitialized);
    // A refused call leaves its output argument alone, so the width keeps its initial 0.
    EXPECT_EQ(width, 0u);

    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    // The same pointers are accepted again after a second startup, which shows that the refused
    // disposals freed nothing. The graphics goes before the bitmap it draws on.
    EXPECT_EQ(GdipDisposeImageAttributes(attributes), Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
    GdiplusShutdown(token);
}

TEST_F(GdiPlus, APngStreamKeepsItsSizeFormatAndAlpha)
{
    GpBitmap* bitmap = png(6020);
    ASSERT_NE(bitmap, nullptr);
    UINT width = 0, height = 0;
    PixelFormat format = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    GdipGetImagePixelFormat(bitmap, &format);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(format, PixelFormat32bppARGB);
    ARGB pixel = 0;
    ASSERT_EQ(GdipBitmapGetPixel(bitmap, 1, 0, &pixel), Ok);
    EXPECT_EQ(pixel, 0x8000FF00u) << "half-transparent green";
    GdipBitmapGetPixel(bitmap, 2, 0, &pixel);
    // Only the alpha byte is compared, so the colour stored under a fully transparent pixel is
    // left open.
    EXPECT_EQ(pixel >> 24, 0u);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiPlus, APremultipliedCopyDrawnThroughAGraphicsOnIt)
{
    GpBitmap* source = png(6020);
    Bitmap copy(3, 2, PixelFormat32bppPARGB);
    ASSERT_EQ(copy.GetLastStatus(), Ok);
    EXPECT_EQ(copy.GetPixelFormat(), PixelFormat32bppPARGB);
    GpGraphics* graphics = nullptr;
    // The graphics draws straight into the pixels of the copy. It is deleted before they are read
    // back.
    ASSERT_EQ(GdipGetImageGraphicsContext(copy.Native(), &graphics), Ok);
    ASSERT_EQ(GdipDrawImageRectI(graphics, source, 0, 0, 3, 2), Ok);
    GdipDeleteGraphics(graphics);
    Color color;
    copy.GetPixel(0, 0, &color);
    EXPECT_EQ(color.GetValue(), 0xFFFF0000u);
    copy.GetPixel(1, 1, &color);
    EXPECT_EQ(color.GetValue(), 0xFF000000u);
    HBITMAP hbitmap = nullptr;
    // The colour passed here is the background that transparent pixels are blended over. The
    // returned HBITMAP belongs to the test, hence the DeleteObject below.
    ASSERT_EQ(copy.GetHBITMAP(Color(0xFFFFFFFF), &hbitmap), Ok);
    const standin::Image image = standin::bitmap_image(hbitmap);
    EXPECT_EQ(image.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.at(2, 0), 0xFFFFFFFFu) << "the transparent pixel over the white background";
    DeleteObject(hbitmap);
    GdipDisposeImage(source);
}

TEST_F(GdiPlus, TheDisabledColourMatrixAndTheGreyRemap)
{
    // Red, and light grey that the remap turns transparent.
    uint32_t pixels[2] = {0xFFFF0000u, 0xFFC0C0C0u};
    // The stride of 8 is two pixels of four bytes. The bitmap works on the array in place, so the
    // array must outlive it; being declared first, it does.
    Bitmap source(2, 1, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels));
    const REAL a = 0.222883f, c = 0.246265f;
    // Rows are the inputs red, green, blue, alpha and a constant 1; columns are the outputs. Three
    // equal rows make a grey that depends on the sum of the channels, and the last row lifts it by
    // 0.4.
    const ColorMatrix disabled{{{a, a, c, 0, 0},
                                {a, a, c, 0, 0},
                                {a, a, c, 0, 0},
                                {0, 0, 0, 1, 0},
                                {0.4f, 0.4f, 0.4f, 0, 1}}};
    const ColorMap remap{Color(0xFFC0C0C0), Color(0x00000000)};
    ImageAttributes attributes;
    attributes.SetColorMatrix(&disabled);
    // The remap has to compare the source colour before the matrix changes it. Through the matrix
    // 0xC0 would become about 0.753 * 0.669 + 0.4 = 0.90, which no longer matches the map entry.
    attributes.SetRemapTable(1, &remap);
    test_support::Canvas canvas(2, 1);
    Graphics graphics(canvas.dc());
    ASSERT_EQ(graphics.DrawImage(&source, Rect{0, 0, 2, 1}, 0, 0, 2, 1, UnitPixel, &attributes),
              Ok);
    // Red (1, 0, 0): R = G = a + 0.4, B = c + 0.4, in bytes rounded.
    EXPECT_EQ(canvas.at(0, 0), RGB(159, 159, 165));
    EXPECT_EQ(canvas.at(1, 0), RGB(255, 255, 255)) << "the remapped grey left the white canvas";
    EXPECT_EQ(graphics.DrawImage(&source, Rect{0, 0, 2, 1}, 0, 0, 2, 1, UnitWorld, nullptr),
              NotImplemented);
}

TEST_F(GdiPlus, ABitmapResource)
{
    Bitmap bitmap(nullptr, MAKEINTRESOURCEW(126));
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(bitmap.GetWidth(), 2u);
    Color color;
    bitmap.GetPixel(1, 0, &color);
    // The alpha byte reads as 0xFF, so a bitmap resource comes out opaque.
    EXPECT_EQ(color.GetValue(), 0xFF0000FFu);
}

TEST(ThemeAndDpiLibraries, AreFoundByNameWithVisualStylesOff)
{
    const HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
    ASSERT_NE(uxtheme, nullptr);
    const auto themed =
        reinterpret_cast<IsAppThemedFunction>(GetProcAddress(uxtheme, "IsAppThemed"));
    const auto open =
        reinterpret_cast<OpenThemeDataFunction>(GetProcAddress(uxtheme, "OpenThemeData"));
    const auto begin = reinterpret_cast<BeginBufferedAnimationFunction>(
        GetProcAddress(uxtheme, "BeginBufferedAnimation"));
    const auto render = reinterpret_cast<BufferedPaintRenderAnimationFunction>(
        GetProcAddress(uxtheme, "BufferedPaintRenderAnimation"));
    ASSERT_TRUE(themed && open && begin && render);
    EXPECT_FALSE(themed());
    EXPECT_EQ(open(nullptr, L"BUTTON"), nullptr);
    // Both start as non-null so that the check below can tell a handle that was reset from one
    // that was never written.
    HDC from = reinterpret_cast<HDC>(1), to = reinterpret_cast<HDC>(1);
    EXPECT_EQ(begin(nullptr, nullptr, nullptr, BPBF_COMPATIBLEBITMAP, nullptr, nullptr, &from, &to),
              nullptr);
    EXPECT_EQ(from, nullptr);
    EXPECT_FALSE(render(nullptr, nullptr));
    // Lookup is per library: this name is found in shcore.dll below but not here.
    EXPECT_EQ(GetProcAddress(uxtheme, "GetDpiForMonitor"), nullptr);
    FreeLibrary(uxtheme);

    const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    ASSERT_NE(shcore, nullptr);
    const auto dpi =
        reinterpret_cast<GetDpiForMonitorFunction>(GetProcAddress(shcore, "GetDpiForMonitor"));
    ASSERT_NE(dpi, nullptr);
    UINT x = 0, y = 0;
    standin::set_monitor_dpi(120);
    EXPECT_EQ(dpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI, &x, &y),
              0);
    EXPECT_EQ(y, 120u);
    // The preset DPI outlives the call, so 96 is put back before the test ends.
    standin::set_monitor_dpi(96);
    // A null monitor is rejected with E_INVALIDARG.
    EXPECT_EQ(dpi(nullptr, MDT_EFFECTIVE_DPI, &x, &y), static_cast<HRESULT>(0x80070057));
    FreeLibrary(shcore);
}

}  // namespace
