#pragma once

#include "host/host_view_interfaces.h"
#include "kymora/calc/units_object.h"
#include "platform/com/unknown.h"

#include <functional>
#include <memory>
#include <string>

namespace kymora {
class Document;
}

namespace kymora::hostobjects {

// The host objects behind a document's view, each handed out with one reference:
// - the selection (IHostSelection): the document's selected region, its channels and the
//   current position; each change it makes is told;
// - the view's channel source (IHostChannelSource): channel objects with the channel's unit;
// - the channel object of (record, channel) (IHostChannelObject): the record's calibrated
//   unit, or its base unit while it has none. E_INVALIDARG for a record or channel the
//   document lacks. The unit text does not depend on the flag. Its scale and offset are 1 and
//   0: a channel's samples come converted to the unit it shows.
// Each channel object's units object (GetUnits) holds the units of its record, or, for the
// view's channel objects, the channel's unit without a conversion.
// The selection calls what `changed` holds after each change it makes (when it holds one).
HRESULT make_selection(std::shared_ptr<kymora::Document> document,
                       std::shared_ptr<const std::function<void()>> changed, IUnknown** selection);
HRESULT make_channel_source(std::shared_ptr<const kymora::Document> document,
                            IUnknown** source);
HRESULT make_channel_object(const kymora::Document& document, LONG record, LONG channel,
                            IUnknown** object);

// The units of a channel's own unit, no calibration: its unit, with the prefix kept apart when its
// records keep it so (a recording's "µL" read from text) while the last of them is uncalibrated.
calc::UnitsDescription channel_units(const kymora::Document& document, std::size_t channel);

}  // namespace kymora::hostobjects
