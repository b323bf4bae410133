/*
 * Lets tests run a document on a simulated recording and see what it computes and announces.
 * Creating an AnalysisDocument registers the calculation classes, Open builds the host and the
 * document, SetUp commits the analysis settings and Attach tells the document it is attached. Open
 * must come first, since the later steps use the document without a check. Events then reads the
 * loops the document holds, while OnePass evaluates an expression independently on the same
 * recording, so the two can be compared. MessageRecorder and DocumentNotifications listen on the
 * two ways out, messages to a parent handler and events to subscribers.
 */
#include "document/tests/analysis_document.h"

#include <algorithm>
#include <tuple>

#include "host/show_comment2_msg.h"

#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer_class_object.h"
#include "analysis/parameter_selector_descriptors.h"
#include "analysis/pva_calc_descriptor.h"
#include "analysis/relation_class_objects.h"
#include "document/loopdata/tavrin_data.h"
#include "host/message_class_guids.h"
#include "host/macro_entry.h"
#include "host/message_ids.h"
#include "host/units_interfaces.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/message_object.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

namespace document_tests {

// An unsupported interface must leave a null pointer behind, as COM asks, so *object is written in
// either case.
HRESULT MessageRecorder::QueryInterface(REFIID iid, void** object)
{
    *object = iid == IID_IUnknown || iid == IID_IMessageHandler ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

ULONG MessageRecorder::HandleMessage(IMessage* message)
{
    ULONG id = 0;
    message->GetId(&id);
    // Noted before anything is decoded, so ids holds every message in order of arrival, including
    // those the parts below do not recognise.
    ids.push_back(id);
    ULONG loopChosen = 0;
    // The number a message arrives under is looked up at run time; 268 only names it within the
    // document's message class, so id cannot be compared with 268 directly.
    MsgIdClass<&TavrinDocumentGUID, 268>::GetMsgId(&loopChosen);
    if (id == loopChosen) {
        // Read as the document's own entry for message 268 reads it when the host hands it back.
        const void* data = nullptr;
        std::tuple<LONG> loop;
        if (message->GetData(&data) == S_OK && data != nullptr && MOX::detail::ReadMacroArguments<LONG>(data, loop))
            chosenLoops.push_back(std::get<0>(loop));
    }
    if (id == UnitsChangeType) {
        const void* data = nullptr;
        message->GetData(&data);
        // The message carries no type for its data, so the cast rests on the id test above.
        const auto& change = *static_cast<const HostUnitsChangeRecord*>(data);
        // Copies the characters so that the entry outlives the message; a null string or null
        // characters become empty text.
        const auto text = [](IVSKString* string) {
            const wchar_t* chars = string != nullptr ? string->GetText() : nullptr;
            return std::wstring(chars != nullptr ? chars : L"");
        };
        ComPtr<IUnknown> units;
        ComPtr<IHostMessageObject> carrier;
        // The units travel as an object carried by the message, not in its record. Only whether
        // one came is noted.
        if (SUCCEEDED(message->QueryInterface(IID_IHostMessageObject,
                                              reinterpret_cast<void**>(carrier.ReleaseAndGetAddressOf()))))
            carrier->GetCarriedObject(units.ReleaseAndGetAddressOf());
        unitsChanges.push_back({change.channel, change.calibrated, text(change.description),
                                text(change.rawPrefix), text(change.convertedPrefix), units != nullptr});
    }
    ComPtr<IShowComment2Message> shown;
    // Recognised by the interface it offers, not by its id.
    if (SUCCEEDED(message->QueryInterface(IID_IShowComment2Message,
                                          reinterpret_cast<void**>(shown.ReleaseAndGetAddressOf())))) {
        ComPtr<IVazorCommentEx> comment;
        // Record and tick stay -1 when no comment can be read, which a test can tell from a
        // comment at record 0, tick 0.
        ShownComment at{-1, -1, 0};
        ULONG second = 0, third = 0;
        shown->GetValues(&at.flags, &second, &third);
        if (shown->GetComment(comment.ReleaseAndGetAddressOf()) == S_OK) comment->GetRecordAndTick(&at.record, &at.tick);
        comments.push_back(at);
    }
    return 1;
}

HRESULT MessageRecorder::GetTarget(IMessageHandler** target)
{
    *target = this;
    return S_OK;
}

// The ids are stored before Attach because OnAttached reads them to subscribe. EXPECT is used
// since a fatal assertion cannot return from a constructor.
DocumentNotifications::DocumentNotifications(Tavrin::TavrinDocument& document, std::vector<ULONG> ids)
    : m_ids(std::move(ids))
{
    document.QueryInterface(IID_ISubject, reinterpret_cast<void**>(m_subject.ReleaseAndGetAddressOf()));
    EXPECT_TRUE(m_subject && SUCCEEDED(m_subject->Attach(this))) << "the document tells the host nothing";
}

DocumentNotifications::~DocumentNotifications()
{
    // Detaching keeps the document from calling an observer that no longer exists.
    if (m_subject) m_subject->Detach(this);
}

HRESULT DocumentNotifications::QueryInterface(REFIID iid, void** object)
{
    *object = iid == IID_IUnknown || iid == IID_IObserver ? this : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT DocumentNotifications::OnAttached(ISubject* subject)
{
    for (const ULONG id : m_ids) subject->Subscribe(this, id, 0);
    return S_OK;
}

HRESULT DocumentNotifications::OnEvent(ISubject*, ULONG id, ULONG, const void* payload)
{
    // A missing payload is noted as 0, so a 0 in heard does not prove that a value was sent.
    if (std::ranges::find(m_ids, id) != m_ids.end())
        heard.emplace_back(id, payload != nullptr ? *static_cast<const ULONG*>(payload) : 0);
    return S_OK;
}

kymora::Document SimulatedRecording(std::vector<double> durations, bool occluded)
{
    kymora::Document recording;
    recording.add_channel(L"Pressure", L"mmHg");
    recording.add_channel(L"Volume", L"\u00B5L");
    recording.add_channel(L"ECG", L"mV");
    for (std::size_t r = 0; r < durations.size(); ++r) {
        simulator::SimulationOptions options;
        options.duration = durations[r];
        options.ecg = true;
        // The seed depends only on the record's place, so runs repeat exactly while records of
        // equal length get different seeds.
        options.seed = r + 1;
        // The span scales with the record: a duration of 20 gives 5 and 15.
        if (occluded) options.occlusion = simulator::Occlusion{durations[r] / 4, durations[r] * 3 / 4, 2.0};
        const simulator::Simulation s = simulator::simulate(options);
        // The record has to exist before samples are appended to it. Index r fits because one
        // record is added per turn, and 0, 1 and 2 follow the order the channels were added in
        // above.
        recording.add_record(0.0, s.sample_interval);
        recording.append_samples(r, 0, s.recorded.pressure);
        recording.append_samples(r, 1, s.recorded.volume);
        recording.append_samples(r, 2, s.recorded.ecg);
    }
    return recording;
}

AnalysisDocument::AnalysisDocument()
{
    // The registry is a single shared instance, so each fixture registers the same GUIDs again. It
    // must happen before an expression that uses these classes is bound.
    auto& registry = kymora::calc::CalcRegistry::instance();
    registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    registry.register_class(Tavrin::PVEcgEdpDetGUID, &Tavrin::PVEcgEdpDetClass());
    registry.register_class(Tavrin::TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&Tavrin::TavrinAnalyzerClass()));
    registry.register_class(Tavrin::PvaCalcGUID, static_cast<ICalcEnumClass2*>(&Tavrin::PvaCalcClass()));
    registry.register_class(Tavrin::ParameterSelectorGUID, static_cast<ICalcEnumClass2*>(&Tavrin::ParameterSelectorClass()));
    registry.register_class(Tavrin::PVAParameterSelectorGUID,
                            static_cast<ICalcEnumClass2*>(&Tavrin::PVAParameterSelectorClass()));
}

AnalysisDocument::~AnalysisDocument()
{
    // A test may end without calling Open, and then there is no document to detach.
    if (document) document->Detach();
}

void AnalysisDocument::Open(kymora::Document recording)
{
    // Shared so that the host and OnePass read the same recording.
    data = std::make_shared<kymora::Document>(std::move(recording));
    host = kymora::hostobjects::HostDocument::create(data);
    document = ComPtr<Tavrin::TavrinDocument>(
        new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
    document->OnHostViewsBound();
}

Tavrin::ModelBaseNoTpl& AnalysisDocument::ModelOf(std::int32_t kind)
{
    // Casting to a reference throws on a model of another class, so a wrong kind fails here and
    // not later through a null pointer.
    return dynamic_cast<Tavrin::ModelBaseNoTpl&>(*document->GetModel(kind));
}

void AnalysisDocument::SetUp(Tavrin::WordPair start, Tavrin::WordPair end, bool whole)
{
    Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
    // Channels 0 and 1 are pressure and volume in a recording made by SimulatedRecording.
    setup.SetIntSetting(1, 0);
    setup.SetIntSetting(2, 1);
    setup.SetEnumSetting(27, whole ? 1 : 0);
    setup.SetWordPairSetting(59, start);
    setup.SetWordPairSetting(60, end);
    setup.SetBoolSetting(39, true);
    // A failed assertion leaves only this method; the calling test goes on unless it checks for
    // fatal failures itself.
    ASSERT_TRUE(setup.Commit());
}

void AnalysisDocument::Attach() { document->OnVazorAttached(0, 0); }

std::vector<Tavrin::TavrinEvent> AnalysisDocument::Events()
{
    std::vector<Tavrin::TavrinEvent> events;
    Tavrin::TavrinData& loops = document->LoopData();
    for (LONG i = 0; i < loops.GetLoopCount(); ++i) {
        Tavrin::TavrinEvent event;
        // A failed lookup is reported but its event is still added, so position i in the result
        // remains loop i.
        EXPECT_TRUE(loops.MainChannels().FindLoopEventByEventIndex(i, &event)) << i;
        events.push_back(event);
    }
    return events;
}

std::vector<Tavrin::TavrinEvent> AnalysisDocument::OnePass(const std::wstring& expression)
{
    // A fresh engine, not the host's, so the result owes nothing to what the document has set up
    // there.
    kymora::calc::CalcDocument engine(*data);
    const auto plan = engine.bind(expression).plan;
    std::vector<Tavrin::TavrinEvent> events;
    // Records are evaluated one by one and joined in order, so the events of record 0 come first.
    for (std::size_t record = 0; record < data->record_count(); ++record) {
        const std::vector<Tavrin::TavrinEvent> read = AllRecords<Tavrin::TavrinEvent>(engine.open(*plan, record).Get());
        events.insert(events.end(), read.begin(), read.end());
    }
    return events;
}

std::wstring AnalysisDocument::AnalysisExpression()
{
    kymora::calc::CalcDocument& engine = host->engine();
    const auto channel = engine.find_virtual_channel(L"tavrin");
    // An empty string means that no channel of that name is defined.
    return channel ? engine.virtual_channel_expression(*channel) : std::wstring();
}

void AnalysisDocument::ListenToTheDocument()
{
    ComPtr<IMessageHandler> handler;
    document->QueryInterface(IID_IMessageHandler, reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()));
    // Messages sent before this call are not recorded, so a test that wants those from Attach must
    // listen first.
    handler->SetParent(&messages);
}

}  // namespace document_tests
