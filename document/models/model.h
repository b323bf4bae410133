#pragma once

// The root of every settings model: a reference-counted object that others observe (subject),
// that observes other models (observer, through its event table), and that keeps typed
// settings by id. The operations stand in slot order; ModelBaseNoTpl implements them.

#include <cstdint>
#include <vector>

#include "document/models/id_string_pair.h"
#include "document/models/setting_types.h"
#include "document/models/setting_values.h"
#include "foundation/bin_stream.h"
#include "host/com_object_root.h"
#include "host/event_handler.h"
#include "host/subject.h"

namespace Tavrin {

class Model : public MOXSubject, public MOXEventHandlerT<1>, public VSK::CComObjectRoot {
public:
    // IUnknown, ISubject, IObserver, IMOXCommandHandler and IMessageHandler.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    // At 0 the model is marked dead and destroyed.
    ULONG Release() override;

    ~Model() override = default;

    // Publishes the pending changes; false when nothing was told.
    virtual bool Commit() = 0;
    // Restores the values of before the pending changes.
    virtual void Revert() = 0;
    // The validation status, announced to the observers when it has a problem.
    virtual IdStringPair CheckSettings() = 0;
    // The first status with a problem of CheckSettings and the apply status.
    virtual IdStringPair GetStatus() = 0;
    // While set, commits drop the pending changes instead of publishing them.
    virtual bool SetCommitSuppressed(bool suppressed) = 0;
    // True while a commit sends its notifications.
    virtual bool IsPublishing() const = 0;
    // Takes every value the other model of the same kind stores; false for another kind.
    virtual bool CopyFrom(Model* source) = 0;
    virtual std::int32_t GetModelNumber() const = 0;
    virtual SettingIdSet GetSettingIds() const = 0;
    // The primary (state) and secondary (setup) records. A load answers whether it took the
    // record; the version is the one the record was written with.
    virtual bool LoadState(VSK::BinIStream& stream, std::int32_t version) = 0;
    virtual void SaveState(VSK::BinOStream& stream) = 0;
    virtual bool LoadSetup(VSK::BinIStream& stream, std::int32_t version) = 0;
    virtual void SaveSetup(VSK::BinOStream& stream) = 0;

    // Typed getters: the stored field of the id, or null when the model lacks the id or holds
    // it with another type. Callers may write through it.
    virtual void GetRecord20Setting(std::int32_t id, DoubleGrid** value) = 0;
    virtual void GetIdSetSetting(std::int32_t id, IdSet** value) = 0;
    virtual void GetWordPairSetting(std::int32_t id, WordPair** value) = 0;
    virtual void GetHashSet2Setting(std::int32_t id, IdSet** value) = 0;
    virtual void GetEnumSetting(std::int32_t id, std::int32_t** value) = 0;
    virtual void GetRecordListSetting(std::int32_t id, std::vector<SettingRecord>** value) = 0;
    virtual void GetDoubleVectorSetting(std::int32_t id, std::vector<double>** value) = 0;
    virtual void GetVskStringSetting(std::int32_t id, VSK::String** value) = 0;
    virtual void GetTextSetting(std::int32_t id, VSK::PrefixedUnit** value) = 0;
    virtual void GetDoubleSetting(std::int32_t id, double** value) = 0;
    virtual void GetBoolSetting(std::int32_t id, bool** value) = 0;
    virtual void GetIntSetting(std::int32_t id, std::int32_t** value) = 0;

    // Takes the snapshot of the values before the first change.
    virtual void BeginSettingChange() = 0;
    virtual bool IsSettingLocked(std::int32_t id) = 0;
};

}  // namespace Tavrin
