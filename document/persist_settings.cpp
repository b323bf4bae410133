#include "document/persist_settings.h"

#include <new>

#include "calibration/calibrator_base.h"
#include "calibration/volume_calibrator.h"
#include "document/legacy_settings.h"
#include "document/measured_steps.h"
#include "document/models/model.h"
#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"
#include "document/models/setting_reads.h"
#include "document/setting_text.h"
#include "document/settings_refusal.h"
#include "foundation/boot_log.h"
#include "foundation/format_stream.h"
#include "foundation/module_instance.h"
#include "foundation/storage_bin_stream.h"
#include "foundation/xvsk.h"
#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/message_box.h"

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

[[noreturn]] void RefuseRecord(const std::wstring& why) { throw SettingsRefusal(SettingsCorrupt, why); }

constexpr UINT ModuleCaption = 2010;
constexpr UINT TextWithdrawnText = 516;

VSK::String Resource(UINT id) { return VSK::String::ConstructFromResource(VSK::ModuleInstance(), id, true); }

std::wstring Number(ULONG value) { return std::to_wstring(value); }

// "KIND.ID = VALUE" for each channel setting of the model.
std::wstring ChannelSettings(ModelBaseNoTpl& model, std::int32_t kind)
{
    std::wstring listed;
    const SettingIdSet ids = model.GetSettingIds();
    for (std::int32_t id = 0; id < SettingIdCount; ++id)
        if (ids.test(static_cast<std::size_t>(id)) && SettingTypeOf(id) == SettingType::Channel)
            listed += (listed.empty() ? L"" : L", ") + std::to_wstring(kind) + L"." + std::to_wstring(id) + L" = " +
                      FormatSetting(model, id).value_or(L"");
    return listed;
}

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
        ReadRecord(stream);
        WithdrawTextsNotOneLine();
        RefuseSettingsOutOfRange();
        m_document->OnSettingsStreamRead(m_index);
        return S_OK;
    } catch (const SettingsRefusal& refused) {
        return Refuse(refused.Code(), refused.Why());
    } catch (const XVSK& error) {
        return Refuse(error.Code(), error.GetText().CStr());
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, L"there is no memory to read the record");
    }
}

HRESULT TavrinDocument::PersistSettings::Refuse(HRESULT code, const std::wstring& why)
{
    return MOX::RefuseWithErrorInfo(code, IID_IPersistStreamInit, why);
}

void TavrinDocument::PersistSettings::ReadRecord(IStream* stream)
{
    const ULARGE_INTEGER start = StreamPosition(stream);
    const ULONG current = Marker();
    // A record that keeps no units of the steps' measurements tells none.
    if (!m_setupStream) m_document->m_measuredSteps->Clear();
    {
        StorageBinIStreamLite reader(stream);
        ULONG marker = 0;
        if (FAILED(reader.ReadULong(&marker))) RefuseRecord(L"the stream ends before its record's version");
        if (marker == 0) RefuseRecord(L"the record's version is 0");
        if (marker > current)
            throw SettingsRefusal(SettingsTooNew, L"the record is of version " + Number(marker) +
                                                      L", newer than this module reads (" + Number(current) + L")");
        if (marker >= (m_setupStream ? FirstCurrentSetupMarker : FirstCurrentStateMarker)) {
            ReadModels(reader, marker);
            return;
        }
    }
    // An older record: its own reader starts again where this one did.
    if (FAILED(SeekTo(stream, start))) RefuseRecord(L"the stream cannot be read again from its start");
    if (m_setupStream)
        ReadLegacySetupRecord(*m_document, stream);
    else
        ReadLegacyStateRecord(*m_document, stream);
}

void TavrinDocument::PersistSettings::ReadModels(VSK::BinIStream& reader, ULONG marker)
{
    ULONG count = 0;
    if (FAILED(reader.ReadULong(&count))) RefuseRecord(L"the record ends before its count of models");
    // Each model starts with its kind's word.
    if (const auto beyond = CountBeyondBytesLeft(reader, count, sizeof(ULONG)))
        RefuseRecord(L"its count of models, " + Number(count) + L", is " + *beyond);
    const std::wstring record = m_setupStream ? L"secondary record" : L"primary record";
    for (ULONG i = 0; i < count; ++i) {
        const std::wstring place = L"model " + Number(i + 1) + L" of " + Number(count);
        ULONG kind = 0;
        if (FAILED(reader.ReadULong(&kind))) RefuseRecord(L"the record ends before the kind of its " + place);
        const std::shared_ptr<Model> model = m_document->GetModel(static_cast<std::int32_t>(kind));
        if (!model) RefuseRecord(L"the kind of its " + place + L", " + Number(kind) + L", is no model's");
        ULONG at = 0;
        reader.GetPosition(&at);
        const auto version = static_cast<std::int32_t>(marker);
        if (!(m_setupStream ? model->LoadSetup(reader, version) : model->LoadState(reader, version)))
            RefuseRecord(L"the " + record + L" of model kind " + Number(kind) + L", from byte " + Number(at) +
                         (reader.AtEnd() ? L", is cut short: the stream ends inside it"
                                         : L", holds a text whose length fields disagree"));
    }
    if (!m_setupStream) m_document->ReadCalibrationState(reader);
    ULONG end = 0;
    if (FAILED(reader.ReadULong(&end))) RefuseRecord(L"the record ends before its closing version");
    // The units the steps were measured in follow the bound channel where they were kept.
    if (!m_setupStream && end == MeasuredSteps::Tag) {
        m_document->m_measuredSteps->Read(reader);
        if (FAILED(reader.ReadULong(&end))) RefuseRecord(L"the record ends before its closing version");
    }
    if (end != marker)
        RefuseRecord(L"the record closes with " + Number(end) + L" where its version " + Number(marker) + L" belongs");
}

