#include "host/tavrin_document.h"

#include <bit>

#include "host/data_document_interfaces.h"
#include "host/tavrin_settings_interface.h"

namespace Tavrin {
namespace {

constinit TavrinDocument::ModelMaker modelMaker = nullptr;
constinit TavrinDocument::SettingsInterfaceMaker settingsInterfaceMaker = nullptr;
constinit TavrinDocument::CalibratorMaker calibratorMaker = nullptr;

constexpr std::int32_t SetupModelKind = 1;
constexpr LONG NoChannel = static_cast<LONG>(0x80000000);

ComPtr<IDataDocument> DataDocumentOf(IUnknown* hostDocument)
{
    ComPtr<IDataDocument> data;
    if (hostDocument != nullptr &&
        FAILED(hostDocument->QueryInterface(
            IID_IDataDocument, reinterpret_cast<void**>(data.ReleaseAndGetAddressOf()))))
        data = nullptr;
    return data;
}

}  // namespace

void TavrinDocument::SetModelMaker(ModelMaker maker) { modelMaker = maker; }

void TavrinDocument::SetSettingsInterfaceMaker(SettingsInterfaceMaker maker)
{
    settingsInterfaceMaker = maker;
}

void TavrinDocument::SetCalibratorMaker(CalibratorMaker maker) { calibratorMaker = maker; }

std::size_t TavrinDocument::KindHash::operator()(std::int32_t kind) const
{
    auto bits = std::bit_cast<std::uint32_t>(kind);
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < 4; ++i, bits >>= 8) hash = (hash ^ (bits & 0xFF)) * 16777619u;
    return hash;
}

TavrinDocument::TavrinDocument(IUnknown* outer, IUnknown* classObject, IUnknown* hostDocument)
    : MOXEventTableOwner(hostDocument, outer, classObject)
{
    // Attaching the document to the model asks its partner, which counts references on it.
    RaiseReferenceCount();
    GetModel(SetupModelKind);
    if (calibratorMaker != nullptr) m_calibrators = calibratorMaker(*this);
    LowerReferenceCount();
}

// The calibrators and then the models go first, while the document they observe and ask is
// still whole.
TavrinDocument::~TavrinDocument()
{
    m_calibrators = {};
    m_models.clear();
}

HRESULT TavrinDocument::QueryInterface(REFIID iid, void** object)
{
    if (iid == IID_ITavrinSettings && object != nullptr) {
        *object = nullptr;
        return settingsInterfaceMaker != nullptr ? settingsInterfaceMaker(*this, object)
                                                 : E_NOINTERFACE;
    }
    return MOXEventTableOwner::QueryInterface(iid, object);
}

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

void TavrinDocument::MarkSettingsChanged()
{
    if (m_restoring) return;
    m_settingsModified = true;
}

bool TavrinDocument::IsChannelAvailable(LONG index, ULONG kind)
{
    if (index == NoChannel && kind != 4) return false;
    if (!DataDocumentOf(HostDocument())) return true;
    // The channels behind the analysis are asked for once there is loop data to have them.
    return false;
}

LONG TavrinDocument::GetChannelCount()
{
    const ComPtr<IDataDocument> data = DataDocumentOf(HostDocument());
    LONG count = 0;
    if (!data || FAILED(data->GetChannelCount(&count))) return 0;
    return count;
}

}  // namespace Tavrin
