#pragma once

// The settings store every model kind derives from: a map from setting id to a typed pointer
// into the concrete model's fields, the typed getters and setters, and the change protocol
// (snapshot on the first change, commit, revert, copy, notification).

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "document/models/model.h"
#include "document/models/model_messages.h"
#include "document/models/setting_limits.h"
#include "host/event_table.h"

namespace Tavrin {

class TavrinDocument;

class ModelBaseNoTpl : public MOX::MOXEventTableOwner<ModelBaseNoTpl, Model> {
public:
    // The owner is the document the model belongs to (not owned); null for a model of none.
    explicit ModelBaseNoTpl(TavrinDocument* owner);

    bool Commit() override;
    void Revert() override;
    IdStringPair CheckSettings() override;
    IdStringPair GetStatus() override;
    bool SetCommitSuppressed(bool suppressed) override;
    bool IsPublishing() const override { return m_publishing; }
    // All or nothing: when the other model's records cannot be taken whole, this model keeps
    // every value it had and nothing is sent.
    bool CopyFrom(Model* source) override;
    SettingIdSet GetSettingIds() const override;
    bool LoadState(VSK::BinIStream&, std::int32_t) override { return true; }
    void SaveState(VSK::BinOStream&) override {}
    bool LoadSetup(VSK::BinIStream&, std::int32_t) override { return true; }
    void SaveSetup(VSK::BinOStream&) override {}

    void GetRecord20Setting(std::int32_t id, DoubleGrid** value) override;
    void GetIdSetSetting(std::int32_t id, IdSet** value) override;
    void GetWordPairSetting(std::int32_t id, WordPair** value) override;
    void GetHashSet2Setting(std::int32_t id, IdSet** value) override;
    void GetEnumSetting(std::int32_t id, std::int32_t** value) override;
    void GetRecordListSetting(std::int32_t id, std::vector<SettingRecord>** value) override;
    void GetDoubleVectorSetting(std::int32_t id, std::vector<double>** value) override;
    void GetVskStringSetting(std::int32_t id, VSK::String** value) override;
    void GetTextSetting(std::int32_t id, VSK::PrefixedUnit** value) override;
    void GetDoubleSetting(std::int32_t id, double** value) override;
    void GetBoolSetting(std::int32_t id, bool** value) override;
    void GetIntSetting(std::int32_t id, std::int32_t** value) override;

    void BeginSettingChange() override;
    bool IsSettingLocked(std::int32_t id) override { return IsSettingLockedCore(id); }

    // What the user's values are worth: the empty status when acceptable.
    virtual IdStringPair GetValidationStatus() { return IdStringPair::Empty(); }
    // Whether the model's step can be applied or is complete.
    virtual IdStringPair GetApplyStatus() { return IdStringPair::Empty(); }
    // Why the values the model holds could not be applied, whatever the steps before it say: a
    // value missing, or one the calibration cannot work with; the empty status when they can.
    virtual IdStringPair GetValuesApplyStatus() { return IdStringPair::Empty(); }
    // Why the calibration cannot stand applied on the step it is measured behind: that step is
    // not applied. Its doors refuse it through GetApplyStatus; a document read whole asks this.
    virtual IdStringPair GetStepBehindStatus() { return IdStringPair::Empty(); }
    // Why the model's records would not keep the value the setting holds, its other settings as
    // they are: a save drops it and the document reads back another. None when they keep it.
    virtual std::optional<IdStringPair> WhyNotKept(std::int32_t) const { return std::nullopt; }
    // The reaction to a published change of an observed model.
    virtual void OnModelChanged(Model* source, const SettingIdSet& changed);
    virtual bool IsSettingLockedCore(std::int32_t id);

