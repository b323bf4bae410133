#pragma once

// Kind 1: the workflow's set-up — the workflow type and switch, the source channels, the
// analysis region and the analysis settings. Every calibration model observes it.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class WorkflowSetup final : public ModelBase<1> {
public:
    explicit WorkflowSetup(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;
    bool LoadSetup(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveSetup(VSK::BinOStream& stream) override;

    IdStringPair GetValidationStatus() override;
    IdStringPair GetApplyStatus() override;

private:
    // The fields of the primary record.
    struct State {
        bool workflowOn = true;                     // 34
        std::int32_t pressureChannel = NoChannel;   // 1
        std::int32_t volumeChannel = NoChannel;     // 2
        std::int32_t workflowType = 0;              // 0
        std::int32_t analysisRegion = 0;            // 27: 0 selection, 1 whole channel
        std::int32_t edpSource = 0;                 // 28: 0 pressure, 1 ECG events
        VSK::String ecgSource;                      // 29
        double minimumPeakHeight = 20.0;            // 30
        double minimumPeriod = 0.0;                 // 31
        std::int32_t periodUnit = 8;                // 32: SI prefix index, 7 ms, 8 s
        bool online = false;                        // 35
        bool loopMarkers = true;                    // 36
        bool reanalysis = false;                    // 39
        std::int32_t strokeVolumeMethod = 0;        // 72
        std::int32_t endSystoleDetection = 0;       // 73
        VSK::String setupText;                      // held with 73, without a setting id
        std::int32_t ejectionFraction = 0;          // 75
        std::int32_t phaseChannel = NoChannel;      // 76
        std::int32_t magnitudeChannel = NoChannel;  // 82
        std::int32_t catheter = 7;                  // 92
    };
    // The fields of the secondary record.
    struct Setup {
        std::int32_t selectedLoop = -1;  // 58
        WordPair regionStart;            // 59
        WordPair regionEnd;              // 60
    };

    // The pressure channel's unit as the host tells it, with no prefix as the host gives only
    // text; an unset channel is the first, as the settings dialog shows it.
    VSK::PrefixedUnit PressureUnit();

    State m_state;
    Setup m_setup;
};

}  // namespace Tavrin::Models
