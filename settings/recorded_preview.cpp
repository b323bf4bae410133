/*
 * Implements the preview interfaces by appending a text for each call to one list, so the list
 * shows the order of calls, and by keeping the model it was given.
 */
#include "settings/recorded_preview.h"

#include <utility>

namespace Tavrin {

std::unique_ptr<IDataPreview> CreateSettingsPreview() { return std::make_unique<RecordedSettingsPreview>(); }

void RecordedSettingsPreview::Attach(IUnknown*, IUnknown*, OWL::TWindow*) { m_calls.emplace_back(L"Attach"); }

void RecordedSettingsPreview::Place(OWL::TWindow*, int controlId)
{
    m_calls.push_back(L"Place " + std::to_wstring(controlId));
}

void RecordedSettingsPreview::Refresh() { m_calls.emplace_back(L"Refresh"); }

void RecordedSettingsPreview::SetModel(std::shared_ptr<Model> setup, TavrinDocument*)
{
    // Shared ownership keeps the model alive until another one replaces it.
    m_setup = std::move(setup);
    m_calls.emplace_back(L"SetModel");
}

}  // namespace Tavrin
