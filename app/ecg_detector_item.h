#pragma once

// `kymora analyze --ecg N` stores, as the document's source of end-diastole (setting 1.29), the
// text of the R-wave detector it reads ("CMPeakDet(ch3, 0.5, 0)"), where a user of the host
// chooses an event channel by its name. So that the module's settings dialog offers that
// source, and keeps it, the host document lists the detector as such a channel: a virtual
// channel named by the text, calculating it, titled "R waves of" the channel it reads.

#include "app/module_document.h"

namespace app {

// Nothing unless the document finds end-diastole from ECG events (1.28) in a calculation text
// that names no channel of the host document.
void list_ecg_detector(const ModuleDocument& module);

}  // namespace app
