#include "document/persist_settings.h"

#include <new>

#include "calibration/calibrator_base.h"
#include "calibration/volume_calibrator.h"
#include "document/legacy_settings.h"
#include "document/models/model.h"
#include "document/models/setting_reads.h"
#include "document/setting_ranges.h"
#include "document/setting_text.h"
#include "foundation/boot_log.h"
#include "foundation/storage_bin_stream.h"
#include "foundation/xvsk.h"
#include "host/message_class_guids.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {
namespace {

// The document's restoring flag, set for as long as a load runs however it ends.
class RestoringScope {
public:
    explicit RestoringScope(TavrinDocument& document) : m_document(document) { m_document.SetRestoring(true); }
    RestoringScope(const RestoringScope&) = delete;
    RestoringScope& operator=(const RestoringScope&) = delete;
    ~RestoringScope() { m_document.SetRestoring(false); }

private:
    TavrinDocument& m_document;
};

ULARGE_INTEGER StreamPosition(IStream* stream)
{
    ULARGE_INTEGER position{};
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
    return position;
}

HRESULT SeekTo(IStream* stream, ULARGE_INTEGER position)
{
    LARGE_INTEGER move{};
    move.QuadPart = static_cast<LONGLONG>(position.QuadPart);
    return stream->Seek(move, STREAM_SEEK_SET, nullptr);
}

bool Good(const VSK::BinStream& stream) { return stream.ErrorState() == VSK::BinStream::NoError; }

}  // namespace

TavrinDocument::PersistSettings::PersistSettings(TavrinDocument& document, LONG index)
    : m_document(&document), m_index(index), m_setupStream(index == 1)
{
}

HRESULT TavrinDocument::PersistSettings::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IPersistStreamInit)
        *object = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_ISupportErrorInfo)
        *object = static_cast<ISupportErrorInfo*>(this);
    else
        *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT TavrinDocument::PersistSettings::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IID_IPersistStreamInit ? S_OK : S_FALSE;
}

ULONG TavrinDocument::PersistSettings::AddRef() { return ++m_references; }

ULONG TavrinDocument::PersistSettings::Release()
{
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT TavrinDocument::PersistSettings::GetClassID(CLSID* classId)
{
    if (classId == nullptr) return E_POINTER;
    *classId = TavrinDocumentGUID;
    return S_OK;
}

HRESULT TavrinDocument::PersistSettings::IsDirty() { return modified ? S_OK : S_FALSE; }

HRESULT TavrinDocument::PersistSettings::GetSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }

