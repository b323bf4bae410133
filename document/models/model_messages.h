#pragma once

// What models send their observers, as messages under TavrinDocumentGUID.

#include "document/models/setting_types.h"
#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

class Model;

// Message 34: the settings of `model` whose ids are set in `changed` have new values.
struct ModelChangedData {
    Model* model;
    SettingIdSet changed;
};

// Message 35: the check of `model` found a problem.
struct ModelCheckFailedData {
    Model* model;
    VSK::String title;
    VSK::String message;
};

// Messages 36 and 37: after a publication, whether the model's step can be applied.
struct ModelApplyData {
    Model* model;
};

// The message ids, computed once the host's registry answers.
ULONG ModelChangedMessageId();
ULONG ModelCheckFailedMessageId();
ULONG ModelApplicableMessageId();
ULONG ModelNotApplicableMessageId();

}  // namespace Tavrin
