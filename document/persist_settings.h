#pragma once

// One of the two objects through which the host saves the document's settings with its own
// document: object 0 writes the models' state, the calibrators and the bound channel (marker
// 22), object 1 the models' setup (marker 12). Each also reads the older field-by-field record
// of its stream. Nothing thrown inside crosses the interface: a failure is the HRESULT.

#include <atomic>

#include "host/tavrin_document.h"
#include "platform/com/error_info.h"
#include "platform/com/persist.h"
#include "platform/com/storage.h"
#include "platform/com/stream.h"

namespace VSK {
class BinIStream;
class BinOStream;
}  // namespace VSK

namespace Tavrin {

// The markers of the current records, and the first of them the current reader takes.
inline constexpr ULONG StateRecordMarker = 22;
inline constexpr ULONG SetupRecordMarker = 12;
inline constexpr ULONG FirstCurrentStateMarker = 17;
inline constexpr ULONG FirstCurrentSetupMarker = 10;

// A record that does not read.
inline constexpr HRESULT SettingsCorrupt = hresult_from_bits(0xA004820A);
// A record of a newer version.
inline constexpr HRESULT SettingsTooNew = hresult_from_bits(0xA0048205);

class TavrinDocument::PersistSettings final : public IPersistStreamInit, public ISupportErrorInfo {
public:
    // Index 0 keeps the models' state, index 1 their setup.
    PersistSettings(TavrinDocument& document, LONG index);
    PersistSettings(const PersistSettings&) = delete;
    PersistSettings& operator=(const PersistSettings&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // The document's class: TavrinDocumentGUID.
    HRESULT GetClassID(CLSID* classId) override;
    HRESULT IsDirty() override;
    // Models read before a failure keep what they read. Every refusal leaves an error object
    // that names the field or setting and why: a record that does not read (0xA004820A), one
    // of a newer version (0xA0048205), and one whose settings the models would not take typed
    // (0xA004820A): a value outside what its model declares of it (an enumerator outside its
    // list, a channel the recording lacks, a number or position outside its range), or source
    // channels the set-up's check refuses (one channel for pressure and volume). A text that
    // is not one line is not refused but withdrawn (WithdrawTextsNotOneLine).
    HRESULT Load(IStream* stream) override;
    // STG_E_WRITEFAULT, the object still dirty, when a write or the final flush failed.
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    // Every model takes its defaults, once the object is in use (registered or loaded);
    // S_FALSE before. The stream counts as read, with nothing in it
    // (TavrinDocument::OnSettingsStreamRead).
    HRESULT InitNew() override;
    // Load sets an error object when it refuses a setting.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // The document goes first when the host keeps the object longer: the object then saves
    // and loads nothing (E_UNEXPECTED).
    void ForgetDocument() { m_document = nullptr; }

    bool modified = false;
    bool loaded = false;

private:
    ~PersistSettings() = default;

    ULONG Marker() const { return m_setupStream ? SetupRecordMarker : StateRecordMarker; }
    // These throw SettingsRefusal (document/settings_refusal.h) for what they do not take.
    void ReadRecord(IStream* stream);
    void ReadModels(VSK::BinIStream& reader, ULONG marker);
    // A text setting the models would not take typed (a line break, stored as typed before
    // texts were held to one line) takes its default, and the user is told which setting and
    // what it held in a message box: the document opens.
    void WithdrawTextsNotOneLine();
    // The values of the settings. An applied flag is not refused: one that cannot stand is
    // withdrawn once the whole document is read (TavrinDocument::OnSettingsStreamRead).
    void RefuseSettingsOutOfRange();
    // Leaves the error object that says why; answers the code.
    HRESULT Refuse(HRESULT code, const std::wstring& why);
    void WriteRecord(VSK::BinOStream& writer);

    std::atomic<ULONG> m_references{0};
    TavrinDocument* m_document;
    LONG m_index;
    bool m_setupStream;
};

}  // namespace Tavrin
