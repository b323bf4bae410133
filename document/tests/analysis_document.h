#pragma once

// A module document over a host document of a simulated recording, with the calculations the
// analysis runs registered with the host's engine, as the module's registration does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/tavrin_event.h"
#include "document/models/model_base_no_tpl.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"
#include "host/tavrin_document.h"
#include "kymora/document.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/com/com_ptr.h"

namespace document_tests {

// Every record of an event stream of `Record`s, read 64 at a time.
template <class Record>
std::vector<Record> AllRecords(IUnknown* stream)
{
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    std::vector<Record> all;
    std::vector<Record> buffer(64);
    for (;;) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT result = events->Next(static_cast<ULONG>(buffer.size() * sizeof(Record)), CalcEndTick,
                                            buffer.data(), &count, &position);
        all.insert(all.end(), buffer.begin(), buffer.begin() + count);
        if (result != S_OK || count == 0) return all;
    }
}

// Pressure (mmHg), volume (µL) and ECG (mV) of a simulated mouse at 1 kHz, one record per
// duration, each its own simulation: steady, every loop the same, or `occluded` over the middle
// half of each record, so that the loops span the loads the relations need.
kymora::Document SimulatedRecording(std::vector<double> durations, bool occluded = false);

// The root of the document's message tree: the ids it is sent, the loops it reports chosen in
// the table and the comments it shows.
class MessageRecorder final : public IMessageHandler {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    ULONG HandleMessage(IMessage* message) override;
    HRESULT AddHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT GetTarget(IMessageHandler** target) override;
    bool AcceptsMessage(IMessage*) override { return true; }

    std::vector<ULONG> ids;
    std::vector<LONG> chosenLoops;
    // The channel units changes it is sent, read while they are sent: the channel, whether a
    // calibrator gave the units, the change's description and the two prefix texts.
    struct UnitsChange {
        LONG channel;
        ULONG calibrated;
        std::wstring description;
        std::wstring rawPrefix;
        std::wstring convertedPrefix;
        bool carriesUnits;
    };
    std::vector<UnitsChange> unitsChanges;
    // The comments it asks the host to show: where each stands and the message's first value.
    struct ShownComment {
        LONG record;
        LONG tick;
        ULONG flags;
    };
    std::vector<ShownComment> comments;
};

// While it lives, what the document tells the host's side of it (its subject) under the ids
// it is made with: each id with the first word of its data (0 without data), in order.
class DocumentNotifications final : public IObserver {
public:
    DocumentNotifications(Tavrin::TavrinDocument& document, std::vector<ULONG> ids);
    ~DocumentNotifications();
    DocumentNotifications(const DocumentNotifications&) = delete;
    DocumentNotifications& operator=(const DocumentNotifications&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnAttached(ISubject* subject) override;
    HRESULT OnEvent(ISubject*, ULONG id, ULONG, const void* payload) override;

    std::vector<std::pair<ULONG, ULONG>> heard;

private:
    ComPtr<ISubject> m_subject;
    std::vector<ULONG> m_ids;
};

class AnalysisDocument : public testing::Test {
protected:
    AnalysisDocument();
    ~AnalysisDocument() override;

    // The module's document over the recording, its views bound.
    void Open(kymora::Document recording);
    Tavrin::ModelBaseNoTpl& ModelOf(std::int32_t kind);
    // The set-up of `kymora analyze` without options: channels 1 and 2, end-diastole at the
    // pressure upstroke, the whole recording, the analysis set up.
    void SetUp(Tavrin::WordPair start = {0, 0}, Tavrin::WordPair end = {0x7FFFFFFF, 0x7FFFFFFF}, bool whole = true);
    // The vazor attached: the document analyses.
    void Attach();

    // Every event the loop data read, in order.
    std::vector<Tavrin::TavrinEvent> Events();
    // The events of one pass of the expression over each record.
    std::vector<Tavrin::TavrinEvent> OnePass(const std::wstring& expression);
    // The expression the document installed on its analysis channel.
    std::wstring AnalysisExpression();
    // The recorder becomes the root of the document's messages.
    void ListenToTheDocument();

    // Declared first: the document leaves its parent as it goes.
    MessageRecorder messages;
    std::shared_ptr<kymora::Document> data;
    ComPtr<kymora::hostobjects::HostDocument> host;
    ComPtr<Tavrin::TavrinDocument> document;
};

}  // namespace document_tests
