/*
 * Edits the set of shown parameters and the summary flag of a settings model through check boxes.
 * The constructor adds one box for each entry of Rows(), in the same order, so an index into
 * m_boxes is also an index into Rows(); the loading, checking and saving loops rely on this.
 * SetupWindow loads the model into the controls, the two buttons change only the boxes, and
 * CanClose writes the result back. The parameters the workflow leaves out are asked for again at
 * each of these steps.
 */
#include "settings/table_view_options_dialog.h"

#include <algorithm>

#include "document/loopdata/loop_parameter_names.h"
#include "document/models/model_base_no_tpl.h"
#include "document/workflow_names.h"
#include "host/host_calls.h"
#include "host/host_getters.h"
#include "host/module_object.h"
#include "host/tavrin_document.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

constexpr int HelpButton = 9;
constexpr int UncheckAllButton = 1064;
constexpr int CheckAllButton = 1065;
constexpr int DisplayedTitle = 1066;
constexpr int SummaryTitle = 1067;
constexpr UINT HelpTooltip = 172;
constexpr std::int32_t ShownParametersId = 55;
constexpr std::int32_t SummaryPaneId = 56;

bool Holds(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TableViewOptionsDialog, OWL::TDialog)
EV_COMMAND(HelpButton, Help),
EV_BN_CLICKED(CheckAllButton, CheckAll),
EV_BN_CLICKED(UncheckAllButton, UncheckAll),
END_RESPONSE_TABLE;
// clang-format on

const std::vector<TableViewOptionsDialog::Row>& TableViewOptionsDialog::Rows()
{
    // Control and parameter numbers do not run in step, so neither can be calculated from the
    // other: index 20 holds control 1033 with parameter 21, but index 21 holds control 1036 with
    // parameter 26. Rows may be reordered freely as long as the boxes are built from this same
    // table.
    static const std::vector<Row> rows{
        {1013, 1, 350, 0},      {1014, 2, 351, 0},      {1015, 3, 352, 0},      {1016, 4, 353, 0},
        {1017, 5, 354, 0},      {1018, 6, 355, 0},      {1019, 7, 356, 0},      {1020, 8, 357, 0},
        {1021, 9, 358, 0},      {1022, 10, 359, 0},     {1023, 11, 360, 0},     {1024, 12, 361, 0},
        {1025, 13, 362, 0},     {1026, 14, 363, 0},     {1027, 15, 364, 0},     {1028, 16, 365, 0},
        {1029, 17, 366, 0},     {1030, 18, 367, 0},     {1031, 19, 368, 0},     {1032, 20, 369, 0},
        {1033, 21, 370, 0},     {1036, 26, 371, 22930}, {1037, 27, 372, 22931}, {1038, 28, 373, 0},
        {1039, 29, 374, 0},     {1035, 22, 375, 22932}, {1040, 23, 376, 22933}, {1041, 24, 377, 22934},
        {1042, 25, 378, 22935}, {1043, 30, 381, 22950}, {1044, 31, 382, 22951},
    };
    return rows;
}

TableViewOptionsDialog::TableViewOptionsDialog(OWL::TWindow* parent, std::shared_ptr<Model> settings, int)
    : OWL::TDialog(parent, ResourceId, Module()),
      m_settings(std::move(settings)),
      m_help(std::make_unique<VSKControls::TBmpTxtButton>(this, HelpButton, VSK::String())),
      m_displayedTitle(std::make_unique<VSKControls::DialogSeparator>(this, DisplayedTitle)),
      m_summaryTitle(std::make_unique<VSKControls::DialogSeparator>(this, SummaryTitle))
{
    for (const Row& row : Rows()) {
        auto* box = new VSKControls::TBalloonCheckBox(this, row.control);
        // Control 1013 has title 0 and takes the name of parameter 1, while control 1036 takes its
        // title from text 22930.
        const VSK::String title = row.title != 0 ? ModuleText(row.title) : GetLoopParameterName(row.parameter, false);
        box->SetBalloonText(title.CStr(), ModuleText(row.text).CStr());
        m_boxes.Add(box);
    }
}

TableViewOptionsDialog::~TableViewOptionsDialog() = default;