void TavrinDocument::PersistSettings::WithdrawTextsNotOneLine()
{
    for (const auto& [kind, model] : m_document->m_models) {
        ModelBaseNoTpl* settings = SettingsOf(model);
        if (settings == nullptr) continue;
        const SettingIdSet ids = settings->GetSettingIds();
        for (std::int32_t id = 0; id < SettingIdCount; ++id) {
            if (!ids.test(static_cast<std::size_t>(id)) || SettingTypeOf(id) != SettingType::String) continue;
            VSK::String* held = nullptr;
            settings->GetVskStringSetting(id, &held);
            const std::optional<IdStringPair> why = SettingOutOfRange(*settings, id, *held);
            if (!why) continue;
            VSK::OFormatStringStream text(TextWithdrawnText);
            text << std::to_wstring(kind) + L"." + std::to_wstring(id)
                 << EscapedControls(std::wstring_view(held->CStr(), held->Length()))
                 << std::wstring(why->title.CStr()) + L": " + why->message.CStr();
            const std::shared_ptr<Model> defaults = AdoptModel(CreateModel(kind, nullptr));
            VSK::String* initial = nullptr;
            if (ModelBaseNoTpl* fresh = SettingsOf(defaults)) fresh->GetVskStringSetting(id, &initial);
            settings->SetVskStringSetting(id, initial != nullptr ? *initial : VSK::String());
            settings->Commit();
            MessageBoxW(m_document->MainWindow(), text.CStr(), Resource(ModuleCaption).CStr(), MB_ICONEXCLAMATION);
        }
    }
}

void TavrinDocument::PersistSettings::RefuseSettingsOutOfRange()
{
    for (const auto& [kind, model] : m_document->m_models) {
        ModelBaseNoTpl* settings = SettingsOf(model);
        if (settings == nullptr) continue;
        const std::optional<StoredSettingOutOfRange> refused = FirstSettingOutOfRange(*settings);
        if (!refused) continue;
        const std::wstring setting = std::to_wstring(kind) + L"." + std::to_wstring(refused->id);
        const std::wstring held = EscapedControls(FormatSetting(*settings, refused->id).value_or(L""));
        RefuseRecord(L"setting " + setting + L" holds " + held + L": " + refused->why.message.CStr());
    }
    // The set-up's source channels are held to the set-up's own check of them, as a typed choice is.
    ModelBaseNoTpl* setup = SettingsOf(m_document->FindSetupModel());
    if (setup == nullptr) return;
    if (const IdStringPair status = setup->GetValidationStatus(); status.code != 0)
        RefuseRecord(L"settings " + ChannelSettings(*setup, setup->GetModelNumber()) + L": " + status.title.CStr() +
                     L": " + status.message.CStr());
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
    if (!m_setupStream) {
        m_document->WriteCalibrationState(writer);
        m_document->m_measuredSteps->Write(writer);
    }
    writer.WriteULong(marker);
}

HRESULT TavrinDocument::PersistSettings::InitNew()
{
    if (m_document == nullptr) return E_UNEXPECTED;
    const bool inUse = m_document->IsPersistenceInUse(m_index);
    if (inUse) m_document->ResetModelsToDefaults();
    // The host holds no record of this stream: it counts as read.
    m_document->OnSettingsStreamRead(m_index);
    return inUse ? S_OK : S_FALSE;
}

void TavrinDocument::ReadCalibrationState(VSK::BinIStream& reader)
{
    const std::pair<const wchar_t*, CalibratorBase*> calibrators[] = {{L"volume", GetVolumeCalibrator()},
                                                                       {L"pressure", GetPressureCalibrator()}};
    for (const auto& [name, calibrator] : calibrators) {
        if (calibrator == nullptr) continue;
        std::wstring why;
        if (const HRESULT read = calibrator->Load(reader, &why); read != S_OK)
            throw SettingsRefusal(read, L"the " + std::wstring(name) + L" calibrator's channel units " + why);
    }
    ULONG channel = 0;
    if (FAILED(reader.ReadULong(&channel))) RefuseRecord(L"the record ends before its bound channel");
    m_lastChannel = static_cast<LONG>(channel);
}

void TavrinDocument::WriteCalibrationState(VSK::BinOStream& writer)
{
    for (CalibratorBase* calibrator : {static_cast<CalibratorBase*>(GetVolumeCalibrator()), GetPressureCalibrator()})
        if (calibrator != nullptr) calibrator->Save(writer);
    writer.WriteULong(static_cast<ULONG>(m_lastChannel));
}

}  // namespace Tavrin
