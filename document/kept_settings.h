#pragma once

// A command that writes settings answers for what the models hold once it is done: the values
// it asks for are worked out on a copy of the model (its setters' rules hold there too, so an
// equal value leaves a setting as it was), and a setting the model does not hold so afterwards
// (an applied flag its document takes back while the step before it is not complete) refuses
// the command, saying which and why.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "platform/com/hresult.h"

namespace Tavrin {

class Model;
class ModelBaseNoTpl;

using SettingWrites = std::function<void(ModelBaseNoTpl&)>;

// A copy of the model, owned by no document; null when the model cannot be copied.
std::shared_ptr<Model> CopyOf(ModelBaseNoTpl& model);
// A copy of the model with the writes made on it; null when the model cannot be copied.
std::shared_ptr<Model> AskedOf(ModelBaseNoTpl& model, const SettingWrites& writes);

// The first of `ids` that the model does not hold as `asked` does: the caller is left an error
// object ("setting KIND.ID was not kept (it holds VALUE): title: text", the model's status) and
// given the refusal's code. None when the model holds every one, or without `asked`.
std::optional<HRESULT> RefusedNotKept(ModelBaseNoTpl& model, const std::shared_ptr<Model>& asked,
                                      std::initializer_list<std::int32_t> ids);

// The writes made on the model and published; S_OK when the model then holds them, else the
// refusal of RefusedNotKept.
HRESULT StoreAndCommit(ModelBaseNoTpl& model, const SettingWrites& writes, std::initializer_list<std::int32_t> ids);

}  // namespace Tavrin
