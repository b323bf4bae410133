/*
 * Serves a document's settings, models and calibrators to the host through a COM interface. A call
 * typically checks its out-pointers, looks up the model or calibrator afresh by number, forwards
 * to it and turns the outcome into an HRESULT. No model is kept between calls; the object's own
 * state is a reference count and the document it holds a reference to. String results are set to
 * null before the lookup, so a failed lookup leaves nothing stale in them. SetSettingText hands
 * one value to a model, while Commit and Revert are separate calls that act on the model's changes
 * as a whole.
 */
#include "document/tavrin_settings.h"

#include <sstream>

#include "calibration/volume_calibration_words.h"
#include "calibration/volume_calibrator.h"
#include "document/calibration_standing.h"
#include "document/models/applied_flag.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/model_factory.h"
#include "document/setting_text.h"
#include "foundation/bin_stream.h"
#include "host/com_helpers.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

// Writes the record to memory first, so its full size is known before the host's stream is
// touched. Any number but PrimaryRecord selects the setup record, so the caller has to rule out
// others.
std::string RecordBytes(Model& model, LONG which)
{
    std::stringbuf buffer;
    VSK::BinOStream stream(&buffer);
    if (which == PrimaryRecord)
        model.SaveState(stream);
    else
        model.SaveSetup(stream);
    return buffer.str();
}

// Unreadable text and a value out of range get different codes, so the host can tell them apart
// without the words. The last return serves a value that is none of the enumerators.
HRESULT RefusalOf(SetOutcome outcome)
{
    switch (outcome) {
    case SetOutcome::Stored: return S_OK;
    case SetOutcome::NotAValue: return DISP_E_TYPEMISMATCH;
    case SetOutcome::OutOfRange: return DISP_E_OVERFLOW;
    case SetOutcome::Refused: return E_FAIL;
    case SetOutcome::Missing: return E_INVALIDARG;
    }
    return E_FAIL;
}

}  // namespace

TavrinSettings::TavrinSettings(TavrinDocument& document) : m_document(document)
{
    // The C++ reference alone would not keep the document alive; this count does, until the
    // destructor gives it back.
    m_document.AddRef();
}

TavrinSettings::~TavrinSettings() { m_document.Release(); }

HRESULT TavrinSettings::Create(TavrinDocument& document, void** settings)
{
    if (settings == nullptr) return E_POINTER;
    auto* made = new TavrinSettings(document);
    // The count starts at 0, so this makes the one reference the caller owns; releasing it deletes
    // the object.
    made->AddRef();
    *settings = static_cast<ITavrinSettings*>(made);
    return S_OK;
}

HRESULT TavrinSettings::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    // Even IUnknown is answered by the document, so a host comparing IUnknown pointers sees this
    // object and the document as one, as COM identity requires.
    if (iid != IID_ITavrinSettings) return m_document.QueryInterface(iid, object);
    AddRef();
    *object = static_cast<ITavrinSettings*>(this);
    return S_OK;
}

ULONG TavrinSettings::AddRef() { return ++m_references; }

