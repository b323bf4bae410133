#pragma once

// The settings dialog's preview: the document's recorded pressure in a preview vazor window,
// with the beats (end-diastole) and, with pressure detection, the pressure maxima that the
// settings being edited would find. Both detectors are virtual channels of the host document
// that the preview reserves on first use and that go with it; a refresh, or a change message of
// the set-up copy, that changes neither expression rebuilds nothing, and an expression the host
// refuses leaves the preview empty, without a message.

#include <memory>
#include <vector>

#include "host/event_table.h"
#include "host/proxy_event_handler.h"
#include "settings/data_preview.h"

namespace Tavrin {

class SettingsPreview final : public DataPreviewBase,
                              public ITavrinSetupDlgPreview,
                              public MOX::MOXEventTableOwner<SettingsPreview, MOXCppEventHandler> {
public:
    SettingsPreview();
    ~SettingsPreview() override;

    void SetModel(std::shared_ptr<Model> setup, TavrinDocument* document) override;

    // The grid, the pressure trace, the end-diastoles' marks and the maxima's, the pressure lane
    // scaled to the pressure the first detector reads.
    void InstallDrawers() override;
    // The pressure channel.
    CalcChannelRef GetSourceChannel() override;
    // [the end-diastolic detector, the maximum detector on virtual channel 0 or, with ECG
    // detection, the empty text].
    std::vector<VSK::String> GetExpressions() override;
    // "Pressure" (0, 1) and "Volume" (0, 1).
    std::vector<PreviewTrace> GetTraces() override;

    static MOX::MOXEventTable& GetEventTable();

private:
    void OnModelChanged() { Update(); }

    TavrinDocument* m_document = nullptr;
    std::shared_ptr<Model> m_setup;
    // The channel set the grid and the trace follow.
    ULONG m_channelSet = 1;
};

}  // namespace Tavrin