    // Typed setters: false, changing nothing, when the setting is locked or the model lacks
    // it; true without change when the value is equal by the type's rule; otherwise the
    // snapshot is taken and the value stored. They never publish: the caller commits.
    bool SetEnumSetting(std::int32_t id, std::int32_t value);
    bool SetIntSetting(std::int32_t id, std::int32_t channel);
    bool SetBoolSetting(std::int32_t id, bool value);
    bool SetDoubleSetting(std::int32_t id, double value);
    bool SetTextSetting(std::int32_t id, const VSK::PrefixedUnit& value);
    bool SetVskStringSetting(std::int32_t id, const VSK::String& value);
    bool SetDoubleVectorSetting(std::int32_t id, const std::vector<double>& value);
    bool SetRecordListSetting(std::int32_t id, const std::vector<SettingRecord>& value);
    bool SetHashSet2Setting(std::int32_t id, const IdSet& value);
    bool SetWordPairSetting(std::int32_t id, const WordPair& value);
    bool SetIdSetSetting(std::int32_t id, const IdSet& value);
    bool SetRecord20Setting(std::int32_t id, const DoubleGrid& value);

    // Changes are pending: a snapshot of the values before them is held.
    bool HasPendingChanges() const { return m_snapshot != nullptr; }
    TavrinDocument* GetOwner() const { return m_owner; }

    // What the model declares of the setting's values (setting_limits.h); null for nothing.
    const SettingLimit* DeclaredLimit(std::int32_t id) const;
    // The bool setting that says the model's calibration is applied; none for a model without.
    std::optional<std::int32_t> AppliedFlag() const { return m_appliedFlag; }
    // The channels of the owner's recording; 0 without an owner.
    LONG ChannelCount() const;
    // Whether the channel is neither none nor one of the owner's recording.
    bool IsChannelOutOfRange(std::int32_t channel) const;

    // One entry: message 34 from an observed model calls OnModelChanged, except while the
    // owner restores its settings and in a snapshot.
    static MOX::MOXEventTable& GetEventTable();

protected:
    // Binds the id to a field of the concrete model with the type of the code, which must be
    // the id's own; a second registration of the id replaces the first.
    template <SettingType Type, class Field>
    void RegisterSetting(std::int32_t id, Field& field)
    {
        if (SettingTypeOf(id) != Type) throw std::logic_error("a setting id of another type");
        m_settings.insert_or_assign(
            id, SettingRef(std::in_place_index<static_cast<std::size_t>(Type)>, &field));
    }

    // Declared beside the setting's registration; a second declaration replaces the first.
    void DeclareLimit(std::int32_t id, SettingLimit limit) { m_limits.insert_or_assign(id, std::move(limit)); }
    // Declared beside the registration of a calibration's applied flag.
    void DeclareAppliedFlag(std::int32_t id) { m_appliedFlag = id; }

    // Observes the owner's model of the kind, made when absent.
    void ObserveModel(std::int32_t kind);
    // Whether the owner's model of the kind reports a problem or an incomplete step.
    bool QueryModelStatus(std::int32_t kind);
    // Setting 34 of the owner's set-up model (the workflow is on); false without one.
    bool GetGeneralBoolSetting34();

private:
    template <std::size_t Type>
    std::variant_alternative_t<Type, SettingRef> Find(std::int32_t id) const;
    template <std::size_t Type, class Value>
    bool SetSetting(std::int32_t id, const Value& value);

    void ReceiveModelChanged(const ModelChangedData& data);
    // Stops observing and reacting: a snapshot only keeps values.
    void BecomeSnapshot();
    // The document whose models' reactions a publication of this model sets off; none for a
    // snapshot, whose copies change nothing of the document's.
    TavrinDocument* PublishingOwner() const { return m_isSnapshot ? nullptr : m_owner; }

    std::unordered_map<std::int32_t, SettingRef> m_settings;
    std::unordered_map<std::int32_t, SettingLimit> m_limits;
    std::optional<std::int32_t> m_appliedFlag;
    TavrinDocument* m_owner;
    bool m_commitSuppressed = false;
    std::shared_ptr<Model> m_snapshot;
    bool m_publishing = false;
    bool m_isSnapshot = false;
};

}  // namespace Tavrin
