#include "tableview/snap_gadget_window.h"

#include <cstring>

#include "foundation/linking_utils.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/resource.h"

namespace TVF_Grid {

std::unique_ptr<Gdiplus::Bitmap> LoadPngResourceCopy(HINSTANCE module, int id)
{
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (found == nullptr) return nullptr;
    const void* bytes = LockResource(LoadResource(module, found));
    const DWORD size = SizeofResource(module, found);
    if (bytes == nullptr || size == 0) return nullptr;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr) return nullptr;
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    Gdiplus::Bitmap loaded(stream);
    stream->Release();
    if (loaded.GetLastStatus() != Gdiplus::Ok) return nullptr;
    const INT width = static_cast<INT>(loaded.GetWidth());
    const INT height = static_cast<INT>(loaded.GetHeight());
    auto copy = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(copy.get());
    graphics.DrawImage(&loaded, 0, 0, width, height);
    return copy;
}

// The button -------------------------------------------------------------------------------------

ImageToggleGadget::ImageToggleGadget(int command, int glyph)
    : OWL::TButtonGadget(glyph, command, NonExclusive, true)
{
}

void ImageToggleGadget::GetDesiredSize(SIZE& size)
{
    OWL::TGadget::GetDesiredSize(size);
    if (m_image != nullptr) {
        size.cx += static_cast<LONG>(m_image->GetWidth());
        size.cy += static_cast<LONG>(m_image->GetHeight());
    }
}

void ImageToggleGadget::PaintFace(OWL::TDC& dc, const RECT& rect)
{
    if (m_image == nullptr) return;
    const INT width = static_cast<INT>(m_image->GetWidth());
    const INT height = static_cast<INT>(m_image->GetHeight());
    const int shift = State == Down ? 1 : 0;
    Gdiplus::Graphics graphics(dc.GetHDC());
    graphics.DrawImage(m_image, (rect.left + rect.right - width) / 2 + shift,
                       (rect.top + rect.bottom - height) / 2 + shift, width, height);
}

// The strip --------------------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE1(SnapGadgetWindowBase, OWL::TGadgetWindow)
EV_WM_ERASEBKGND,
EV_COMMAND_ENABLE(1006, CeFollowLatest),
END_RESPONSE_TABLE;
// clang-format on

SnapGadgetWindowBase::SnapGadgetWindowBase(OWL::TWindow* parent)
    : OWL::TGadgetWindow(parent, Horizontal, new OWL::TGadgetWindowFont())
{
    Gdiplus::GdiplusStartupInput input;
    GdiplusStartup(&m_gdiplus, &input, nullptr);
}

SnapGadgetWindowBase::~SnapGadgetWindowBase()
{
    if (m_button != nullptr) m_button->SetImage(nullptr);
    m_image.reset();
    GdiplusShutdown(m_gdiplus);
}

void SnapGadgetWindowBase::SetupWindow()
{
    auto button = std::make_unique<ImageToggleGadget>(1006, ImageResource);
    m_image = LoadPngResourceCopy(GetModule() != nullptr ? GetModule()->GetHandle() : nullptr,
                                  ImageResource);
    button->SetImage(m_image.get());
    button->SetShrinkWrap(true, true);
    button->Margins = {1, 2, 3, 4};
    button->Borders = {3, 3, 3, 3};
    m_button = button.get();
    Insert(*button.release());
    OWL::TGadgetWindow::SetupWindow();
}

void SnapGadgetWindowBase::SetToggle(bool pressed)
{
    if (m_button != nullptr) m_button->SetButtonState(pressed ? OWL::TButtonGadget::Down
                                                              : OWL::TButtonGadget::Up);
}

bool SnapGadgetWindowBase::EvEraseBkgnd(HDC dc)
{
    VSKLinkingUtils::UxThemeDLL::Instance().DrawThemeParentBackground(GetHandle(), dc, nullptr);
    return true;
}

void SnapGadgetWindowBase::CeFollowLatest(OWL::TCommandEnabler& enabler)
{
    enabler.Enable(true);
    enabler.SetText(L"Toggle 'always show latest row when sampling'");
}

}  // namespace TVF_Grid
