#pragma once

// The base of the module's dialogs: a class-library dialog whose template is loaded in the
// language of the host application, or the module's own language when the template has no
// version in it.

#include "platform/owl/dialog.h"

namespace VSK {

class DialogBase : public OWL::TDialog {
public:
    // The template `resourceId` of `module`'s instance, or of this module's when none is given.
    DialogBase(OWL::TWindow* parent, OWL::TResId resourceId, OWL::TModule* module = nullptr);
};

}  // namespace VSK
