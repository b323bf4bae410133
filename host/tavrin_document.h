#pragma once

// The module's document as far as the binding and the settings models need it: a child
// document of a host vazor document with an empty event table and an empty menu, that owns
// one settings model per kind. The analysis document grows from it.
//
// The models and calibrators live above the binding: the settings store hands the document its
// way of making a model, and of answering ITavrinSettings, and the calibration library its way
// of making the calibrators, when they are linked in. Without them the document makes no model
// or calibrator and answers no settings interface.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "host/event_handler_base.h"
#include "host/event_table.h"
#include "host/vazor_child_document.h"

namespace Tavrin {

class CalibratorBase;
class Model;
class VolumeCalibrator;

class TavrinDocument final : public MOX::MOXEventTableOwner<TavrinDocument, VazorChildDocument> {
public:
    // Makes a model of the kind with this document as owner and attaches the document as its
    // observer; empty for a kind without a model class.
    using ModelMaker = std::shared_ptr<Model> (*)(std::int32_t kind, TavrinDocument& owner);
    // Hands out the document's ITavrinSettings with one reference.
    using SettingsInterfaceMaker = HRESULT (*)(TavrinDocument& document, void** settings);

    // The document's four calibrators.
    struct Calibrators {
        std::shared_ptr<VolumeCalibrator> volume;
        std::shared_ptr<CalibratorBase> pressure;
        std::shared_ptr<CalibratorBase> phase;
        std::shared_ptr<CalibratorBase> magnitude;
    };
    // Makes them, in that order, for the document.
    using CalibratorMaker = Calibrators (*)(TavrinDocument& owner);

    static void SetModelMaker(ModelMaker maker);
    static void SetSettingsInterfaceMaker(SettingsInterfaceMaker maker);
    static void SetCalibratorMaker(CalibratorMaker maker);

    // Makes the set-up model (kind 1), then the calibrators.
    TavrinDocument(IUnknown* outer, IUnknown* classObject, IUnknown* hostDocument);
    ~TavrinDocument() override;

    // The document's own interfaces, then ITavrinSettings.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT Reserved9(ULONG, ULONG, IUnknown**, IUnknown**) override { return S_OK; }

    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{};
        return table;
    }

    // Adds the module's menu tree to the command binding the host made for the document type.
    static void BuildMenuCommands(IUnknown*) {}

    // The model of the kind, made on first request; empty for a kind without a model class.
    std::shared_ptr<Model> GetModel(std::int32_t kind);
    // The set-up model (kind 1), never made here.
    std::shared_ptr<Model> FindSetupModel() const;

    // The settings changed: the persisted settings are marked modified, except while they are
    // being restored.
    void MarkSettingsChanged();
    bool AreSettingsModified() const { return m_settingsModified; }
    // Set while the persisted settings are loaded; models then ignore each other's changes.
    bool IsRestoring() const { return m_restoring; }
    void SetRestoring(bool restoring) { m_restoring = restoring; }

    // Whether a channel is among those behind the module's own analysis. No channel (unless the
    // kind is 4) is not; without the host document's channel-dependency interface any channel
    // is; while there is no loop data no channel is.
    bool IsChannelAvailable(LONG index, ULONG kind);
    // The host document's channel count; 0 when it cannot tell.
    LONG GetChannelCount();

    // Null without the calibration library.
    VolumeCalibrator* GetVolumeCalibrator() const { return m_calibrators.volume.get(); }
    CalibratorBase* GetPressureCalibrator() const { return m_calibrators.pressure.get(); }
    CalibratorBase* GetPhaseCalibrator() const { return m_calibrators.phase.get(); }
    CalibratorBase* GetMagnitudeCalibrator() const { return m_calibrators.magnitude.get(); }

private:
    // FNV-1a over the kind's four bytes.
    struct KindHash {
        std::size_t operator()(std::int32_t kind) const;
    };

    std::unordered_map<std::int32_t, std::shared_ptr<Model>, KindHash> m_models;
    Calibrators m_calibrators;
    bool m_settingsModified = false;
    bool m_restoring = false;
};

}  // namespace Tavrin