ULONG TavrinSettings::Release()
{
    // The new count is kept in a local because the member is gone after the delete. The decrement
    // is atomic, so only one caller can see it reach 0.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

ModelBaseNoTpl* TavrinSettings::ModelOf(LONG kind)
{
    // The cast gives null both for no model and for one of another class, and callers answer
    // E_INVALIDARG. The pointer is borrowed from the document and is used within a single call
    // only.
    return dynamic_cast<ModelBaseNoTpl*>(m_document.GetModel(kind).get());
}

HRESULT TavrinSettings::GetModelKinds(LONG capacity, LONG* kinds, LONG* count)
{
    // A capacity of 0 with null kinds is allowed and asks just for the count. The count is the
    // full number even when the array is shorter: capacity 2 copies two kinds and still reports
    // them all.
    if (count == nullptr || (kinds == nullptr && capacity > 0)) return E_POINTER;
    const std::vector<std::int32_t> all = ModelKinds();
    for (LONG i = 0; i < capacity && i < static_cast<LONG>(all.size()); ++i)
        kinds[i] = all[static_cast<std::size_t>(i)];
    *count = static_cast<LONG>(all.size());
    return S_OK;
}

HRESULT TavrinSettings::GetSettingIds(LONG kind, ULONGLONG* low, ULONGLONG* high)
{
    if (low == nullptr || high == nullptr) return E_POINTER;
    ModelBaseNoTpl* model = ModelOf(kind);
    if (model == nullptr) return E_INVALIDARG;
    // Ids 0 to 63 go into low and the rest into high, so id 70 is bit 6 of high. The mask is
    // needed because to_ullong throws when a bit above 63 is set.
    const SettingIdSet ids = model->GetSettingIds();
    *low = (ids & SettingIdSet(~0ull)).to_ullong();
    *high = (ids >> 64).to_ullong();
    return S_OK;
}

HRESULT TavrinSettings::GetSettingType(LONG id, LONG* type)
{
    if (type == nullptr) return E_POINTER;
    const auto found = SettingTypeOf(id);
    if (!found) return E_INVALIDARG;
    *type = static_cast<LONG>(*found);
    return S_OK;
}

HRESULT TavrinSettings::GetSettingText(LONG kind, LONG id, BSTR* text)
{
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    ModelBaseNoTpl* model = ModelOf(kind);
    const auto value = model != nullptr ? FormatSetting(*model, id) : std::nullopt;
    // A missing model and a missing id give the same code. An empty text is a value, not a
    // failure, and comes back with S_OK.
    if (!value) return E_INVALIDARG;
    MOX::ReplaceBSTR(text, VSK::String(*value));
    return S_OK;
}

HRESULT TavrinSettings::SetSettingText(LONG kind, LONG id, BSTR text, BSTR* title, BSTR* reason)
{
    if (title == nullptr || reason == nullptr) return E_POINTER;
    *title = nullptr;
    *reason = nullptr;
    ModelBaseNoTpl* model = ModelOf(kind);
    if (model == nullptr) return E_INVALIDARG;
    // A null BSTR counts as an empty string by COM convention, so for a plain double it means
    // blank.
    const SetResult result = SetSettingFromText(*model, id, text != nullptr ? text : L"");
    MOX::ReplaceBSTR(title, result.why.title);
    MOX::ReplaceBSTR(reason, result.why.message);
    return RefusalOf(result.outcome);
}

// S_OK means the changes were applied, E_FAIL that the calibration check or the model refused
// them, and S_FALSE that nothing was applied and nothing is left pending. S_FALSE passes
// SUCCEEDED, so a host that needs to know must compare with S_OK.
HRESULT TavrinSettings::Commit(LONG kind)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    if (model == nullptr) return E_INVALIDARG;
    // What the step would not apply, or its calibrator could not bind, stands applied through no
    // other way either; values that fail the model's check are refused by its commit, in its
    // words.
    if (model->HasPendingChanges() && model->GetValidationStatus().code == 0)
        if (const auto refused = AppliedCalibrationThatCannotStand(m_document, m_document.GetModel(kind)))
            return MOX::RefuseWithErrorInfo(E_FAIL, IID_ITavrinSettings, DescribeAppliedFlag(*model, *refused));
    if (model->Commit()) return S_OK;
    // A commit the model's check refused keeps its changes pending.
    return model->HasPendingChanges() ? E_FAIL : S_FALSE;
}

HRESULT TavrinSettings::Revert(LONG kind)
{
    ModelBaseNoTpl* model = ModelOf(kind);
    if (model == nullptr) return E_INVALIDARG;
    model->Revert();
    return S_OK;
}

HRESULT TavrinSettings::GetStatus(LONG kind, LONG* code, BSTR* title, BSTR* text)
{
    if (code == nullptr || title == nullptr || text == nullptr) return E_POINTER;
    *title = nullptr;
    *text = nullptr;
    ModelBaseNoTpl* model = ModelOf(kind);
    if (model == nullptr) return E_INVALIDARG;
    // Fetched once, so the code, title and text all describe the same status.
    const IdStringPair status = model->GetStatus();
    *code = status.code;
    MOX::ReplaceBSTR(title, status.title);
    MOX::ReplaceBSTR(text, status.message);
    return S_OK;
}

HRESULT TavrinSettings::GetRecord(LONG kind, LONG which, IStream* target)
{
    if (target == nullptr) return E_POINTER;
    ModelBaseNoTpl* model = ModelOf(kind);
    if (model == nullptr || (which != PrimaryRecord && which != SecondaryRecord))
        return E_INVALIDARG;
    const std::string bytes = RecordBytes(*model, which);
    ULONG written = 0;
    // A stream may report success and still take fewer bytes, so the written count is compared as
    // well.
    const HRESULT result = target->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    if (FAILED(result)) return result;
    return written == bytes.size() ? S_OK : STG_E_MEDIUMFULL;
}

