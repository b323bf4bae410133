#pragma once

// Test models of their own kinds: a probe that holds one setting of every value type, and
// one that observes the probe and counts its reactions. The probe declares the values 0, 1 and
// 5 for its enumerator (0), numbers from 0 for its double (3) and its records' values (40),
// the units mL and µS for its unit (13) and positions from record 0 for its word pair (59).

#include "document/models/model_base.h"
#include "document/models/model_factory.h"

namespace models_tests {

using namespace Tavrin;

inline constexpr std::int32_t ProbeKind = 90;
inline constexpr std::int32_t WatcherKind = 91;

// The ids the probe holds, one per value type in type-code order, and 94.
inline constexpr std::int32_t ProbeIds[] = {0, 1, 7, 3, 13, 29, 37, 40, 55, 59, 41, 38, 94};

class ProbeModel final : public ModelBase<ProbeKind> {
public:
    explicit ProbeModel(TavrinDocument* owner);
    ~ProbeModel() override;

    // The scalars, the unit and the string.
    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;
    // The containers; a probe set to write it cut short writes half of it.
    bool LoadSetup(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveSetup(VSK::BinOStream& stream) override;

    IdStringPair GetValidationStatus() override { return validation; }
    IdStringPair GetApplyStatus() override { return apply; }
    bool IsSettingLockedCore(std::int32_t id) override { return id == lockedId; }

    IdStringPair validation;
    IdStringPair apply;
    std::int32_t lockedId = -1;
    bool writeCutSetup = false;

    static inline int alive = 0;

    std::int32_t enumValue = 0;
    std::int32_t channel = NoChannel;
    bool flag = false;
    double number = 1.0;
    VSK::PrefixedUnit unit{L"L", 7};
    VSK::String text;
    std::vector<double> numbers;
    std::vector<SettingRecord> records;
    IdSet keys;
    WordPair pair;
    IdSet ids;
    DoubleGrid grid;
    std::int32_t signal = 94;
};

// Observes the owner's probe; counts the changes it hears of, each model for itself.
class WatcherModel final : public ModelBase<WatcherKind> {
public:
    explicit WatcherModel(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;
    void OnModelChanged(Model* source, const SettingIdSet& changed) override;

    std::int32_t value = 0;  // 20
    int reactions = 0;
    SettingIdSet lastChanged;
    static inline int totalReactions = 0;
};

}  // namespace models_tests
