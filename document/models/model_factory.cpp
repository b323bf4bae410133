#include "document/models/model_factory.h"

#include <algorithm>

#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constinit const ModelClassObjBase* head = nullptr;

// The document's way of making a model: made, shared, and observed by the document.
std::shared_ptr<Model> MakeDocumentModel(std::int32_t kind, TavrinDocument& owner)
{
    std::shared_ptr<Model> model = AdoptModel(CreateModel(kind, &owner));
    if (model) model->Attach(static_cast<IObserver*>(&owner));
    return model;
}

[[maybe_unused]] const bool documentMakesModels =
    (TavrinDocument::SetModelMaker(MakeDocumentModel), true);

}  // namespace

ModelClassObjBase::ModelClassObjBase() : m_next(head) { head = this; }

Model* CreateModel(std::int32_t kind, TavrinDocument* owner)
{
    for (const ModelClassObjBase* factory = head; factory != nullptr; factory = factory->Next())
        if (factory->GetModelNumber() == kind) return factory->Create(owner);
    return nullptr;
}

std::shared_ptr<Model> AdoptModel(Model* model)
{
    if (model == nullptr) return nullptr;
    return std::shared_ptr<Model>(model, [](Model* adopted) { adopted->Release(); });
}

std::vector<std::int32_t> ModelKinds()
{
    std::vector<std::int32_t> kinds;
    for (const ModelClassObjBase* factory = head; factory != nullptr; factory = factory->Next())
        kinds.push_back(factory->GetModelNumber());
    std::ranges::sort(kinds);
    return kinds;
}

}  // namespace Tavrin
