#pragma once

// What the document's four calibrators share: the document they belong to, and a cache of each
// channel's uncalibrated units, the units the channel had before any calibration of this
// module. Every calibration is computed from them, and a calibration switched off gives them
// back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "calibration/calibrator_host.h"
#include "foundation/bin_stream.h"

namespace Tavrin {

class Model;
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
    // The kinds of the models it reads, in the order of the steps it takes them in.
    virtual std::vector<std::int32_t> StepKinds() const = 0;
    // The unit the step of the model kind takes in on the channel as the state now stands: what
    // its values are measured on. None where the state does not apply the step.
    virtual std::optional<VSK::PrefixedUnit> GetStepInputUnit(LONG channel, std::int32_t kind) = 0;

    // Why the calibration, applied, cannot be bound to the channel: it gives no units, or units
    // under which the channel's samples (those of every record) would all read one value or
    // leave the float range a recording holds them in. None when it can, and while it is not
    // applied.
    std::optional<std::wstring> WhyNotBindable(LONG channel);

    // While it lives, the calibrator reads `standIn` (a model of a kind it reads) in place of
    // the document's model of that kind: what a change would make of the calibration is worked
    // out on a copy, and nothing is stored.
    class ModelStandIn {
    public:
        ModelStandIn(CalibratorBase& calibrator, std::shared_ptr<Model> standIn);
        ModelStandIn(const ModelStandIn&) = delete;
        ModelStandIn& operator=(const ModelStandIn&) = delete;
        ~ModelStandIn();

    private:
        std::shared_ptr<Model>* m_held;
        std::shared_ptr<Model> m_other;
    };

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
    // The channel's recorded unit, with the prefix the host keeps apart from it: that of its
    // uncalibrated units, else of its sampling set-up; empty when the host tells none.
    VSK::PrefixedUnit GetRawUnit(LONG channel) const;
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
    // not finite, when the two calibrated values read alike, or the host refuses; the reason is
    // kept for WhyNotBindable.
    bool CreateTwoPointUnits(const Uncalibrated& uncalibrated, double raw1, double raw2,
                             double calibrated1, double calibrated2,
                             const VSK::PrefixedUnit& calibratedUnit, IUnknown** units);
    // Where the calibrator keeps the document's model of the kind; null for a kind it does not
    // read.
    virtual std::shared_ptr<Model>* HeldModel(std::int32_t) { return nullptr; }

    TavrinDocument& Document() const { return m_document; }
    const CalibratorHost& Host() const { return m_host; }

private:
    using Cache = std::unordered_map<std::uint32_t, ComPtr<IUnknown>>;

    // The least and the greatest sample of the channel over its records, in its raw base unit
    // and as the channel shows them.
    struct SampleRange {
        double rawLowest;
        double rawHighest;
        double shownLowest;
        double shownHighest;
    };
    std::optional<SampleRange> GetSampleRange(LONG channel) const;
    // The texts that say why: the samples would all read one value, or would leave the floats.
    struct SamplesNotKeptTexts {
        UINT alike;
        UINT beyond;
    };
    // Why the channel's samples (those of every record) would all read one value, or leave the
    // float range a recording holds them in, under `units`; none when they would not, and for
    // units without a conversion.
    std::optional<std::wstring> WhySamplesNotKept(LONG channel, IUnknown* units, SamplesNotKeptTexts texts) const;

    TavrinDocument& m_document;
    CalibratorHost m_host;
    Cache m_uncalibrated;
    // Why the last CreateTwoPointUnits made no units.
    std::wstring m_whyNoUnits;
};

}  // namespace Tavrin
