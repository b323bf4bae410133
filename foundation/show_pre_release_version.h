#pragma once

namespace VSK {

// When the host application object wants the version display, reads this module's version
// resource and hands it the pre-release text (PreReleaseVersionText) to show; does nothing
// for a release build, without an application object or without a version resource.
void ShowPreReleaseVersion();

} // namespace VSK
