#include "controls/gdiplus_starter.h"

#include <memory>

namespace {

std::unique_ptr<GdiplusStarter>& TheStarter()
{
    static std::unique_ptr<GdiplusStarter> starter;
    return starter;
}

}  // namespace

GdiplusStarter::GdiplusStarter()
{
    if (GdiplusStartup(&m_token, &m_input, nullptr) != Gdiplus::Ok) m_token = 0;
}

GdiplusStarter::~GdiplusStarter()
{
    if (m_token != 0) GdiplusShutdown(m_token);
}

void GdiplusStarter::Ensure()
{
    if (TheStarter() == nullptr) TheStarter() = std::make_unique<GdiplusStarter>();
}
