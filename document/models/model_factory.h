#pragma once

// Models are made by kind through one list of factories, each a static object that links
// itself at the head of the list when the library is loaded.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/models/model.h"

namespace Tavrin {

class TavrinDocument;

class ModelClassObjBase {
public:
    ModelClassObjBase(const ModelClassObjBase&) = delete;
    ModelClassObjBase& operator=(const ModelClassObjBase&) = delete;
    virtual ~ModelClassObjBase() = default;

    // A new model of the factory's kind, with one reference for the caller.
    virtual Model* Create(TavrinDocument* owner) const = 0;
    virtual std::int32_t GetModelNumber() const = 0;

    const ModelClassObjBase* Next() const { return m_next; }

protected:
    ModelClassObjBase();

private:
    const ModelClassObjBase* m_next;
};

// The factory of the model class X, whose kind is X::Kind.
template <class X>
class ModelClassObj final : public ModelClassObjBase {
public:
    Model* Create(TavrinDocument* owner) const override
    {
        Model* model = new X(owner);
        model->AddRef();
        return model;
    }
    std::int32_t GetModelNumber() const override { return X::Kind; }
};

// A new model of the kind from the first factory of that kind, one reference for the caller;
// null when no factory has the kind.
Model* CreateModel(std::int32_t kind, TavrinDocument* owner);
// Shares a model made with one reference: the last owner releases that reference.
std::shared_ptr<Model> AdoptModel(Model* model);
// The kinds of the factories, ascending.
std::vector<std::int32_t> ModelKinds();

}  // namespace Tavrin
