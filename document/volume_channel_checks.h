#pragma once

// The checks a volume calibration makes of the set-up's volume channel before it starts, each
// telling the user what stops it.

namespace Tavrin {

class TavrinDocument;

// True, after a stop message naming the channel (1-based), when the host's channel calculation
// on the volume channel does not allow a volume calibration; false otherwise.
bool CheckChannelCalcAllowsVolumeCalibration(TavrinDocument& document);
// False when the volume channel's blocks are all in one unit; otherwise asks the user whether
// to go on with the blocks as they are, and answers true (the caller stops) unless the answer
// is Yes.
bool UserDeclinesChannelUnitFix(TavrinDocument& document);

}  // namespace Tavrin
