#pragma once

// What the two dual-channel calibration steps share: groups of a sampled channel's low and high
// values with their known values, each group with its sample buttons, its Apply box and status
// icon, and perhaps a unit combo for its known values; a catheter list that fills every group
// with the catheter's defaults. A pane's table says which groups, models, settings and controls
// it has; the engine does the rest for both panes.

#include <cstdint>
#include <span>
#include <vector>

#include "document/models/model.h"
#include "foundation/si_prefix.h"
#include "platform/win32/windows_types.h"
#include "workflow/choose_combo.h"
#include "workflow/step_pane_parts.h"
#include "workflow/steps/duo_setting_accessors.h"
#include "workflow/steps/sample_command.h"

class MOXMessageSender;

namespace Tavrin {

class TavrinDocument;

// An edit of a group and the setting of the group's model it stands for.
struct DuoEdit {
    int control;
    std::int32_t id;
};

struct DuoGroup {
    std::int32_t kind;       // the calibration model
    std::int32_t appliedId;  // its "applied" setting
    int applyBox;
    int icon;
    // The sampled channel: the set-up's setting that names it, and its unit.
    std::int32_t channelId;
    VSK::PrefixedUnit (*channelUnits)(TavrinDocument&, int flag);
    // Asks the document to sample the low (0) or high (1) point from its selection.
    void (*sample)(MOXMessageSender&, TavrinDocument&, LONG point);
    int lowButton;
    int highButton;
    UINT noSelectionTitle;
    UINT noSelectionText;
    DuoEdit lowSampled, lowKnown, highSampled, highKnown;
    // Which four of the catheter preset's sixteen values the group takes.
    int presetGroup;
    // The unit the known values are shown in (unitId 0: the base unit, no combo).
    std::int32_t unitId = 0;
    int unitCombo = 0;
    int unitLabel = 0;
    const wchar_t* unitBase = nullptr;
    std::vector<VSK::PrefixedUnit> (*unitChoices)() = nullptr;
    // Without the set-up's channel `availabilityId` (0: always there) the controls are disabled
    // and the arrows grey.
    std::int32_t availabilityId = 0;
    std::span<const int> groupControls = {};
    std::span<const int> arrows = {};
};

struct DuoPaneTable {
    std::span<const DuoGroup> groups;  // in the order their models are checked
    // The models an edit publishes, in order; the same models are filled, refreshed and
    // reverted. Then those catheter defaults publish.
    std::span<const std::int32_t> modelKinds;
    std::span<const std::int32_t> defaultsPublishOrder;
    // Models of the document kept quiet while the pane fills itself, besides modelKinds.
    std::span<const std::int32_t> extraQuietKinds;
    // Edits in the order they are subclassed.
    std::span<const int> edits;
};

// The lists of both dual-channel panes, and the separators stretched along their first
// description: the magnitude group's controls (1245 to 1253) and its separator (1104) are the
// admittance pane's only, and the conductance pane's template skips them.
const StepPaneLists& DuoPaneLists();
std::span<const int> DuoSeparators();

class DuoCalibrationEngine {
public:
    // `sender` is the pane's, which sends the sample commands.
    DuoCalibrationEngine(const DuoPaneTable& table, DuoSettingAccessors& settings, TavrinDocument* document,
                         MOXMessageSender& sender);
    ~DuoCalibrationEngine();
    DuoCalibrationEngine(const DuoCalibrationEngine&) = delete;
    DuoCalibrationEngine& operator=(const DuoCalibrationEngine&) = delete;

    // The pane's start up to its first fill: unit and catheter lists, quiet edits, bitmaps.
    void Start(HWND pane);
    // Every control shows its model's value; the models stay quiet meanwhile, and `beforeFill`
    // runs first while they are.
    template <class F>
    void InitFromModels(F beforeFill)
    {
        SetQuiet(true);
        beforeFill();
        FillAll();
        SetQuiet(false);
    }

    void OnModelsChanged(const SettingIdSet& changed);
    void RefreshSampledValues();
    // Each model of the pane whose values fail their check goes back to its values of before.
    void RevertInvalidModels();
    // Answers whether the control is one the engine handles.
    bool OnEditChange(int id);
    bool OnClicked(int id);
    bool OnSelChange(int id);

    void ShowApplied(const DuoGroup& group, bool applied);
    // Stored value = shown value × this (1 for an edit without a prefixed unit).
    double PrefixFactor(const DuoGroup& group, const DuoEdit& edit) const;
    ModelBaseNoTpl* ModelOf(std::int32_t kind) const { return m_settings.ModelOf(kind); }
    DuoSettingAccessors& Settings() { return m_settings; }
    const DuoPaneTable& Table() const { return m_table; }

    // The groups' status icons and arrows as the start chose them, again once the pane's
    // parts have put keyed copies of the template's images in their place.
    void ShowGroupImages();

private:
    void SetQuiet(bool quiet);
    void FillAll();
    void UpdateChannelAvailability();
    void Publish(std::span<const std::int32_t> kinds);
    void OnApplyCheck(const DuoGroup& group);
    void OnSample(const DuoGroup& group, int button);
    void OnKnownUnitChange(const DuoGroup& group);
    void OnCatheterChange();
    void ApplyCatheterDefaults();
    bool AreAllValuesEmpty() const;
    std::int32_t WorkflowType() const;
    std::int32_t SetupChannel(std::int32_t id) const;
    void SetItemImage(int id, HBITMAP image) const;
    void SetArrows(std::span<const int> ids, HBITMAP image) const;

    const DuoPaneTable& m_table;
    DuoSettingAccessors& m_settings;
    TavrinDocument* m_document;
    MOXMessageSender& m_sender;
    HWND m_pane = nullptr;
    bool m_updating = false;
    ChooseCombo m_catheters;
    HBITMAP m_arrow = nullptr;
    HBITMAP m_greyArrow = nullptr;
    HBITMAP m_applied = nullptr;
    HBITMAP m_notApplied = nullptr;
};

}  // namespace Tavrin
