// The data pane's stored state: its version, its objects' records and its lanes' records.

#include "foundation/xvsk.h"
#include "settings/vazordraw/data_pane.h"

namespace VazorDraw {
namespace {

constexpr HRESULT NewerRecord = static_cast<HRESULT>(0xA0048205);

}  // namespace

void DataPane::Load(IBinInStream* stream)
{
    ULONG version = 0;
    stream->ReadULong(&version);
    // Refused before any object or lane is touched, so a record from a later version leaves the
    // pane's contents as they were.
    if (version > PaneStateVersion) throw XVSK(NewerRecord);
    if (version < 2) return;
    ULONG objects = 0;
    stream->ReadULong(&objects);
    if (objects > ObjectsStateVersion) throw XVSK(NewerRecord);
    // No count or key is read here, so the pane must already hold the same objects and lanes, in
    // the same order, as when Save wrote them.
    for (auto& [key, object] : m_objects) object->Load(stream);
    for (const auto& lane : m_lanes) lane->Load(stream);
}

void DataPane::Save(IBinOutStream* stream)
{
    stream->WriteULong(PaneStateVersion);
    stream->WriteULong(ObjectsStateVersion);
    for (auto& [key, object] : m_objects) object->Save(stream);
    for (const auto& lane : m_lanes) lane->Save(stream);
}

}  // namespace VazorDraw