// The cast to a reference throws std::bad_cast if the model is of another class, and the pointer
// must not be null.
ModelBaseNoTpl& TableViewOptionsDialog::Settings() const { return dynamic_cast<ModelBaseNoTpl&>(*m_settings); }

std::vector<std::int32_t> TableViewOptionsDialog::Unavailable() const
{
    std::vector<std::int32_t> ids;
    // A settings model without an owning document gives an empty list, so every parameter then
    // counts as available.
    if (TavrinDocument* document = Settings().GetOwner()) document->GetWorkflowNames().GetOptionalParameterIds(ids);
    return ids;
}

void TableViewOptionsDialog::SetupWindow()
{
    // The base class comes first because it connects the control objects to their windows, which
    // the calls below work on.
    OWL::TDialog::SetupWindow();
    m_help->SetBitmap(VSKControls::TBmpTxtButton::HelpGlyph);
    m_help->SetTooltipText(ModuleText(HelpTooltip));
    TransferIn();
}

void TableViewOptionsDialog::TransferIn()
{
    bool* summary = nullptr;
    Settings().GetBoolSetting(SummaryPaneId, &summary);
    CheckDlgButton(GetHandle(), SummaryBox, summary != nullptr && *summary ? BST_CHECKED : BST_UNCHECKED);
    IdSet* shown = nullptr;
    Settings().GetHashSet2Setting(ShownParametersId, &shown);
    const std::vector<std::int32_t> unavailable = Unavailable();
    for (int i = 0; i < m_boxes.GetSize(); ++i) {
        const std::int32_t parameter = Rows()[static_cast<std::size_t>(i)].parameter;
        const bool available = !Holds(unavailable, parameter);
        // A parameter that is stored as shown but unavailable appears cleared. The box alone
        // therefore does not tell what the model holds, which CanClose has to allow for.
        m_boxes[i]->SetCheck(available && shown != nullptr && shown->contains(parameter) ? BST_CHECKED : BST_UNCHECKED);
        m_boxes[i]->EnableWindow(available);
    }
}

void TableViewOptionsDialog::CheckAvailable(bool check)
{
    const std::vector<std::int32_t> unavailable = Unavailable();
    // Disabled boxes are passed over, so "check all" cannot tick a parameter the workflow leaves
    // out.
    for (int i = 0; i < m_boxes.GetSize(); ++i)
        if (!Holds(unavailable, Rows()[static_cast<std::size_t>(i)].parameter))
            m_boxes[i]->SetCheck(check ? BST_CHECKED : BST_UNCHECKED);
}

void TableViewOptionsDialog::Help()
{
    MOX::ShowTavrinHelp(MOX::GetApplicationObject(), VSK::String(L"pv_hemodynamics_options"));
}

bool TableViewOptionsDialog::CanClose()
{
    // If the base class refuses to close, the model is left untouched.
    if (!OWL::TDialog::CanClose()) return false;
    ModelBaseNoTpl& settings = Settings();
    settings.SetBoolSetting(SummaryPaneId, IsDlgButtonChecked(GetHandle(), SummaryBox) == BST_CHECKED);
    IdSet* stored = nullptr;
    settings.GetHashSet2Setting(ShownParametersId, &stored);
    // Starting from the stored set keeps the entries the user could not edit. With {1, 26} stored,
    // 26 unavailable and the box of 1 cleared, {26} is written; a set built from the checked boxes
    // alone would lose 26.
    IdSet shown = stored != nullptr ? *stored : IdSet();
    const std::vector<std::int32_t> unavailable = Unavailable();
    for (int i = 0; i < m_boxes.GetSize(); ++i) {
        const std::int32_t parameter = Rows()[static_cast<std::size_t>(i)].parameter;
        // A box without a window has no state to read, so its parameter keeps its stored entry
        // too.
        if (!m_boxes[i]->IsWindow() || Holds(unavailable, parameter)) continue;
        if (m_boxes[i]->IsChecked())
            shown.insert(parameter);
        else
            shown.erase(parameter);
    }
    settings.SetHashSet2Setting(ShownParametersId, shown);
    // Both settings are in place before the single commit, so they are handed on as one edit.
    settings.Commit();
    return true;
}

}  // namespace Tavrin