HRESULT TavrinDocument::PersistSettings::Load(IStream* stream)
{
    if (stream == nullptr) return E_POINTER;
    if (m_document == nullptr) return E_UNEXPECTED;
    const RestoringScope restoring(*m_document);
    // A failure raised inside is answered as the HRESULT, for the host to report.
    const VSK::BootLogSilenced quiet;
    loaded = true;
    SetErrorInfo(0, nullptr);
    try {
        const HRESULT read = ReadRecord(stream);
        return read == S_OK ? RefuseSettingsOutOfRange() : read;
    } catch (const XVSK& error) {
        return error.Code();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TavrinDocument::PersistSettings::ReadRecord(IStream* stream)
{
    const ULARGE_INTEGER start = StreamPosition(stream);
    const ULONG current = Marker();
    {
        StorageBinIStreamLite reader(stream);
        ULONG marker = 0;
        if (FAILED(reader.ReadULong(&marker)) || marker == 0) return SettingsCorrupt;
        if (marker > current) return SettingsTooNew;
        if (marker >= (m_setupStream ? FirstCurrentSetupMarker : FirstCurrentStateMarker))
            return ReadModels(reader, marker);
    }
    // An older record: its own reader starts again where this one did.
    if (FAILED(SeekTo(stream, start))) return SettingsCorrupt;
    return m_setupStream ? ReadLegacySetupRecord(*m_document, stream)
                         : ReadLegacyStateRecord(*m_document, stream);
}

HRESULT TavrinDocument::PersistSettings::ReadModels(VSK::BinIStream& reader, ULONG marker)
{
    ULONG count = 0;
    reader.ReadULong(&count);
    // The loop ends at the first read that fails: the count alone allocates nothing.
    for (ULONG i = 0; i < count && Good(reader); ++i) {
        ULONG kind = 0;
        if (FAILED(reader.ReadULong(&kind))) break;
        const std::shared_ptr<Model> model = m_document->GetModel(static_cast<std::int32_t>(kind));
        if (!model) return SettingsCorrupt;
        const auto version = static_cast<std::int32_t>(marker);
        if (!(m_setupStream ? model->LoadSetup(reader, version) : model->LoadState(reader, version)))
            return SettingsCorrupt;
    }
    if (!Good(reader)) return SettingsCorrupt;
    if (!m_setupStream)
        if (const HRESULT state = m_document->ReadCalibrationState(reader); state != S_OK) return state;
    ULONG end = 0;
    reader.ReadULong(&end);
    return end == marker && Good(reader) ? S_OK : SettingsCorrupt;
}

HRESULT TavrinDocument::PersistSettings::RefuseSettingsOutOfRange()
{
    for (const auto& [kind, model] : m_document->m_models) {
        ModelBaseNoTpl* settings = SettingsOf(model);
        if (settings == nullptr) continue;
        const std::optional<StoredSettingOutOfRange> refused = FirstSettingOutOfRange(*settings);
        if (!refused) continue;
        const std::wstring setting = std::to_wstring(kind) + L"." + std::to_wstring(refused->id);
        const std::wstring description = L"setting " + setting + L" holds " +
                                         FormatSetting(*settings, refused->id).value_or(L"") + L": " +
                                         refused->why.message.CStr();
        ComPtr<ICreateErrorInfo> created;
        ComPtr<IErrorInfo> error;
        if (SUCCEEDED(CreateErrorInfo(created.ReleaseAndGetAddressOf())) &&
            SUCCEEDED(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(error.ReleaseAndGetAddressOf())))) {
            created->SetGUID(IID_IPersistStreamInit);
            created->SetDescription(description.c_str());
            SetErrorInfo(0, error.Get());
        }
        return SettingsCorrupt;
    }
    return S_OK;
}

HRESULT TavrinDocument::PersistSettings::Save(IStream* stream, BOOL clearDirty)
{
    if (stream == nullptr) return E_POINTER;
    if (m_document == nullptr) return E_UNEXPECTED;
    try {
        StorageBinOStreamLite writer(stream, true);
        WriteRecord(writer);
        // Only an explicit close tells whether the last bytes reached the stream.
        const bool flushed = writer.Close();
        if (!flushed || !Good(writer)) return STG_E_WRITEFAULT;
    } catch (const XVSK& error) {
        return error.Code();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (clearDirty) modified = false;
    return S_OK;
}

void TavrinDocument::PersistSettings::WriteRecord(VSK::BinOStream& writer)
{
    const ULONG marker = Marker();
    writer.WriteULong(marker);
    writer.WriteULong(static_cast<ULONG>(m_document->m_models.size()));
    for (const auto& [kind, model] : m_document->m_models) {
        writer.WriteULong(static_cast<ULONG>(kind));
        if (m_setupStream)
            model->SaveSetup(writer);
        else
            model->SaveState(writer);
    }
    if (!m_setupStream) m_document->WriteCalibrationState(writer);
    writer.WriteULong(marker);
}

HRESULT TavrinDocument::PersistSettings::InitNew()
{
    if (m_document == nullptr) return E_UNEXPECTED;
    if (!m_document->IsPersistenceInUse(m_index)) return S_FALSE;
    m_document->ResetModelsToDefaults();
    return S_OK;
}

HRESULT TavrinDocument::ReadCalibrationState(VSK::BinIStream& reader)
{
    for (CalibratorBase* calibrator : {static_cast<CalibratorBase*>(GetVolumeCalibrator()), GetPressureCalibrator()})
        if (calibrator != nullptr)
            if (const HRESULT read = calibrator->Load(reader); read != S_OK) return read;
    ULONG channel = 0;
    if (SUCCEEDED(reader.ReadULong(&channel))) m_lastChannel = static_cast<LONG>(channel);
    return Good(reader) ? S_OK : SettingsCorrupt;
}

void TavrinDocument::WriteCalibrationState(VSK::BinOStream& writer)
{
    for (CalibratorBase* calibrator : {static_cast<CalibratorBase*>(GetVolumeCalibrator()), GetPressureCalibrator()})
        if (calibrator != nullptr) calibrator->Save(writer);
    writer.WriteULong(static_cast<ULONG>(m_lastChannel));
}

}  // namespace Tavrin
