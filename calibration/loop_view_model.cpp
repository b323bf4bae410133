#include "calibration/loop_view_model.h"

#include "document/models/model_factory.h"
#include "document/models/model_record_io.h"

namespace Tavrin::Models {
namespace {

const ModelClassObj<LoopView> loopViewFactory;

}  // namespace

LoopView::LoopView(TavrinDocument* owner) : ModelBase(owner)
{
    using enum SettingType;
    RegisterSetting<Bool>(21, m_state.showEspvr);
    RegisterSetting<Bool>(22, m_state.showEdpvr);
    RegisterSetting<Enum>(23, m_state.espvrType);
    RegisterSetting<Enum>(24, m_state.edpvrType);
    RegisterSetting<IdSet>(61, m_selected);
    RegisterSetting<Enum>(74, m_state.esPoints);
    // Linear, quadratic, perpendicular or tangent ESPVR; linear or exponential EDPVR; points per
    // beat or from the tangent fit.
    DeclareLimit(23, ValueList{0, 1, 2, 3});
    DeclareLimit(24, ValueList{0, 1});
    DeclareLimit(74, ValueList{0, 1});
}

bool LoopView::LoadState(VSK::BinIStream& stream, std::int32_t version)
{
    State read = m_state;
    RecordReader in(stream);
    in.Read(read.showEspvr);
    in.Read(read.showEdpvr);
    in.Read(read.espvrType);
    in.Read(read.edpvrType);
    if (version >= 20) in.Read(read.esPoints);
    if (!in.Good()) return false;
    m_state = read;
    return true;
}

void LoopView::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(m_state.showEspvr);
    out.Write(m_state.showEdpvr);
    out.Write(m_state.espvrType);
    out.Write(m_state.edpvrType);
    out.Write(m_state.esPoints);
}

bool LoopView::LoadSetup(VSK::BinIStream& stream, std::int32_t)
{
    return LoadField(stream, m_selected);
}

void LoopView::SaveSetup(VSK::BinOStream& stream)
{
    RecordWriter(stream).Write(m_selected);
}

}  // namespace Tavrin::Models
