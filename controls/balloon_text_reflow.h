#pragma once

// The balloon check box's content laid out in lines of about 58 characters, each ended by
// CR LF: lines end at a line break, or after the last comma or white space (outside double
// quotes) within 58 characters, or are cut after 59 characters when there is none.

#include <string>

namespace VSKControls {

std::wstring ReflowBalloonText(const std::wstring& content);

}  // namespace VSKControls
