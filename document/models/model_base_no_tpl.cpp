/*
 * Stores a model's settings by id and carries each change from setter to observers. The first
 * setter that alters a value takes a snapshot, a second model of the same kind holding the old
 * values. Commit compares the model with it and publishes the ids that differ, while Revert copies
 * it back. Copies go through the same two records a document stores, so a field that a kind leaves
 * out of its records is neither copied nor reverted.
 */
#include "document/models/model_base_no_tpl.h"

#include "document/models/model_factory.h"
#include "document/models/setting_equality.h"
#include "foundation/storage_bin_stream.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

namespace Tavrin {
namespace {

// The versions a copy reads its records with: the current ones.
constexpr std::int32_t CurrentStateVersion = 22;
constexpr std::int32_t CurrentSetupVersion = 12;

// A model's two records, written the way the document stores them.
struct ModelRecords {
    ComPtr<IStream> state;
    ComPtr<IStream> setup;
};

ComPtr<IStream> NewMemoryStream()
{
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory on its last release.
    CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
    return stream;
}

void Rewind(IStream* stream)
{
    if (stream != nullptr) stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
}

ModelRecords SaveRecords(Model& model)
{
    ModelRecords records{NewMemoryStream(), NewMemoryStream()};
    {
        StorageBinOStreamLite state(records.state.Get(), true);
        model.SaveState(state);
        StorageBinOStreamLite setup(records.setup.Get(), true);
        model.SaveSetup(setup);
    }
    // Writing leaves each stream at its end, where a reader would find nothing.
    Rewind(records.state.Get());
    Rewind(records.setup.Get());
    return records;
}

bool LoadRecords(Model& model, const ModelRecords& records)
{
    StorageBinIStreamLite state(records.state.Get());
    // A refusal here or in the setup can leave the model partly loaded; CopyFrom then loads its
    // own records back.
    if (!model.LoadState(state, CurrentStateVersion)) return false;
    StorageBinIStreamLite setup(records.setup.Get());
    return model.LoadSetup(setup, CurrentSetupVersion);
}

}  // namespace

ModelBaseNoTpl::ModelBaseNoTpl(TavrinDocument* owner) : m_settings(11), m_owner(owner) {}

MOX::MOXEventTable& ModelBaseNoTpl::GetEventTable()
{
    // One table serves all models; the handler gets the receiving object with each call.
    static MOX::MOXEventTable table{MOX::EventEntry{
        MOX::EventKind::ObserverEvent, 0,
        MsgIdClass<&TavrinDocumentGUID, MessageIndex::ModelChanged>::GetMsgId, nullptr,
        [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
            if (call.payload == nullptr) return E_POINTER;
            static_cast<ModelBaseNoTpl&>(object).ReceiveModelChanged(
                *static_cast<const ModelChangedData*>(call.payload));
            return S_OK;
        }}};
    return table;
}

void ModelBaseNoTpl::ReceiveModelChanged(const ModelChangedData& data)
{
    // A model without an owner has no restoring to wait for and reacts at once.
    if (m_isSnapshot || (m_owner != nullptr && !m_owner->ModelsTakeChanges())) return;
    OnModelChanged(data.model, data.changed);
}

void ModelBaseNoTpl::OnModelChanged(Model*, const SettingIdSet&) {}

bool ModelBaseNoTpl::IsSettingLockedCore(std::int32_t) { return false; }

bool ModelBaseNoTpl::Commit()
{
    if (!m_snapshot) return false;
    if (m_commitSuppressed) {
        // Only the snapshot goes: the fields keep their new values, and a later Revert has nothing
        // to bring back.
        m_snapshot.reset();
        return false;
    }
    // The changes stay pending after a failed check, to be corrected or reverted, unless an
    // observer's own commit dropped them meanwhile.
    if (CheckSettings().code != 0) return false;
    const SettingIdSet changed = Difference(*this, *m_snapshot);
    // Released before anything is sent, so that a setter called by an observer starts a snapshot
    // of its own, which a nested commit can publish.
    m_snapshot.reset();
    if (changed.none()) return false;
    // An observer may commit this same model again during Notify. The inner commit finds the flag
    // set and leaves it so; only the outer one clears it.
    const bool outermost = !m_publishing;
    m_publishing = true;
    if (m_owner != nullptr) m_owner->MarkSettingsChanged();
    // Ends as the function returns, after the flag below is cleared, so the document settles only
    // when this publication is over, and only if no outer scope is still open.
    const TavrinDocument::ModelChangeScope reactions(PublishingOwner());
    const ModelChangedData published{this, changed};
    Notify(ModelChangedMessageId(), &published);
    const ModelApplyData applied{this};
    // Asked after the observers have reacted, so the answer takes in what they changed.
    Notify(GetApplyStatus().code == 0 ? ModelApplicableMessageId() : ModelNotApplicableMessageId(),
           &applied);
    if (outermost) m_publishing = false;
    return true;
}

void ModelBaseNoTpl::Revert()
{
    if (!m_snapshot) return;
    // Holds the snapshot alive through CopyFrom, whose notification may lead an observer to commit
    // and so reset the member.
    const std::shared_ptr<Model> snapshot = m_snapshot;
    CopyFrom(snapshot.get());
    m_snapshot.reset();
}

IdStringPair ModelBaseNoTpl::CheckSettings()
{
    IdStringPair status = GetValidationStatus();
    if (status.code == 0) return status;
    // A commit made while the observers hear of the problem drops its changes unannounced.
    const bool suppressed = m_commitSuppressed;
    // The earlier value is put back afterwards, so a suppression set by the caller outlasts the
    // check.
    m_commitSuppressed = true;
    const ModelCheckFailedData failed{this, status.title, status.message};
    Notify(ModelCheckFailedMessageId(), &failed);
    m_commitSuppressed = suppressed;
    return status;
}

IdStringPair ModelBaseNoTpl::GetStatus()
{
    // Asking for the status is not silent: a validation problem is announced to the observers each
    // time.
    IdStringPair status = CheckSettings();
    if (status.code != 0) return status;
    status = GetApplyStatus();
    if (status.code != 0) return status;
    return IdStringPair::Empty();
}

bool ModelBaseNoTpl::SetCommitSuppressed(bool suppressed)
{
    m_commitSuppressed = suppressed;
    // The answer is the value just set, not the one before it.
    return suppressed;
}

bool ModelBaseNoTpl::CopyFrom(Model* source)
{
    if (source == nullptr || source->GetModelNumber() != GetModelNumber()) return false;
    // Taken before loading, since afterwards the two models no longer differ. The message below
    // goes out even when this set is empty.
    const SettingIdSet changed = Difference(*this, *source);
    const ModelRecords own = SaveRecords(*this);
    if (!LoadRecords(*this, SaveRecords(*source))) {
        LoadRecords(*this, own);
        return false;
    }
    const TavrinDocument::ModelChangeScope reactions(PublishingOwner());
    const ModelChangedData copied{this, changed};
    Notify(ModelChangedMessageId(), &copied);
    return true;
}

SettingIdSet ModelBaseNoTpl::GetSettingIds() const
{
    SettingIdSet ids;
    for (const auto& [id, reference] : m_settings) SetIdBit(ids, id);
    return ids;
}

template <std::size_t Type>
std::variant_alternative_t<Type, SettingRef> ModelBaseNoTpl::Find(std::int32_t id) const
{
    const auto found = m_settings.find(id);
    // The variant's index is the SettingType's number, so a channel asked for as an enum gives
    // null although both are 32-bit integers.
    if (found == m_settings.end() || found->second.index() != Type) return nullptr;
    return std::get<Type>(found->second);
}

#define TAVRIN_TYPED_GETTER(Name, Type, Value)                                                     \
    void ModelBaseNoTpl::Name(std::int32_t id, Value** value)                                      \
    {                                                                                              \
        *value = Find<static_cast<std::size_t>(SettingType::Type)>(id);                            \
    }

// The names do not always match the stored type: Record20 reads a DoubleGrid, HashSet2 a KeySet,
// Text a Unit and Int a Channel. The setters below pair them the same way.
TAVRIN_TYPED_GETTER(GetRecord20Setting, DoubleGrid, DoubleGrid)
TAVRIN_TYPED_GETTER(GetIdSetSetting, IdSet, IdSet)
TAVRIN_TYPED_GETTER(GetWordPairSetting, WordPair, WordPair)
TAVRIN_TYPED_GETTER(GetHashSet2Setting, KeySet, IdSet)
TAVRIN_TYPED_GETTER(GetEnumSetting, Enum, std::int32_t)
TAVRIN_TYPED_GETTER(GetRecordListSetting, RecordList, std::vector<SettingRecord>)
TAVRIN_TYPED_GETTER(GetDoubleVectorSetting, DoubleVector, std::vector<double>)
TAVRIN_TYPED_GETTER(GetVskStringSetting, String, VSK::String)
TAVRIN_TYPED_GETTER(GetTextSetting, Unit, VSK::PrefixedUnit)
TAVRIN_TYPED_GETTER(GetDoubleSetting, Double, double)
TAVRIN_TYPED_GETTER(GetBoolSetting, Bool, bool)
TAVRIN_TYPED_GETTER(GetIntSetting, Channel, std::int32_t)

#undef TAVRIN_TYPED_GETTER

template <std::size_t Type, class Value>
bool ModelBaseNoTpl::SetSetting(std::int32_t id, const Value& value)
{
    if (IsSettingLocked(id)) return false;
    const auto stored = Find<Type>(id);
    if (stored == nullptr) return false;
    // An equal value returns before the snapshot, so setting it leaves nothing pending.
    if (SettingValuesEqual(*stored, value)) return true;
    // Must come before the store, because the snapshot copies the fields as they are now.
    BeginSettingChange();
    *stored = value;
    return true;
}

#define TAVRIN_TYPED_SETTER(Name, Type, Value)                                                     \
    bool ModelBaseNoTpl::Name(std::int32_t id, Value value)                                        \
    {                                                                                              \
        return SetSetting<static_cast<std::size_t>(SettingType::Type)>(id, value);                 \
    }

TAVRIN_TYPED_SETTER(SetEnumSetting, Enum, std::int32_t)
TAVRIN_TYPED_SETTER(SetIntSetting, Channel, std::int32_t)
TAVRIN_TYPED_SETTER(SetBoolSetting, Bool, bool)
TAVRIN_TYPED_SETTER(SetDoubleSetting, Double, double)
TAVRIN_TYPED_SETTER(SetTextSetting, Unit, const VSK::PrefixedUnit&)
TAVRIN_TYPED_SETTER(SetVskStringSetting, String, const VSK::String&)
TAVRIN_TYPED_SETTER(SetDoubleVectorSetting, DoubleVector, const std::vector<double>&)
TAVRIN_TYPED_SETTER(SetRecordListSetting, RecordList, const std::vector<SettingRecord>&)
TAVRIN_TYPED_SETTER(SetHashSet2Setting, KeySet, const IdSet&)
TAVRIN_TYPED_SETTER(SetWordPairSetting, WordPair, const WordPair&)
TAVRIN_TYPED_SETTER(SetIdSetSetting, IdSet, const IdSet&)
TAVRIN_TYPED_SETTER(SetRecord20Setting, DoubleGrid, const DoubleGrid&)

#undef TAVRIN_TYPED_SETTER

void ModelBaseNoTpl::BeginSettingChange()
{
    // Later changes keep the first snapshot, so Revert goes back to the values before all of them.
    if (m_snapshot) return;
    m_snapshot = AdoptModel(CreateModel(GetModelNumber(), m_owner));
    if (!m_snapshot) return;
    // Done before the copy: CopyFrom publishes, and an ordinary model of this owner would set off
    // the document's reactions.
    if (auto* snapshot = dynamic_cast<ModelBaseNoTpl*>(m_snapshot.get()))
        snapshot->BecomeSnapshot();
    m_snapshot->CopyFrom(this);
}

void ModelBaseNoTpl::BecomeSnapshot()
{
    m_isSnapshot = true;
    // A model may have begun observing others as it was made, through ObserveModel. The cast gives
    // the same IObserver pointer that was attached there.
    if (IMOXEventManager* events = MOX::GetEventManager())
        events->RemoveObserver(static_cast<IObserver*>(this));
}

void ModelBaseNoTpl::ObserveModel(std::int32_t kind)
{
    if (m_owner == nullptr) return;
    if (const std::shared_ptr<Model> observed = m_owner->GetModel(kind))
        observed->Attach(static_cast<IObserver*>(this));
}

bool ModelBaseNoTpl::QueryModelStatus(std::int32_t kind)
{
    if (m_owner == nullptr) return false;
    const std::shared_ptr<Model> model = m_owner->GetModel(kind);
    // GetStatus also announces a validation problem to that model's observers. A model that cannot
    // be had counts as no problem.
    return model && model->GetStatus().code != 0;
}

const SettingLimit* ModelBaseNoTpl::DeclaredLimit(std::int32_t id) const
{
    const auto found = m_limits.find(id);
    return found != m_limits.end() ? &found->second : nullptr;
}

LONG ModelBaseNoTpl::ChannelCount() const { return m_owner != nullptr ? m_owner->GetChannelCount() : 0; }

bool ModelBaseNoTpl::IsChannelOutOfRange(std::int32_t channel) const
{
    // With 4 channels, 0 to 3 are in range and 4 is not. Without an owner the count is 0, so every
    // channel but NoChannel is out of range.
    return channel != NoChannel && (channel < 0 || channel >= ChannelCount());
}

bool ModelBaseNoTpl::GetGeneralBoolSetting34()
{
    if (m_owner == nullptr) return false;
    const std::shared_ptr<Model> setup = m_owner->FindSetupModel();
    // Stays null without a set-up model, and the getter leaves null when that model lacks the
    // setting; both read as false.
    bool* workflowOn = nullptr;
    if (setup) setup->GetBoolSetting(34, &workflowOn);
    return workflowOn != nullptr && *workflowOn;
}

}  // namespace Tavrin
