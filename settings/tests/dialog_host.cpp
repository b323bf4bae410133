/*
 * Builds a module document over an in-memory recording and works its modal dialogs with synthetic
 * mouse and keyboard input. Open assembles the recording and passes it to OpenRecording, which
 * creates the shared data, the host document over it and the module document over that. Drive
 * installs a modal handler before it opens the dialog, so the test's callback runs inside the
 * modal loop. There the input helpers act on the controls and pump messages before returning, so
 * the reading helpers see the result. SettingsDialogHost needs an opened document before Run, and
 * Run before Preview.
 */
#include "settings/tests/dialog_host.h"

#include "foundation/window_text.h"
#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "analysis/pv_max_det_descriptor.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"
#include "settings/analysis_settings.h"
#include "settings/setup_dialogs.h"

namespace settings_tests {

void HostedDocument::Close()
{
    // Detached while its host document is still held. The check lets Close run when nothing was
    // opened, or twice, as TearDown calls it for every test.
    if (document) document->Detach();
    document = nullptr;
    host = nullptr;
}

void DialogHost::TearDown()
{
    standin::clear_modal_answers();
    Close();
    ControlTest::TearDown();
}

void HostedDocument::Open(const std::vector<ChannelSpec>& channels)
{
    kymora::Document recording;
    for (const ChannelSpec& channel : channels) recording.add_channel(channel.title, channel.unit);
    recording.add_record(0.0, 0.001);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        recording.append_samples(0, c, std::vector<float>(1000, 1.0f));
        // Without a calibrated unit the prefix index is ignored and the channel keeps its recorded
        // unit.
        if (channels[c].calibratedUnit.empty()) continue;
        kymora::RecordChannel& part = recording.record(0).channel(c);
        part.calibrated_unit = channels[c].calibratedUnit;
        part.conversion.prefix_index = channels[c].calibratedPrefix;
    }
    OpenRecording(std::move(recording));
}

void HostedDocument::OpenRecording(kymora::Document recording)
{
    data = std::make_shared<kymora::Document>(std::move(recording));
    host = kymora::hostobjects::HostDocument::create(data);
    document = ComPtr<Tavrin::TavrinDocument>(
        new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
    document->OnHostViewsBound();
}

Tavrin::ModelBaseNoTpl& HostedDocument::ModelOf(std::int32_t kind)
{
    // The reference cast throws std::bad_cast for a model of another type.
    return dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(kind));
}

std::wstring HostedDocument::AddVirtualChannel(const std::wstring& title, const std::wstring& expression)
{
    kymora::calc::CalcDocument& engine = host->engine();
    const std::size_t channel = engine.create_virtual_channel();
    engine.set_expression(channel, expression);
    engine.set_virtual_channel_title(channel, title);
    // The name, not the title, is returned: two channels may share a title, so only the name tells
    // a test which one was stored.
    return engine.virtual_channel_name(channel);
}

void SettingsDialogHost::SetUp()
{
    DialogHost::SetUp();
    Tavrin::InstallSettingsDialogs();
    kymora::calc::CalcRegistry& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(Tavrin::PVEcgEdpDetGUID, &Tavrin::PVEcgEdpDetClass());
    registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    registry.register_class(Tavrin::PVMaxDetGUID, &Tavrin::PVMaxDetClass());
}

void SettingsDialogHost::Run(const std::function<INT_PTR(HWND)>& drive)
{
    setup = Tavrin::AnalysisSettings::MakeWorkingCopy(*document.Get(), 1);
    tau = Tavrin::AnalysisSettings::MakeWorkingCopy(*document.Get(), 13);
    // Kept in a member after Execute returns, so that a test can still read the preview once the
    // loop has ended.
    dialog = std::make_unique<Tavrin::TavrinSetupDialog>(nullptr, *document.Get(), 1, setup, tau);
    Drive([&] { result = dialog->Execute(); }, drive);
}

Tavrin::SettingsPreview& SettingsDialogHost::Preview() const
{
    return dynamic_cast<Tavrin::SettingsPreview&>(dialog->GetPreview());
}

void DialogHost::Drive(const std::function<void()>& open, const std::function<INT_PTR(HWND dialog)>& drive)
{
    HWND running = nullptr;
    standin::set_modal_handler([&](const standin::ModalLoop& loop) -> INT_PTR {
        // `running` is null only while no dialog is being driven, so a loop started from within
        // `drive` falls through to the OK answer below.
        if (running == nullptr && loop.kind == standin::ModalKind::dialog) {
            running = loop.window;
            const INT_PTR answer = drive(loop.window);
            running = nullptr;
            return answer;
        }
        // A message box is recorded by its text, a nested dialog by its caption.
        nested.push_back(loop.kind == standin::ModalKind::message_box ? loop.text
                                                                       : VSK::GetWindowTextString(loop.window));
        return IDOK;
    });
    open();
    // The handler captures this call's locals by reference, so it must not outlive them.
    standin::set_modal_handler(nullptr);
}

void DialogHost::Click(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    standin::click(standin::MouseButton::left, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    standin::pump_messages();
}

void DialogHost::Type(HWND dialog, int id, const std::wstring& text)
{
    const HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    // 0 to -1 selects the whole text. Deleting it separately lets an empty `text` leave the edit
    // empty.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    standin::press_key(VK_DELETE);
    standin::type_text(text);
    standin::pump_messages();
}

void DialogHost::Choose(HWND dialog, int id, int index)
{
    SetFocus(GetDlgItem(dialog, id));
    // Home gives a known start at item 0, whatever was selected: index 2 is Home, Down, Down.
    standin::press_key(VK_HOME);
    for (int i = 0; i < index; ++i) standin::press_key(VK_DOWN);
    standin::pump_messages();
}

std::wstring DialogHost::Text(HWND dialog, int id) { return VSK::GetWindowTextString(GetDlgItem(dialog, id)); }

bool DialogHost::Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

bool DialogHost::Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::wstring DialogHost::Chosen(HWND dialog, int id)
{
    const LRESULT chosen = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_ERR is -1 and would become a huge index if cast before this check.
    return chosen == CB_ERR ? std::wstring() : Items(dialog, id)[static_cast<std::size_t>(chosen)];
}

std::vector<std::wstring> DialogHost::Items(HWND dialog, int id)
{
    std::vector<std::wstring> items;
    const auto count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The reported length leaves out the terminator that CB_GETLBTEXT writes: "mL" gives 2, so
        // the buffer holds 3 and is cut back to 2 below. Left in, the terminator would make
        // comparisons with plain strings fail.
        std::wstring text(static_cast<std::size_t>(SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
        items.push_back(text);
    }
    return items;
}

}  // namespace settings_tests
