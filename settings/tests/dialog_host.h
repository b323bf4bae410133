#pragma once

// The module's document over a host document of a short recording, as the host opens it, with
// the host's application object registered; and the hand of a user on a modal dialog: clicks,
// typing and keys sent to its controls while the modal loop runs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/tests/control_test_support.h"
#include "document/models/model_base_no_tpl.h"
#include "host/tavrin_document.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "platform/com/com_ptr.h"
#include "settings/settings_dialog.h"
#include "settings/settings_preview.h"

namespace settings_tests {

// A recorded channel: its title, its unit, and the unit a calibration converts it into with
// that unit's prefix index (none when the calibrated unit is empty).
struct ChannelSpec {
    std::wstring title;
    std::wstring unit;
    std::wstring calibratedUnit = {};
    int calibratedPrefix = 1;
};

// A module document over its host document.
struct HostedDocument {
    // One record of 1000 samples at 1 kHz of the channels.
    void Open(const std::vector<ChannelSpec>& channels);
    void OpenRecording(kymora::Document recording);
    void Close();
    Tavrin::ModelBaseNoTpl& ModelOf(std::int32_t kind);
    // A virtual channel the user made in the host: its name ("vch1", ...).
    std::wstring AddVirtualChannel(const std::wstring& title, const std::wstring& expression);

    std::shared_ptr<kymora::Document> data;
    ComPtr<kymora::hostobjects::HostDocument> host;
    ComPtr<Tavrin::TavrinDocument> document;
};

class DialogHost : public controls_test::ControlTest, protected HostedDocument {
protected:
    void TearDown() override;

    // Runs `open` (which opens a modal dialog): the first dialog's loop is handed to `drive`,
    // whose answer then ends it unless it ended already; every other loop inside it (a warning
    // dialog, a message box) is answered OK, and its caption or text kept in `nested`.
    void Drive(const std::function<void()>& open, const std::function<INT_PTR(HWND dialog)>& drive);

    // The user's hand on a control of the dialog.
    static void Click(HWND dialog, int id);
    // Selects the edit's text, deletes it and types.
    static void Type(HWND dialog, int id, const std::wstring& text);
    // Keys to a combo box with the focus: Home, then Down to item `index`.
    static void Choose(HWND dialog, int id, int index);
    static std::wstring Text(HWND dialog, int id);
    static bool Enabled(HWND dialog, int id);
    static bool Checked(HWND dialog, int id);
    // The selected item's text of a combo box; empty without one.
    static std::wstring Chosen(HWND dialog, int id);
    static std::vector<std::wstring> Items(HWND dialog, int id);

    std::vector<std::wstring> nested;
    std::unique_ptr<kymora::hostobjects::HostObjectsRegistration> hostObjects =
        std::make_unique<kymora::hostobjects::HostObjectsRegistration>();
};

// The settings dialog over working copies of the document's set-up and tau models, the
// preview's detectors registered as the module registers them.
class SettingsDialogHost : public DialogHost {
protected:
    void SetUp() override;
    // The dialog over fresh working copies of the document's models; it stays until the next.
    void Run(const std::function<INT_PTR(HWND)>& drive);
    Tavrin::SettingsPreview& Preview() const;

    std::shared_ptr<Tavrin::Model> setup;
    std::shared_ptr<Tavrin::Model> tau;
    std::unique_ptr<Tavrin::TavrinSetupDialog> dialog;
    INT_PTR result = 0;
};

}  // namespace settings_tests
