/*
 * Runs the module's modal dialogs through replaceable makers, one for each of the three Run
 * functions. InstallSettingsDialogs or a setter fills the makers; a Run function then checks its
 * maker, builds the dialog, executes it and hands back the result. The channel calculation
 * differs: its callback is registered with the calculation code and creates its dialog directly.
 */
#include "settings/setup_dialogs.h"

#include <utility>

#include "document/channelcalc/channel_calculation_dialog.h"
#include "host/module_object.h"
#include "settings/channel_calculation_dlg.h"
#include "settings/settings_dialog.h"
#include "settings/table_view_options_dialog.h"
#include "settings/workflow_mode_dlg.h"

namespace Tavrin {
namespace {

// The static inside the function is created at first use, so a setter may be called at any point
// of start-up. It begins empty, which RunTavrinSetupDialog takes as "cannot run".
TavrinSetupDialogMaker& SetupDialogMaker()
{
    static TavrinSetupDialogMaker maker;
    return maker;
}

WorkflowModeDlgMaker& WorkflowModeMaker()
{
    static WorkflowModeDlgMaker maker;
    return maker;
}

TableViewOptionsDialogMaker& TableOptionsMaker()
{
    static TableViewOptionsDialogMaker maker;
    return maker;
}

// The class-library window of a parent handle for the length of a run: its own object, or an
// alias made for the run.
class ParentWindow {
public:
    explicit ParentWindow(HWND handle)
        : m_window(handle != nullptr ? OWL::TWindow::FromHandle(handle) : nullptr)
    {
        // An alias is made only for a real handle that has no window object yet. A null handle
        // leaves Get() null, and the dialog is then given no parent.
        if (handle != nullptr && m_window == nullptr) {
            m_alias = std::make_unique<OWL::TWindow>(handle, Module());
            m_window = m_alias.get();
        }
    }

    OWL::TWindow* Get() const { return m_window; }

private:
    // Owns the alias only; a window object found through FromHandle belongs to someone else and is
    // not deleted here.
    std::unique_ptr<OWL::TWindow> m_alias;
    OWL::TWindow* m_window;
};

// A class-library dialog's run: -1 when its window could not be made.
INT_PTR ResultOf(int executed) { return executed < 0 ? DialogCannotRun : executed; }

}  // namespace

void SetTavrinSetupDialogMaker(TavrinSetupDialogMaker maker) { SetupDialogMaker() = std::move(maker); }

void SetWorkflowModeDlgMaker(WorkflowModeDlgMaker maker) { WorkflowModeMaker() = std::move(maker); }

void SetTableViewOptionsDialogMaker(TableViewOptionsDialogMaker maker) { TableOptionsMaker() = std::move(maker); }

void InstallSettingsDialogs()
{
    SetTavrinSetupDialogMaker([](OWL::TWindow* parent, TavrinDocument& document, int mode,
                                 std::shared_ptr<Model> setup, std::shared_ptr<Model> tau) {
        return std::make_unique<TavrinSetupDialog>(parent, document, mode, std::move(setup), std::move(tau));
    });
    SetWorkflowModeDlgMaker([](bool* enabled) { return std::make_unique<WorkflowModeDlg>(enabled); });
    SetTableViewOptionsDialogMaker([](OWL::TWindow* parent, std::shared_ptr<Model> settings, int mode) {
        return std::make_unique<TableViewOptionsDialog>(parent, std::move(settings), mode);
    });
    // A dialog that cannot open configures nothing, as a cancelled one.
    SetChannelCalculationDialog([](HWND parent, IUnknown* hostDocument, TavrinChannelCalculationSettings& settings) {
        const ParentWindow owner(parent);
        TavrinChannelCalculationDlg dialog(owner.Get(), 0, hostDocument, settings);
        // Every result but IDOK becomes 2, including the negative one of a dialog whose window
        // could not be made.
        return dialog.Execute() == IDOK ? 1 : 2;
    });
}

INT_PTR RunTavrinSetupDialog(HWND parent, TavrinDocument& document, std::shared_ptr<Model> setup,
                             std::shared_ptr<Model> tau)
{
    // Calling an empty std::function throws, so the maker is tested before use.
    if (!SetupDialogMaker()) return DialogCannotRun;
    // Declared before the dialog so that it is destroyed after it; a parent alias must last as
    // long as the dialog that uses it.
    const ParentWindow owner(parent);
    const std::unique_ptr<TavrinSetupDialog> dialog =
        SetupDialogMaker()(owner.Get(), document, 1, std::move(setup), std::move(tau));
    return dialog ? ResultOf(dialog->Execute()) : DialogCannotRun;
}

INT_PTR RunWorkflowModeDlg(HWND parent, bool* enabled)
{
    if (!WorkflowModeMaker()) return DialogCannotRun;
    // This dialog gets the raw parent handle in DoModal, so it needs no ParentWindow. The switch
    // behind `enabled` must stay valid until the run ends.
    const std::unique_ptr<WorkflowModeDlg> dialog = WorkflowModeMaker()(enabled);
    return dialog ? dialog->DoModal(parent) : DialogCannotRun;
}

INT_PTR RunTableViewOptionsDialog(HWND parent, std::shared_ptr<Model> settings)
{
    if (!TableOptionsMaker()) return DialogCannotRun;
    const ParentWindow owner(parent);
    const std::unique_ptr<TableViewOptionsDialog> dialog = TableOptionsMaker()(owner.Get(), std::move(settings), 1);
    return dialog ? ResultOf(dialog->Execute()) : DialogCannotRun;
}

}  // namespace Tavrin
