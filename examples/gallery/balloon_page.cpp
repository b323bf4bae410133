/*
 * Shows four balloons, one anchored in each quarter of the primary work area, and lays their
 * pictures out two by two so that each sits where its anchor did. The balloons are all created and
 * pictured first, since the cells take the size of the largest; the sheet is filled in a second
 * pass. The balloon objects stay alive until the end because their windows are asked for their
 * places.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/balloon_help.h"
#include "examples/gallery/controls_pages.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "platform/win32/icons.h"
#include "platform/win32/monitors.h"

namespace gallery {
namespace controls {
namespace {

// One balloon to show: where it points and what it holds. A null icon or link leaves that call
// out.
struct BalloonShown {
    const char* name;
    const wchar_t* caption;
    POINT anchor;  // from the work area's corner
    LPCWSTR icon;
    const wchar_t* title;
    const wchar_t* content;
    const wchar_t* link;
    DWORD options;
};

}  // namespace

Picture DrawBalloons(const PageOptions& options)
{
    const PageScope scope(options);
    const RECT work = standin::primary_work_area();
    // The width and height of the work area, not its edges: the anchors count from its corner, and
    // work.left and work.top are added when the balloon is created.
    const int right = work.right - work.left;
    const int bottom = work.bottom - work.top;
    const BalloonShown shown[] = {
        {"quadrant 1", L"Anchor in the upper left: the stem at the top left", {300, 200},
         IDI_INFORMATION, L"Loop analysis", L"The ESPVR was fitted to 12 loops of the occlusion.",
         nullptr, WTL::BalloonCloseButton | WTL::BalloonShadow},
        {"quadrant 0", L"Upper right: the stem at the top right", {right - 300, 200}, IDI_WARNING,
         L"Calibration", L"The pressure channel has no calibration yet.", L"Calibrate now",
         WTL::BalloonCloseButton | WTL::BalloonClickableLink},
        {"quadrant 2", L"Lower left: the stem at the bottom left", {300, bottom - 200}, nullptr,
         L"Saved", L"The settings were saved with the document.", nullptr, 0},
        {"quadrant 3", L"Lower right: the stem at the bottom right", {right - 300, bottom - 200},
         IDI_ERROR, L"Invalid setting",
         L"The minimum peak height must lie between 0 and 1000 mmHg/s.\r\nCorrect it before "
         L"analysing.",
         nullptr, WTL::BalloonCloseButton | WTL::BalloonShadow},
    };
    std::vector<std::unique_ptr<WTL::CBalloonHelp>> balloons;
    std::vector<standin::Image> images;
    SIZE cell{0, 0};
    for (const BalloonShown& s : shown) {
        auto balloon = std::make_unique<WTL::CBalloonHelp>();
        if (s.icon != nullptr) balloon->SetIconFromResource(s.icon);
        const POINT anchor{work.left + s.anchor.x, work.top + s.anchor.y};
        balloon->Create(nullptr, s.title, s.content, &anchor, s.options, nullptr, 0,
                        WTL::BalloonDefaultLayout);
        if (s.link != nullptr) balloon->SetLink(s.link, {});
        // Pictured after the link is set, so that the link is in the picture when the cell is
        // measured.
        images.push_back(WindowPicture(balloon->m_hWnd));
        cell.cx = std::max<LONG>(cell.cx, images.back().width);
        cell.cy = std::max<LONG>(cell.cy, images.back().height);
        balloons.push_back(std::move(balloon));
    }
    // A caption may be wider than the widest balloon, and the columns must hold it too.
    for (const BalloonShown& s : shown)
        cell.cx = std::max<LONG>(cell.cx, Sheet::CaptionWidth(s.caption));
    const int caption = CaptionRoom();
    Picture picture;
    Sheet sheet(PageMargin + 2 * (cell.cx + PageMargin),
                PageMargin + 2 * (caption + cell.cy + PageMargin));
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Each in the quarter of the page its anchor lies in.
        const int column = shown[i].anchor.x < right / 2 ? 0 : 1;
        // In a work area of 1920 by 1040, the anchor (1620, 200) gives column 1 and row 0, as 1620
        // is not below 960 but 200 is below 520; the anchor (300, 840) gives column 0 and row 1.
        const int row = shown[i].anchor.y < bottom / 2 ? 0 : 1;
        const int x = PageMargin + column * (cell.cx + PageMargin);
        const int y = PageMargin + row * (caption + cell.cy + PageMargin);
        sheet.Caption(x, y, shown[i].caption);
        sheet.Paste(images[i], x, y + caption);
        picture.places[shown[i].name] = Placed(balloons[i]->m_hWnd, x, y + caption);
    }
    picture.Take(sheet);
    return picture;
}

}  // namespace controls

standin::Image BalloonPage(const PageOptions& options)
{
    return controls::DrawBalloons(options).image;
}

}  // namespace gallery
