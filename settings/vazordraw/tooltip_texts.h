#pragma once

// The tooltip of each command of a bar, as its command enablers last gave it. Image buttons
// show no text of their own: the enabler's text is their tooltip.

#include <map>
#include <string>

#include "platform/owl/command_enabler.h"

namespace VazorDraw {

class TooltipTexts {
public:
    // Empty for a command not enabled yet.
    std::wstring TooltipOf(UINT id) const
    {
        const auto found = m_tips.find(id);
        return found != m_tips.end() ? found->second : std::wstring();
    }

protected:
    void SetTooltip(OWL::TCommandEnabler& enabler, const wchar_t* text)
    {
        m_tips[enabler.GetId()] = text;
        enabler.SetText(text);
    }

private:
    std::map<UINT, std::wstring> m_tips;
};

}  // namespace VazorDraw
