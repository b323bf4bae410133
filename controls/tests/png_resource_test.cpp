// PNG resources as GDI+ bitmaps; also run as an AddressSanitizer build, which finds what a
// failed or a second load leaves behind.

#include "controls/gdiplus_bitmap_resource.h"
#include "controls/tests/control_test_support.h"
#include "foundation/module_instance.h"
#include "platform/win32/resource.h"

namespace {

class PngResource : public controls_test::ControlTest {};

TEST_F(PngResource, APngResourceBecomesABitmapOfItsOwn)
{
    const std::unique_ptr<Gdiplus::Bitmap> copy = LoadPngResourceCopy(6021);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 16u);
    EXPECT_EQ(copy->GetHeight(), 16u);
    EXPECT_EQ(copy->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
    // The same pixels as the resource decoded where it lies.
    TGdiPlusBitmapResource resource;
    ASSERT_TRUE(resource.Load(MAKEINTRESOURCEW(6021), L"PNG", VSK::ModuleInstance()));
    for (const POINT p : {POINT{1, 8}, POINT{8, 8}, POINT{8, 10}, POINT{15, 15}}) {
        Gdiplus::Color original;
        Gdiplus::Color copied;
        resource.GetBitmap()->GetPixel(p.x, p.y, &original);
        copy->GetPixel(p.x, p.y, &copied);
        EXPECT_EQ(copied.GetValue(), original.GetValue()) << p.x << "," << p.y;
    }
    EXPECT_EQ(LoadPngResourceCopy(5999), nullptr) << "no such PNG";
}

TEST_F(PngResource, ASecondLoadReplacesTheFirstAndAFailedOneHoldsNothing)
{
    TGdiPlusBitmapResource resource;
    ASSERT_TRUE(resource.Load(MAKEINTRESOURCEW(6020), L"PNG", VSK::ModuleInstance()));
    Gdiplus::Color done;
    resource.GetBitmap()->GetPixel(3, 8, &done);
    ASSERT_TRUE(resource.Load(MAKEINTRESOURCEW(6022), L"PNG", VSK::ModuleInstance()));
    Gdiplus::Color tip;
    resource.GetBitmap()->GetPixel(3, 8, &tip);
    EXPECT_NE(tip.GetValue(), done.GetValue()) << "the tip marker, not the done mark";
    EXPECT_FALSE(resource.Load(MAKEINTRESOURCEW(6020), L"GIF", VSK::ModuleInstance()));
    EXPECT_EQ(resource.GetBitmap(), nullptr);
    EXPECT_FALSE(resource.Load(MAKEINTRESOURCEW(201), RT_BITMAP, VSK::ModuleInstance()))
        << "a bitmap resource is no PNG";
    EXPECT_EQ(resource.GetBitmap(), nullptr);
}

}  // namespace
