#pragma once

// Device pixels written straight into a DC's image surface. A cairo context per pixel or per
// line segment costs far more than the pixels themselves; where a drawing only puts one colour
// over what is there, writing the pixels gives exactly what cairo would.

#include <cstdint>

#include "platform/win32/gdi_internal.h"

namespace win32_detail {

class DirectPixels {
public:
    // Usable on a 32-bit image surface whose device matrix moves, or flips, whole pixels.
    explicit DirectPixels(DeviceContext& dc);
    ~DirectPixels();
    DirectPixels(const DirectPixels&) = delete;
    DirectPixels& operator=(const DirectPixels&) = delete;

    bool usable() const { return m_data != nullptr; }
    // Whether a drawing may touch the device pixel: on the surface and inside the clip.
    bool visible(POINT device) const;
    // The surface's value of a colour as the device shows it.
    uint32_t pixel_of(COLORREF color) const;
    // Puts the pixel value at a visible device pixel.
    void write(POINT device, uint32_t pixel);

private:
    DeviceContext& m_dc;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    long long m_column = 0;  // the surface column of device x 0
    long long m_row = 0;     // the surface row of device y 0
    int m_row_step = 1;      // -1 on a surface holding its rows upside down
    bool m_written = false;

    long long column_of(POINT device) const { return m_column + device.x; }
    long long row_of(POINT device) const
    {
        return m_row + m_row_step * static_cast<long long>(device.y);
    }
};

}  // namespace win32_detail
