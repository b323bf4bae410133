#pragma once

// What the document's four calibrators share: the document they belong to, and a cache of each
// channel's uncalibrated units, the units the channel had before any calibration of this
// module. Every calibration is computed from them, and a calibration switched off gives them
// back.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "calibration/calibrator_host.h"
#include "foundation/bin_stream.h"

namespace Tavrin {

class TavrinDocument;

class CalibratorBase {
public:
    explicit CalibratorBase(TavrinDocument& document);
    virtual ~CalibratorBase();
    CalibratorBase(const CalibratorBase&) = delete;
    CalibratorBase& operator=(const CalibratorBase&) = delete;

    // The calibrated units of the channel, or its uncalibrated units while the calibration is
    // not applied; one reference for the caller. False, null, on any failure.
    virtual bool Calibrate(LONG channel, IUnknown** units) = 0;
    virtual bool IsCalibrated() = 0;
    // The calibrated unit.
    virtual VSK::PrefixedUnit GetUnits(LONG channel) = 0;

    // The cached uncalibrated units of the channel; null when none are cached.
    ComPtr<IUnknown> FindChannelUnits(LONG channel) const;
    // Caches the channel's uncalibrated units: those of the calibration region's first record,
    // else of the record the view shows, else of the sampling set-up, else empty units.
    void PrepareChannel(LONG channel);
    // The cached units when they carry a conversion; else null.
    ComPtr<IUnknown> GetChannelObject(LONG channel) const;
    // Whether every record of the channel (and the one being recorded, while the channel is
    // sampled) carries the units Calibrate gives now.
    bool IsAppliedToAllRecords(LONG channel);
    bool IsRecordCalibrated(LONG channel, LONG record, IUnknown* calibrated) const;
    // Forgets the channel's uncalibrated units.
    void EraseChannel(LONG channel);
    // A value the record's channel shows, in the raw base unit: the record's conversion and
    // the prefix of the unit it shows undone. NaN when the host gives the record no units.
    double ToRawBaseValue(LONG channel, LONG record, double shown) const;

    // The cache as the document stores it. Save answers the result of its last write; Load
    // takes a block only whole: a newer version answers 0xA0048205, anything else that cannot
    // be read 0xA004820A, and the cache is then left as it was; `why`, when given, then ends the
    // sentence "the cache's channel units ..." with what failed.
    HRESULT Save(VSK::BinOStream& stream) const;
    HRESULT Load(VSK::BinIStream& stream, std::wstring* why = nullptr);

protected:
    // The uncalibrated units of a channel whose calibration is applied, prepared when none are
    // cached, and what they answer.
    struct Uncalibrated {
        ComPtr<IUnknown> units;
        UnitsQuery query;
    };
    std::optional<Uncalibrated> UncalibratedUnits(LONG channel);
    // The cached uncalibrated units handed back: true with them, false without.
    bool GiveBackUncalibrated(LONG channel, IUnknown** units) const;
    // The host's two-point units from the uncalibrated units to the calibrated unit: the raw
    // points in base units, the calibrated ones in the calibrated unit. False when a value is
    // not finite or the host refuses.
    bool CreateTwoPointUnits(const Uncalibrated& uncalibrated, double raw1, double raw2,
                             double calibrated1, double calibrated2,
                             const VSK::PrefixedUnit& calibratedUnit, IUnknown** units) const;

    TavrinDocument& Document() const { return m_document; }
    const CalibratorHost& Host() const { return m_host; }

private:
    using Cache = std::unordered_map<std::uint32_t, ComPtr<IUnknown>>;

    TavrinDocument& m_document;
    CalibratorHost m_host;
    Cache m_uncalibrated;
};

}  // namespace Tavrin
