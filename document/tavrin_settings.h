#pragma once

// The document's ITavrinSettings: an object of its own that the document hands out when asked
// for the interface, holding the document for as long as it lives. Every other interface is
// the document's.

#include <atomic>

#include "host/tavrin_settings_interface.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

class CalibratorBase;
class ModelBaseNoTpl;
class TavrinDocument;

class TavrinSettings final : public ITavrinSettings {
public:
    // The interface with one reference, into *settings.
    static HRESULT Create(TavrinDocument& document, void** settings);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetModelKinds(LONG capacity, LONG* kinds, LONG* count) override;
    HRESULT GetSettingIds(LONG kind, ULONGLONG* low, ULONGLONG* high) override;
    HRESULT GetSettingType(LONG id, LONG* type) override;
    HRESULT GetSettingText(LONG kind, LONG id, BSTR* text) override;
    HRESULT SetSettingText(LONG kind, LONG id, BSTR text, BSTR* title, BSTR* reason) override;
    HRESULT Commit(LONG kind) override;
    HRESULT Revert(LONG kind) override;
    HRESULT GetStatus(LONG kind, LONG* code, BSTR* title, BSTR* text) override;
    HRESULT GetRecord(LONG kind, LONG which, IStream* target) override;
    HRESULT Calibrate(LONG calibrator, LONG channel, IUnknown** units) override;
    HRESULT IsCalibrated(LONG calibrator) override;
    HRESULT BuildExpression(LONG channel, BSTR* text) override;
    HRESULT OnModelKindChanged(LONG kind) override;
    HRESULT DescribeVolumeCalibration(LONG channel, BSTR* text) override;
    HRESULT GetCuvetteConductanceScale(LONG channel, double* scale) override;
    HRESULT IsSettingKept(LONG kind, LONG id, BSTR* title, BSTR* reason) override;

private:
    explicit TavrinSettings(TavrinDocument& document);
    ~TavrinSettings();

    // The document's model of the kind; null for a kind without a model class.
    ModelBaseNoTpl* ModelOf(LONG kind);
    // The document's calibrator of the index; null when it has none.
    CalibratorBase* CalibratorOf(LONG calibrator);

    std::atomic<ULONG> m_references{0};
    TavrinDocument& m_document;
};

}  // namespace Tavrin
