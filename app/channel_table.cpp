/*
 * Runs the module's channel calculation once per loop parameter and gathers the results in one
 * table with a row per beat. Names become ids in parameter_ids; read_channel_table then configures
 * a calculation for an id, creates its channel, applies the settings and reads the values back, in
 * that order, since a later step uses what the earlier one made. Beats that several channels share
 * meet in one row through a map keyed by record and time. write_channels_csv writes the finished
 * table.
 */
#include "app/channel_table.h"

#include "app/csv_buffer.h"
#include "app/framework_service.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "foundation/bin_stream.h"
#include "host/framework_interfaces.h"
#include "host/message_class_guids.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "kymora/hostobjects/calculated_channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace app {

namespace {

constexpr const char* byte_order_mark = "\xEF\xBB\xBF";

// A failed call or a null string gives an empty name, not an error. The text is copied before the
// string is released, because the caller of the module's getter holds that reference.
std::string parameter_name(ITavrinLoopData& loops, LONG id)
{
    IVSKString* name = nullptr;
    if (FAILED(loops.GetParameterName(id, 1, &name)) || name == nullptr)
        return "";
    const std::string text = utf8(kymora::calc::string_text(name));
    name->Release();
    return text;
}

std::string parameter_title(ITavrinLoopData& loops, LONG id)
{
    IVSKString* title = nullptr;
    // A parameter without a title is headed by its short name, so the column still has a heading
    // where the module has a name for it.
    if (FAILED(loops.GetParameterTitle(id, &title)) || title == nullptr)
        return parameter_name(loops, id);
    const std::string text = utf8(kymora::calc::string_text(title));
    title->Release();
    return text;
}

ComPtr<ICalculationClass> channel_calculation_class()
{
    WORD classId = 0;
    framework_service<IMsgIdRegistry>(IID_IMsgIdRegistry)->RegisterGuid(&HostMsgGUID_C9C5B31B, &classId);
    ComPtr<ICalculationClass> found;
    // The registered word fills the upper half of the class key: word 5 asks for 0x00050000.
    // Success is judged by the pointer, which stays null when no class is handed out.
    framework_service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry)
        ->GetClassObject(ULONG{classId} << 16, IID_ICalculationClass,
                         reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    if (!found)
        throw std::runtime_error("the module registered no channel calculation");
    return found;
}

// The calculation's settings of a parameter, as the host reads them from its document: version
// 1, the Calc Index and the default range; the configuration scales them to the values.
ComPtr<IPersistObject> settings_of(ICalculationClass& calculation, LONG id)
{
    ComPtr<IPersistClassObject> settingsClass;
    calculation.QueryInterface(IID_IPersistClassObject, reinterpret_cast<void**>(settingsClass.ReleaseAndGetAddressOf()));
    if (!settingsClass)
        throw std::runtime_error("the channel calculation has no settings class");
    // The record is copied byte for byte into the stream, so the order and widths of these four
    // fields are the layout the settings loader reads: 16 bytes, with no padding between them. The
    // initializer sets version and index; the range keeps its defaults of -1 to 1.
    const struct {
        std::uint32_t version = 1;
        std::int32_t index;
        float bottom = -1.0f;
        float top = 1.0f;
    } record{1, id};
    std::string bytes(sizeof record, '\0');
    std::memcpy(bytes.data(), &record, sizeof record);
    std::stringbuf buffer(bytes);
    VSK::BinIStream stream(&buffer);
    ComPtr<IPersistObject> settings;
    if (FAILED(settingsClass->LoadSettings(&stream, settings.ReleaseAndGetAddressOf())) || !settings)
        throw std::runtime_error("the channel calculation refused its settings");
    return settings;
}

}  // namespace

std::vector<LONG> parameter_ids(ITavrinLoopData& loops, const std::vector<std::string>& names)
{
    std::vector<LONG> ids;
    for (const std::string& name : names) {
        LONG found = 0;
        std::string known;
        // Ids start at 1, which leaves 0 free to mean "not found". The list of known names grows
        // during the search and is complete just when no id matched, which is when the error
        // message needs it.
        for (LONG id = 1; id <= Tavrin::LastLoopParameter && found == 0; ++id) {
            const std::string short_name = parameter_name(loops, id);
            if (short_name == name)
                found = id;
            known += (id > 1 ? ", " : "") + short_name;
        }
        if (found == 0)
            throw UsageError("--channel: " + name + " is no loop parameter; give one of " + known);
        ids.push_back(found);
    }
    // The ids keep the order of the names, and a name given twice yields its id twice, hence two
    // columns in the table.
    return ids;
}

ComPtr<IPersistObject> configure_channel(const ModuleDocument& module, LONG id, const standin::ModalHandler& answer)
{
    const ComPtr<ICalculationClass> calculation = channel_calculation_class();
    const auto context = kymora::hostobjects::ChannelCalcContext::create(module.host_document());
    ComPtr<IPersistObject> configured;
    standin::set_modal_handler(answer);
    // Configure runs the dialog before it returns, so the handler that answers it has to be set
    // beforehand.
    const HRESULT result = calculation->Configure(nullptr, nullptr, settings_of(*calculation.Get(), id).Get(),
                                                  context.Get(), configured.ReleaseAndGetAddressOf());
    standin::set_modal_handler(nullptr);
    if (FAILED(result))
        throw std::runtime_error("the channel calculation refused to be configured");
    // A success code with a null object passes the test above and reaches the caller, which has to
    // check the pointer as well; read_channel_table treats null as a failure.
    return configured;
}

