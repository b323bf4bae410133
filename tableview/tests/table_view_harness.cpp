/*
 * Stands up a real table view in a popup frame for the tests, fed by a client that makes up its
 * cells from their position. The constructor passes that one client for all four client roles, so
 * the view pulls counts, titles and texts from it and user actions come back as lines in `calls`.
 * The client's counts and texts can be changed at any time, but the view must be refreshed through
 * its manager to read them again. Host notifications take a separate path, through the handler
 * node given at creation.
 */
#include "tableview/tests/table_view_harness.h"

#include <sstream>

#include "foundation/wide_string.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "kymora/document.h"
#include "platform/com/query_interface.h"
#include "platform/win32/input.h"
#include "platform/win32/messages.h"

namespace table_tests {

namespace {

// {8, 1, 2} gives "8,1,2"; an empty list gives an empty string.
std::string Joined(std::initializer_list<long> values)
{
    std::ostringstream out;
    bool first = true;
    for (long v : values) {
        out << (first ? "" : ",") << v;
        first = false;
    }
    return out.str();
}

// Tests one bit, so a section word with further bits set still counts as stored; anything without
// the bit is treated as the main section.
bool Stored(LONG section) { return (section & StoredSection) != 0; }

}  // namespace

HRESULT TwoSectionClient::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<TwoSectionClient, ITableDataManager>(IID_ITableDataManager),
        make_interface_entry<TwoSectionClient, ITableStoredRowInfo>(IID_ITableStoredRowInfo),
        make_interface_entry<TwoSectionClient, ITableUserActionHandler>(
            IID_ITableUserActionHandler),
    };
    return query_interface_from_table(this, interfaces, iid, object);
}

std::wstring TwoSectionClient::Text(LONG section, LONG row, LONG column) const
{
    // The section is reduced to one of two constants, so an override is found whatever other bits
    // the caller's word carries. Overrides come first and can replace headers and labels too.
    const auto found = texts.find({Stored(section) ? StoredSection : MainSection, row, column});
    if (found != texts.end()) return found->second;
    // Row 0 is tested before column 0, which leaves the corner cell empty instead of "L0". Both
    // sections share these headers: column 2 is "H2" in either.
    if (row == 0) return column == 0 ? L"" : L"H" + std::to_wstring(column);
    if (column == 0) return (Stored(section) ? L"S" : L"L") + std::to_wstring(row);
    return (Stored(section) ? L"s" : L"r") + std::to_wstring(row) + L"c" + std::to_wstring(column);
}

HRESULT TwoSectionClient::GetCellText(LONG section, LONG row, LONG column, IVSKString** text)
{
    *text = VSK::String(Text(section, row, column)).GetInterface();
    return S_OK;
}

HRESULT TwoSectionClient::GetCellFlags(LONG, LONG row, LONG, ULONG* flags)
{
    *flags = row == 0 ? TableCellFlags::Header : 0;
    return S_OK;
}

HRESULT TwoSectionClient::GetColumnCount(LONG, LONG* count)
{
    *count = columns;
    return S_OK;
}

HRESULT TwoSectionClient::GetTitle(LONG section, IVSKString** text)
{
    *text = VSK::String(Stored(section) ? L"Statistics" : L"Loops").GetInterface();
    return S_OK;
}

// The header is row 0 and is counted: 20 data rows are reported as 21 and numbered 1 to 20.
HRESULT TwoSectionClient::GetRowCount(LONG section, LONG* count)
{
    *count = (Stored(section) ? storedRows : rows) + 1;
    return S_OK;
}

HRESULT TwoSectionClient::OnSelectionChanged(LONG section, const TableSelectionRun* runs,
                                             LONG count)
{
    // Two runs read like "select 8 [1,2,3 2,2,3]"; a count of zero gives "select 8 []" without
    // touching `runs`.
    std::string line = "select " + std::to_string(section) + " [";
    for (LONG i = 0; i < count; ++i)
        line += (i != 0 ? " " : "") + Joined({runs[i].column, runs[i].firstRow, runs[i].endRow});
    calls.push_back(line + "]");
    return S_OK;
}

HRESULT TwoSectionClient::OnCellCommand(LONG section, LONG row, LONG column)
{
    calls.push_back("command " + Joined({section, row, column}));
    return S_OK;
}

// The text itself is not logged, only the cell it was meant for.
HRESULT TwoSectionClient::OnCellValue(LONG section, LONG row, LONG column, IVSKString*)
{
    calls.push_back("value " + Joined({section, row, column}));
    return S_OK;
}

HRESULT TwoSectionClient::OnCellState(LONG section, LONG value, LONG row, LONG column,
                                      LONG state)
{
    calls.push_back("state " + Joined({section, value, row, column, state}));
    return S_OK;
}

HRESULT TwoSectionClient::OnFollowLatestToggled(LONG reserved, LONG pressed)
{
    calls.push_back("follow " + Joined({reserved, pressed}));
    return S_OK;
}

HRESULT TwoSectionClient::GetItemCount(LONG, LONG, LONG, LONG* count)
{
    *count = 0;
    return S_OK;
}

TableViewHarness::TableViewHarness(const HarnessSetup& setup)
    : recording(std::make_shared<kymora::Document>()),
      node(MOXProxyEventHandler::Create()),
      m_frame(std::make_unique<OWL::TWindow>(nullptr, L"Frame")),
      m_manager(new TVF_TableViewMgr)
{
    standin::reset_input();
    recording->add_channel(L"LV Pressure", L"mmHg");
    recording->add_channel(L"Volume", L"uL");
    document = kymora::hostobjects::HostDocument::create(recording);
    m_frame->Attr.Style = WS_POPUP | WS_VISIBLE;
    m_frame->Attr.W = setup.width;
    m_frame->Attr.H = setup.height;
    m_frame->Create();
    IUnknown* context =
        setup.hostContext ? static_cast<IMOXWindowService*>(document.Get()) : nullptr;
    m_manager->CreateView(setup.options, m_frame->GetHandle(), context,
                          static_cast<IMessageHandler*>(node.Get()), &client, &client, &client,
                          &client);
    m_manager->SetLayout(0, 0, 0, setup.width, setup.height, 60, 100, 100);
    standin::pump_messages();
    // Cleared after the pump, so that calls caused by creation and layout don't show up in a
    // test's log.
    client.calls.clear();
}

TableViewHarness::~TableViewHarness()
{
    // Done here, before any member goes: the view holds on to the client, the node and the frame,
    // and the client's Release never keeps it alive.
    m_manager->DestroyView(0);
    standin::reset_input();
}

ULONG TableViewHarness::SendHostNotification(ULONG index)
{
    WORD classId = 0;
    IMessageCreator* creator = MOX::GetMessageCreator();
    // Returns 0 here as well, the same answer as for a notification nobody took.
    if (!MsgIdClass<&HostMsgGUID_3A7D80F0>::TryGetClassId(classId) || creator == nullptr) return 0;
    IMessage* message = nullptr;
    creator->Create(MOX::MakeMsgId(classId, index), 0, 0, 0, nullptr, nullptr, &message);
    ComPtr<IMessage> held;
    // Attach takes over the reference from Create without adding one; it is released after
    // HandleMessage has returned.
    held.Attach(message);
    return node->HandleMessage(message);
}

void RegisterHostObjects()
{
    // Registered on the first call and kept until the program ends, so several tests can call
    // this.
    static const kymora::hostobjects::HostObjectsRegistration registration;
}

}  // namespace table_tests
