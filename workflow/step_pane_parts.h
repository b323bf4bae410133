#pragma once

// What every step pane holds besides its dialog and model link, and the part of its start that
// does not depend on the pane's class: its bitmap buttons with their images, its italic font,
// the arrow bitmaps of its sample buttons, and the walk over its controls by the pane's id
// lists.

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "foundation/pointer_array.h"
#include "platform/win32/gdiplus.h"
#include "workflow/wtl_bitmap_button.h"

namespace Tavrin {

class OwlSamplingButton;
class TavrinDocument;

// The module's bitmaps of a sample button's arrow, live and greyed, and of the detector
// settings button.
inline constexpr int ArrowBitmap = 126;
inline constexpr int GreyArrowBitmap = 140;
inline constexpr int DetectorSettingsBitmap = 138;

// A pane's controls by role; any list may be empty.
struct StepPaneLists {
    // Texts shown in the italic font and grown to fit their words.
    std::span<const int> descriptions = {};
    // The small arrow buttons that sample a value.
    std::span<const int> arrowButtons = {};
    // Placeholders of the host's sampling button.
    std::span<const int> samplingButtons = {};
    // Labels that say "Start sampling:" or "Stop sampling:".
    std::span<const int> samplingLabels = {};
    // Unit labels: the pressure channel's unit, the volume channel's (raw and in the prefix of
    // its conversion) and the set-up channels 76 and 82.
    std::span<const int> pressureUnitLabels = {};
    std::span<const int> volumeUnitLabels = {};
    std::span<const int> convertedVolumeUnitLabels = {};
    std::span<const int> setup76UnitLabels = {};
    std::span<const int> setup82UnitLabels = {};
    // The set-up channels 76 and 82 in the prefix of their conversion.
    std::span<const int> convertedSetup76UnitLabels = {};
    std::span<const int> convertedSetup82UnitLabels = {};
    // A control aligned with the height of another (a sample button with its edit).
    std::span<const std::pair<int, int>> anchors = {};
};

class StepPaneParts {
public:
    StepPaneParts();
    // The sampling buttons and the buttons first, then their bitmaps, the italic font and the
    // arrow bitmaps.
    ~StepPaneParts();
    StepPaneParts(const StepPaneParts&) = delete;
    StepPaneParts& operator=(const StepPaneParts&) = delete;

    // A button over control `id` of `dialog` showing bitmap resource `bitmapId`, grey while
    // disabled.
    void AddBitmapButton(HWND dialog, int id, int bitmapId);
    // A sample button over control `id`: the pane's arrow and greyed arrow.
    void AttachBitmapButton(HWND dialog, int id);
    // The pane's italic font, made for `control` the first time.
    HFONT ItalicFont(HWND control);
    // The walk over the dialog's controls, in their order, then the labels, as the pane starts.
    // The host's sampling button relabels the sampling labels at each change of its state.
    void InitControls(HWND dialog, const StepPaneLists& lists, TavrinDocument* document);
    // The sampling labels say "Stop sampling:" while the host samples, else "Start sampling:".
    static void RefreshSamplingLabels(HWND dialog, const StepPaneLists& lists, TavrinDocument* document);

    const CIArray<WTLControls::CWtlBitmapButton>& Buttons() const { return m_buttons; }
    const std::vector<std::unique_ptr<OwlSamplingButton>>& SamplingButtons() const { return m_samplingButtons; }

private:
    WTLControls::CWtlBitmapButton& NewButton(HWND dialog, int id);

    void AddSamplingButton(HWND dialog, HWND placeholder, const StepPaneLists& lists, TavrinDocument* document);

    CIArray<WTLControls::CWtlBitmapButton> m_buttons;
    std::vector<std::unique_ptr<OwlSamplingButton>> m_samplingButtons;
    // A bitmap static's image on the pane's white, its magenta left out.
    void KeyImageStatic(HWND dialog, HWND control);

    CIArray<Gdiplus::Bitmap> m_bitmaps;
    std::vector<HBITMAP> m_keyedImages;
    HFONT m_italicFont = nullptr;
    HBITMAP m_arrow = nullptr;
    HBITMAP m_greyArrow = nullptr;
};

}  // namespace Tavrin
