#pragma once

// The pages of the control library, each drawn with visual styles off or with the test theme,
// and where each picture lies on its page, for the test that pins their pixels.

#include <map>
#include <string>
#include <vector>

#include "examples/gallery/pages.h"
#include "examples/gallery/sheet.h"

namespace gallery::controls {

struct Picture {
    // The page drawn, with where its captions lie.
    void Take(const Sheet& sheet)
    {
        image = sheet.Picture();
        captions = sheet.Captions();
    }

    standin::Image image;
    // The windows' rectangles on the page, by name.
    std::map<std::string, RECT> places;
    std::vector<RECT> captions;
};

// Four balloons, their anchors in each quarter of the screen: "quadrant 0" .. "quadrant 3".
Picture DrawBalloons(const PageOptions& options);
// A stack of panes: "collapsed", "expanded", "hot", "done", "tip", and the "tip balloon".
Picture DrawAccordions(const PageOptions& options);
// A check-list combo box "closed" with its set's text, and its "dropped" list.
Picture DrawCheckCombos(const PageOptions& options);
// A "short" popup and a "wrapped" one.
Picture DrawPopups(const PageOptions& options);
// A dialog of "separator" lines and a balloon check box.
Picture DrawSeparators(const PageOptions& options);
// The error marker in a bitmap window of each placement: "bitmap size", "bottom", "centre",
// "top-left".
Picture DrawBitmapWindows(const PageOptions& options);
// The settings "warning" dialog.
Picture DrawWarningDialog(const PageOptions& options);
// The error providers' three icons ("error icon") and the integer edit's dialog ("figures")
// with "12a" pasted, its error shown and the "balloon" of its icon.
Picture DrawErrorProviders(const PageOptions& options);
// A strip of button gadgets: "hot", "pressed" (down), a disabled one ("disabled", its image at
// "disabled image"), a pulsing one ("pulse", at the top of its swing), a menu gadget and one in
// split mode.
Picture DrawGadgetStrip(const PageOptions& options);
// Push buttons: "normal", "default", "toggled" (down), "disabled" and "help".
Picture DrawPushButtons(const PageOptions& options);

}  // namespace gallery::controls
