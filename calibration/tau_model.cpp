#include "calibration/tau_model.h"

#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<TauModel> tauModelFactory;

}  // namespace

TauModel::TauModel(TavrinDocument* owner) : ModelBase(owner)
{
    RegisterSetting<SettingType::Enum>(62, m_tauModel);
    // Weiss, Glantz, logistic, or no fit at all: the analyzer's tau types.
    DeclareLimit(62, ValueList{0, 1, 2, 3});
}

bool TauModel::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    LoadField(stream, m_tauModel);
    return true;
}

void TauModel::SaveState(VSK::BinOStream& stream) { RecordWriter(stream).Write(m_tauModel); }

}  // namespace Tavrin::Models
