#pragma once

// The live preview of the settings dialog: the recorded pressure with the beats that the
// settings being edited would find. The dialog makes it through CreateSettingsPreview, hands it
// the set-up copy and the document, attaches it to the host document and to itself, places it
// over its preview control and refreshes it after each change it applies.

#include <memory>

#include "views/data_preview_base.h"

namespace Tavrin {

class Model;
class TavrinDocument;

class ITavrinSetupDlgPreview {
public:
    virtual ~ITavrinSetupDlgPreview() = default;
    // The set-up copy whose settings the preview shows, and its document.
    virtual void SetModel(std::shared_ptr<Model> setup, TavrinDocument* document) = 0;
};

// A preview answering both interfaces.
std::unique_ptr<IDataPreview> CreateSettingsPreview();

}  // namespace Tavrin