// An unknown index and a calibrator the document lacks both come out as null, which callers answer
// with E_INVALIDARG.
CalibratorBase* TavrinSettings::CalibratorOf(LONG calibrator)
{
    switch (calibrator) {
    case VolumeCalibratorIndex: return m_document.GetVolumeCalibrator();
    case PressureCalibratorIndex: return m_document.GetPressureCalibrator();
    case PhaseCalibratorIndex: return m_document.GetPhaseCalibrator();
    case MagnitudeCalibratorIndex: return m_document.GetMagnitudeCalibrator();
    default: return nullptr;
    }
}

HRESULT TavrinSettings::Calibrate(LONG calibrator, LONG channel, IUnknown** units)
{
    if (units == nullptr) return E_POINTER;
    *units = nullptr;
    CalibratorBase* found = CalibratorOf(calibrator);
    if (found == nullptr) return E_INVALIDARG;
    // Asked before calibrating so that the host gets a reason as "title: message"; a failure of
    // Calibrate itself gives only a bare E_FAIL.
    if (const std::optional<std::wstring> why = found->WhyNotBindable(channel)) {
        const IdStringPair refused = CannotApply(*why);
        return MOX::RefuseWithErrorInfo(E_FAIL, IID_ITavrinSettings,
                                        std::wstring(refused.title.CStr()) + L": " + refused.message.CStr());
    }
    return found->Calibrate(channel, units) ? S_OK : E_FAIL;
}

HRESULT TavrinSettings::IsCalibrated(LONG calibrator)
{
    CalibratorBase* found = CalibratorOf(calibrator);
    if (found == nullptr) return E_INVALIDARG;
    return found->IsCalibrated() ? S_OK : S_FALSE;
}

HRESULT TavrinSettings::BuildExpression(LONG channel, BSTR* text)
{
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    VolumeCalibrator* volume = m_document.GetVolumeCalibrator();
    if (volume == nullptr) return E_INVALIDARG;
    MOX::ReplaceBSTR(text, volume->BuildExpression(channel));
    return S_OK;
}

HRESULT TavrinSettings::OnModelKindChanged(LONG kind)
{
    m_document.OnModelKindChanged(kind);
    return S_OK;
}

HRESULT TavrinSettings::DescribeVolumeCalibration(LONG channel, BSTR* text)
{
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    VolumeCalibrator* volume = m_document.GetVolumeCalibrator();
    if (volume == nullptr) return E_INVALIDARG;
    // The qualifier is needed: inside this method the plain name finds the member of the same
    // name, not the free function.
    MOX::ReplaceBSTR(text, VSK::String(Tavrin::DescribeVolumeCalibration(*volume, channel)));
    return S_OK;
}

HRESULT TavrinSettings::GetCuvetteConductanceScale(LONG channel, double* scale)
{
    if (scale == nullptr) return E_POINTER;
    *scale = 1.0;
    // The scale is already 1.0 here, so a caller that goes on after a failure multiplies by a
    // neutral factor.
    VolumeCalibrator* volume = m_document.GetVolumeCalibrator();
    if (volume == nullptr) return E_INVALIDARG;
    // The cuvette view's table shows the conductances in this unit.
    *scale = VSK::PrefixMultiplier(volume->GetConductanceUnit(channel).GetPrefix());
    return S_OK;
}

HRESULT TavrinSettings::IsSettingKept(LONG kind, LONG id, BSTR* title, BSTR* reason)
{
    if (title == nullptr || reason == nullptr) return E_POINTER;
    *title = nullptr;
    *reason = nullptr;
    ModelBaseNoTpl* model = ModelOf(kind);
    if (model == nullptr || !HoldsSetting(*model, id)) return E_INVALIDARG;
    // The id was checked against the model above, so no reason here means the setting is kept.
    // Then title and reason stay null; otherwise they carry the words and the answer is S_FALSE.
    const std::optional<IdStringPair> why = model->WhyNotKept(id);
    if (!why) return S_OK;
    MOX::ReplaceBSTR(title, why->title);
    MOX::ReplaceBSTR(reason, why->message);
    return S_FALSE;
}

}  // namespace Tavrin
