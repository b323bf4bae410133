#pragma once

#include "host/channel_settings.h"
#include "kymora/hostobjects/hostobjects_api.h"

#include <string>

namespace kymora::hostobjects {

// Settings of a channel about to be sampled (IHostChannelSettings), as the object factory makes
// them; one reference for the caller.
KYMORA_HOSTOBJECTS_API HRESULT make_channel_settings(const ChannelSettingsRecord& record, std::wstring unit,
                                                     IUnknown** settings);

}  // namespace kymora::hostobjects
