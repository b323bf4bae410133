/*
 * Decides how the document's commands look in the menu and sends the macros behind five of them.
 * The enablers read the host's busy state, the setup model and the analysis region afresh on each
 * call and keep no state beyond two cached texts. The senders run nothing themselves: they post a
 * macro message to the document's target, and the event table leads it to the member that does the
 * work.
 */
#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "foundation/module_instance.h"
#include "host/command_builders.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr ULONG CheckMask = 3;

void EnableIf(IMOXCommandEnabler& enabler, bool enabled) { enabler.Enable(enabled ? 1 : 0); }

// The mask covers the two low bits, so unchecking clears both and checking leaves just the lowest
// set.
void CheckIf(IMOXCommandEnabler& enabler, bool checked) { enabler.SetFlags(checked ? 1 : 0, CheckMask); }

using MOX::SetCommandText;

template <unsigned Macro>
void SendMacro(TavrinDocument& document)
{
    document.SendMessage(document.Target(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, Macro>, 0>(), 0);
}

}  // namespace

void TavrinDocument::EnableWorkflow(IMOXCommandEnabler& enabler)
{
    EnableIf(enabler, BoolSetting(FindSetupModel().get(), WorkflowOnId));
}

// The host answers its two busy queries alike: one serves both.
void TavrinDocument::EnableSettings(IMOXCommandEnabler& enabler) { EnableIf(enabler, !IsHostBusy()); }

void TavrinDocument::EnableWhenNotBusy(IMOXCommandEnabler& enabler) { EnableIf(enabler, !IsHostBusy()); }

void TavrinDocument::EnableAlways(IMOXCommandEnabler& enabler) { EnableIf(enabler, true); }

void TavrinDocument::EnableLoopMarkers(IMOXCommandEnabler& enabler)
{
    EnableIf(enabler, !IsHostBusy());
    CheckIf(enabler, BoolSetting(FindSetupModel().get(), LoopMarkersId));
}

void TavrinDocument::EnableOnlineMode(IMOXCommandEnabler& enabler)
{
    EnableIf(enabler, !IsHostBusy());
    CheckIf(enabler, IsOnlineMode());
}

void TavrinDocument::EnableAnalyze(IMOXCommandEnabler& enabler)
{
    // Both texts are loaded from the module's resources once, on the first call, and reused after
    // that.
    static const VSK::String selection = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 1086, true);
    static const VSK::String channel = VSK::String::ConstructFromResource(VSK::ModuleInstance(), 1085, true);
    EnableIf(enabler, !IsHostBusy());
    // Without a region setting the value is -1, which matches neither case, so the command keeps
    // its text.
    const std::int32_t region = EnumSetting(FindSetupModel().get(), RegionId, -1);
    if (region == 0) SetCommandText(enabler, selection);
    if (region == 1) SetCommandText(enabler, channel);
}

void TavrinDocument::EnableClearOrReselect(IMOXCommandEnabler& enabler)
{
    WordPair start;
    WordPair end;
    const bool active = GetAnalysisRegion(&start, &end, nullptr);
    // A region whose start equals its end is empty and leaves nothing to clear or reselect, so it
    // disables the command even when reported as active.
    EnableIf(enabler, !IsHostBusy() && active && !(start == end));
}

void TavrinDocument::SendLoopMarkersMacro() { SendMacro<261>(*this); }

void TavrinDocument::SendOnlineModeMacro() { SendMacro<260>(*this); }

void TavrinDocument::SendAnalyzeMacro() { SendMacro<257>(*this); }

void TavrinDocument::SendClearMacro() { SendMacro<258>(*this); }

void TavrinDocument::SendReselectMacro() { SendMacro<259>(*this); }

}  // namespace Tavrin