ChannelTable read_channel_table(const ModuleDocument& module, const std::vector<LONG>& ids)
{
    ChannelTable table;
    const ComPtr<ITavrinLoopData> loops = module.loop_data();
    const ComPtr<ICalculationClass> calculation = channel_calculation_class();
    const auto context = kymora::hostobjects::ChannelCalcContext::create(module.host_document());
    const auto press_ok = [](const standin::ModalLoop&) -> INT_PTR { return IDOK; };
    const kymora::Document& recording = module.recording();
    // Each beat's row, by record and position.
    std::map<std::pair<std::size_t, double>, std::size_t> row_of;
    for (std::size_t column = 0; column < ids.size(); ++column) {
        const LONG id = ids[column];
        // The title is added before the work on the channel starts, so the message below can name
        // the parameter through headings.back().
        table.headings.push_back(parameter_title(*loops.Get(), id));
        const ComPtr<IPersistObject> configured = configure_channel(module, id, press_ok);
        if (!configured)
            throw std::runtime_error("the channel calculation was not configured");
        ComPtr<IUnknown> made;
        // The calculated channels are numbered after the recorded ones: with 3 recorded channels,
        // the second parameter (column 1) gets 3 + 1 = 4.
        const auto word = static_cast<ULONG>(recording.channel_count() + column);
        if (FAILED(calculation->Create(word, 0, context.Get(), made.ReleaseAndGetAddressOf())) || !made)
            throw std::runtime_error("the channel calculation made no channel");
        ComPtr<IChannelCalc> channel;
        ComPtr<IHostCalcChannelState> state;
        // One object is asked for two interfaces: the first takes the settings, the second gives
        // the values back. The settings must be applied before the scale and the values are read.
        made->QueryInterface(IID_IChannelCalc, reinterpret_cast<void**>(channel.ReleaseAndGetAddressOf()));
        made->QueryInterface(IID_IHostCalcChannelState, reinterpret_cast<void**>(state.ReleaseAndGetAddressOf()));
        if (!channel || !state || FAILED(channel->ApplySettings(configured.Get(), 1)))
            throw std::runtime_error("the channel calculation refused to show " + table.headings.back());
        double counts_per_unit = 1.0, shift = 0.0;
        state->GetSource(nullptr, &counts_per_unit, &shift);
        for (std::size_t record = 0; record < recording.record_count(); ++record) {
            const double period = recording.record(record).tick_period();
            ULONG count = 0;
            state->GetValueCount(static_cast<LONG>(record), &count);
            for (ULONG i = 0; i < count; ++i) {
                CalcChannelValue value{};
                state->GetValue(static_cast<LONG>(record), i, &value);
                // The fraction is widened to double before the sum, and the tick period turns
                // ticks into seconds: tick 200 with fraction 0.5 at 0.001 s is 0.2005 s.
                const double time = (value.tick + double{value.fraction}) * period;
                // The index offered is the one a new row would get; for a known beat emplace keeps
                // the older index instead. The push_back has to follow at once to keep map and
                // rows in step. Times are compared exactly, so channels share a row when their
                // computed times are the same double.
                const auto [at, added] = row_of.emplace(std::pair(record + 1, time), table.rows.size());
                if (added)
                    table.rows.push_back({record + 1, time, std::vector<double>(ids.size(), NAN)});
                // Undoes the channel's scaling: a count of 1500 at 100 counts per unit with a
                // shift of 2 is 1500 / 100 - 2 = 13. Columns that have no value at this beat keep
                // the NaN the row started with.
                table.rows[at->second].values[column] = value.count / counts_per_unit - shift;
            }
        }
    }
    // A later column can add a beat that lies before rows already there, so the rows are sorted at
    // the end. Sorting makes the indices in row_of stale; it must not come before the last lookup.
    std::sort(table.rows.begin(), table.rows.end(), [](const ChannelTable::Row& a, const ChannelTable::Row& b) {
        return std::pair(a.record, a.time) < std::pair(b.record, b.time);
    });
    return table;
}

void write_channels_csv(std::ostream& out, const ChannelTable& table)
{
    CsvBuffer text(out);
    text << byte_order_mark << "Record,Time (s)";
    for (const std::string& heading : table.headings)
        text << ',' << heading;
    text << '\n';
    for (const ChannelTable::Row& row : table.rows) {
        (text << std::uint64_t{row.record} << ',').number(row.time, 12);
        // The comma is written even when the cell is empty, which keeps the columns aligned:
        // record 1 at 0.25 s with the values 3 and NaN gives "1,0.25,3,".
        for (double value : row.values)
            (text << ',').cell(value);
        text << '\n';
    }
    // The buffer passes text on in large blocks and does not flush on destruction, so without this
    // call the last rows would be lost.
    text.flush();
}

}  // namespace app
