#pragma once

// The settings preview until the preview window is built: it keeps what it was told, in
// order, and draws nothing.

#include <string>
#include <vector>

#include "settings/data_preview.h"

namespace Tavrin {

class RecordedSettingsPreview final : public IDataPreview, public ITavrinSetupDlgPreview {
public:
    void Attach(IUnknown* hostDocument, IUnknown* hostData, OWL::TWindow* parent) override;
    void Place(OWL::TWindow* parent, int controlId) override;
    void Refresh() override;
    void SetModel(std::shared_ptr<Model> setup, TavrinDocument* document) override;

    // "SetModel", "Attach", "Place 1130", "Refresh", ...
    const std::vector<std::wstring>& Calls() const { return m_calls; }
    const std::shared_ptr<Model>& GetModel() const { return m_setup; }

private:
    std::vector<std::wstring> m_calls;
    std::shared_ptr<Model> m_setup;
};

}  // namespace Tavrin
