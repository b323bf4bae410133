/*
 * Builds and takes down the document, answers its interfaces, keeps one shared model per kind and
 * puts channel questions to the host's data document. The registered makers supply the models and
 * calibrators; the constructor asks both, so they have to be set before a document is made.
 * Construction ends by handing the loop data to the host, and destruction begins by taking it
 * back. The host's data document is queried anew for each use rather than stored.
 */
#include "host/tavrin_document.h"

#include "document/loopdata/tavrin_data.h"
#include "document/measured_steps.h"
#include "document/models/model.h"
#include "document/persist_settings.h"
#include "document/tavrin_settings.h"
#include "document/workflow_names.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "platform/com/query_interface.h"
#include "tableview/table_interfaces.h"
#include "views/hemodynamics_table_data.h"

namespace Tavrin {
namespace {

// Constant initialization makes both pointers null before any dynamic initializer runs, so a maker
// registered from another file's static initializer is not overwritten.
constinit TavrinDocument::ModelMaker modelMaker = nullptr;
constinit TavrinDocument::CalibratorMaker calibratorMaker = nullptr;

constexpr std::int32_t SetupModelKind = 1;

ComPtr<IDataDocument> DataDocumentOf(IUnknown* hostDocument)
{
    return MOX::Query<IDataDocument>(hostDocument, IID_IDataDocument);
}

// A null list or a failed count holds nothing; an entry that cannot be read is skipped and the
// search goes on.
bool ListHolds(IChannelIndexList* list, LONG index)
{
    LONG count = 0;
    if (list == nullptr || FAILED(list->GetCount(&count))) return false;
    for (LONG i = 0; i < count; ++i) {
        LONG channel = 0;
        if (SUCCEEDED(list->GetChannel(i, &channel)) && channel == index) return true;
    }
    return false;
}

}  // namespace

void TavrinDocument::SetModelMaker(ModelMaker maker) { modelMaker = maker; }

void TavrinDocument::SetCalibratorMaker(CalibratorMaker maker) { calibratorMaker = maker; }

TavrinDocument::TavrinDocument(IUnknown* outer, IUnknown* classObject, IUnknown* hostDocument)
    : MOXEventTableOwner(hostDocument, outer, classObject), m_measuredSteps(std::make_unique<MeasuredSteps>())
{
    // Attaching the document to the model and handing out the loop data ask its partner, which
    // counts references on it.
    RaiseReferenceCount();
    GetModel(SetupModelKind);
    m_workflowNames = std::make_unique<WorkflowNames>(*this);
    // The raw pointer owns the reference added below, which the destructor releases. It is null up
    // to here, so the set-up model and the name map must not call LoopData() while they are being
    // made.
    m_loopData = new TavrinData(this);
    m_loopData->AddRef();
    if (calibratorMaker != nullptr) m_calibrators = calibratorMaker(*this);
    if (const ComPtr<IDataDocument> data = DataDocumentOf(hostDocument))
        data->SetChildData(0, static_cast<IVazorDataChildData*>(m_loopData));
    LowerReferenceCount();
}

// The destructor calls this again, so it has to bear a second run. Both removals need
// HostDocument() and therefore come before the base's Detach.
HRESULT TavrinDocument::Detach()
{
    // The online-data service keeps no reference to the sink.
    if (const auto online = MOX::Query<IOnlineDataService>(HostDocument(), IID_IOnlineDataService))
        online->RemoveSink(this);
    if (const ComPtr<IDataDocument> data = DataDocumentOf(HostDocument()))
        data->RemoveChildData(0, static_cast<IVazorDataChildData*>(m_loopData));
    return MOXEventTableOwner::Detach();
}

// The calibrators and then the models go first, while the document they observe and ask is
// still whole. A host that keeps the loop data longer has it forget the document.
TavrinDocument::~TavrinDocument()
{
    Detach();
    m_calibrators = {};
    m_models.clear();
    m_workflowNames.reset();
    // Has to precede Release, which may delete the loop data.
    m_loopData->ForgetDocument();
    m_loopData->Release();
    m_tableViewManager = nullptr;
    if (m_tableData) m_tableData->ForgetDocument();
    m_tableData = nullptr;
    // The references in m_persist are released only after this body, by the member's own
    // destruction, and the host may hold others.
    for (ComPtr<PersistSettings>& persist : m_persist)
        if (persist) persist->ForgetDocument();
}

HRESULT TavrinDocument::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_ITavrinSettings) return TavrinSettings::Create(*this, object);
    // Each interface base has its own address within the object, so the cast must name the
    // interface asked for before the pointer becomes void*.
    if (iid == IID_ITavrinDocInterface || iid == IID_IOnlineDataSink) {
        *object = iid == IID_IOnlineDataSink ? static_cast<void*>(static_cast<IOnlineDataSink*>(this))
                                             : static_cast<ITavrinDocInterface*>(this);
        AddRef();
        return S_OK;
    }
    return MOXEventTableOwner::QueryInterface(iid, object);
}

HRESULT TavrinDocument::GetPressureUnitScale(double* scale)
{
    if (scale == nullptr) return E_POINTER;
    *scale = 1.0;
    ToCalibratedValue(GetPressureChannel(), *scale);
    return S_OK;
}

HRESULT TavrinDocument::GetVolumeUnitScale(double* scale)
{
    if (scale == nullptr) return E_POINTER;
    *scale = 1.0;
    ToCalibratedValue(GetVolumeChannel(), *scale);
    return S_OK;
}

// The kind enters the map only once its maker returns, so a maker that asks for its own kind would
// start making it again. An empty result is not stored, and the next request tries anew.
std::shared_ptr<Model> TavrinDocument::GetModel(std::int32_t kind)
{
    if (const auto found = m_models.find(kind); found != m_models.end()) return found->second;
    if (modelMaker == nullptr) return nullptr;
    // Making a model can make the models it observes, so nothing of the map is held across.
    std::shared_ptr<Model> made = modelMaker(kind, *this);
    if (made) m_models.emplace(kind, made);
    return made;
}

std::shared_ptr<Model> TavrinDocument::FindSetupModel() const
{
    const auto found = m_models.find(SetupModelKind);
    return found != m_models.end() ? found->second : nullptr;
}

bool TavrinDocument::DependsOnAnalysis(LONG index, ULONG kind)
{
    // `kind` matters only here: NoChannel with kind 3 answers false at once, while with kind 4 it
    // goes on and is looked up in the lists like an index.
    if (index == NoChannel && kind != 4) return false;
    const ComPtr<IDataDocument> data = DataDocumentOf(HostDocument());
    if (!data) return true;
    const CalcChannelRef source = m_loopData->MainChannels().Channel(VChan::Analysis);
    if (source == CalcChannelRef{}) return false;
    ComPtr<IChannelIndexList> first;
    ComPtr<IChannelIndexList> second;
    // A failed query counts as dependence, so a channel whose sources are unknown is not taken for
    // independent. Otherwise a place in either list is enough.
    if (FAILED(data->GetChannelDependencies(0, static_cast<LONG>(source.index), source.kind, 0xFFFF,
                                            first.ReleaseAndGetAddressOf(),
                                            second.ReleaseAndGetAddressOf())))
        return true;
    return ListHolds(first.Get(), index) || ListHolds(second.Get(), index);
}

// A failure and a document without channels both give 0, so callers cannot tell them apart.
LONG TavrinDocument::GetChannelCount()
{
    const ComPtr<IDataDocument> data = DataDocumentOf(HostDocument());
    LONG count = 0;
    if (!data || FAILED(data->GetChannelCount(&count))) return 0;
    return count;
}

}  // namespace Tavrin
