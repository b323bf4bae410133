#pragma once

// The settings dialog's preview: the document's recorded pressure in a preview vazor window,
// with the beats (end-diastole) and, with pressure detection, the pressure maxima that the
// settings being edited would find. Both detectors are virtual channels of the host document
// that the preview reserves on first use; a refresh that changes neither expression rebuilds
// nothing, and an expression the host refuses leaves the preview empty, without a message.

#include <memory>
#include <vector>

#include "foundation/wide_string.h"
#include "kymora/calc/calc_interfaces.h"
#include "settings/data_preview.h"

namespace VazorDraw {
class PreviewDataWinWButtons;
}

namespace Tavrin {

class SettingsPreview final : public IDataPreview, public ITavrinSetupDlgPreview {
public:
    // The window the preview makes.
    static constexpr int WindowId = 12080;

    SettingsPreview();
    ~SettingsPreview() override;

    void Attach(IUnknown* hostDocument, IUnknown* hostData, OWL::TWindow* parent) override;
    void Place(OWL::TWindow* parent, int controlId) override;
    void Refresh() override { Update(); }
    void SetModel(std::shared_ptr<Model> setup, TavrinDocument* document) override;

    // [the end-diastolic detector, the maximum detector on virtual channel 0 or, with ECG
    // detection, the empty text].
    std::vector<VSK::String> GetExpressions();
    // The expressions shown, empty while none are.
    const std::vector<VSK::String>& ShownExpressions() const { return m_expressions; }
    const std::vector<CalcChannelRef>& VirtualChannels() const { return m_virtualChannels; }
    VazorDraw::PreviewDataWinWButtons* Window() const { return m_window.get(); }

private:
    void Update();
    void SetTraces(const std::vector<VSK::String>& expressions);
    bool ReserveVirtualChannels();
    void InstallDrawers();

    IUnknown* m_hostDocument = nullptr;
    IUnknown* m_hostData = nullptr;
    std::unique_ptr<VazorDraw::PreviewDataWinWButtons> m_window;
    OWL::TWindow* m_parent = nullptr;
    std::vector<CalcChannelRef> m_virtualChannels;
    std::vector<VSK::String> m_names;
    std::vector<VSK::String> m_expressions;
    TavrinDocument* m_document = nullptr;
    std::shared_ptr<Model> m_setup;
    ULONG m_channelSet = 1;
};

}  // namespace Tavrin
