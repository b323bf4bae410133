#include "document/models/tests/probe_model.h"

#include "document/models/model_record_io.h"

namespace models_tests {
namespace {

const ModelClassObj<ProbeModel> probeFactory;
const ModelClassObj<WatcherModel> watcherFactory;

}  // namespace

ProbeModel::ProbeModel(TavrinDocument* owner) : ModelBase(owner)
{
    ++alive;
    using enum SettingType;
    RegisterSetting<Enum>(0, enumValue);
    RegisterSetting<Channel>(1, channel);
    RegisterSetting<Bool>(7, flag);
    RegisterSetting<Double>(3, number);
    RegisterSetting<Unit>(13, unit);
    RegisterSetting<String>(29, text);
    RegisterSetting<DoubleVector>(37, numbers);
    RegisterSetting<RecordList>(40, records);
    RegisterSetting<KeySet>(55, keys);
    RegisterSetting<WordPair>(59, pair);
    RegisterSetting<IdSet>(41, ids);
    RegisterSetting<DoubleGrid>(38, grid);
    RegisterSetting<Enum>(94, signal);
    DeclareLimit(0, ValueList{0, 1, 5});
    const NumberRange fromZero([](double value) -> std::optional<IdStringPair> {
        if (!(value < 0)) return std::nullopt;
        return IdStringPair(VSK::String(L"Negative"), VSK::String(L"The number is below 0."));
    });
    DeclareLimit(3, fromZero);
    DeclareLimit(40, fromZero);
    DeclareLimit(13, UnitList{VSK::PrefixedUnit(L"L", 7), VSK::PrefixedUnit(L"S", 6)});
    DeclareLimit(59, PositionRange([](const Tavrin::WordPair& position) -> std::optional<IdStringPair> {
                     if (position.second >= 0) return std::nullopt;
                     return IdStringPair(VSK::String(L"Before"), VSK::String(L"The record is before 0."));
                 }));
}

ProbeModel::~ProbeModel() { --alive; }

bool ProbeModel::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    RecordReader in(stream);
    std::int32_t e = 0, c = 0, p1 = 0, p2 = 0, s = 0;
    bool f = false;
    double n = 0;
    VSK::PrefixedUnit u;
    VSK::String t;
    in.Read(e);
    in.Read(c);
    in.Read(f);
    in.Read(n);
    in.Read(u);
    in.Read(t);
    in.Read(p1);
    in.Read(p2);
    in.Read(s);
    if (!in.Good()) return false;
    enumValue = e;
    channel = c;
    flag = f;
    number = n;
    unit = u;
    text = t;
    pair = {p1, p2};
    signal = s;
    return true;
}

void ProbeModel::SaveState(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(enumValue);
    out.Write(channel);
    out.Write(flag);
    out.Write(number);
    out.Write(unit);
    out.Write(text);
    out.Write(pair.first);
    out.Write(pair.second);
    out.Write(signal);
}

namespace {

void ReadSet(RecordReader& in, IdSet& set)
{
    std::uint32_t count = 0;
    in.Read(count);
    set.clear();
    for (std::uint32_t i = 0; i < count && in.Good(); ++i) {
        std::int32_t id = 0;
        in.Read(id);
        set.insert(id);
    }
}

void WriteSet(RecordWriter& out, const IdSet& set)
{
    out.Write(static_cast<std::uint32_t>(set.size()));
    for (const std::int32_t id : set) out.Write(id);
}

void ReadDoubles(RecordReader& in, std::vector<double>& values, std::uint32_t count)
{
    values.clear();
    for (std::uint32_t i = 0; i < count && in.Good(); ++i) {
        double value = 0;
        in.Read(value);
        values.push_back(value);
    }
}

}  // namespace

bool ProbeModel::LoadSetup(VSK::BinIStream& stream, std::int32_t)
{
    RecordReader in(stream);
    std::uint32_t count = 0;
    std::vector<double> n;
    in.Read(count);
    ReadDoubles(in, n, count);
    std::vector<SettingRecord> r;
    in.Read(count);
    for (std::uint32_t i = 0; i < count && in.Good(); ++i) {
        SettingRecord record;
        in.Read(record.value);
        for (std::int32_t& word : record.words) in.Read(word);
        ReadSet(in, record.ids);
        r.push_back(record);
    }
    IdSet k, s;
    ReadSet(in, k);
    ReadSet(in, s);
    DoubleGrid g;
    in.Read(g.rows);
    in.Read(g.columns);
    in.Read(count);
    ReadDoubles(in, g.values, count);
    if (!in.Good()) return false;
    numbers = n;
    records = r;
    keys = k;
    ids = s;
    grid = g;
    return true;
}

void ProbeModel::SaveSetup(VSK::BinOStream& stream)
{
    RecordWriter out(stream);
    out.Write(static_cast<std::uint32_t>(numbers.size()));
    for (const double value : numbers) out.Write(value);
    out.Write(static_cast<std::uint32_t>(records.size()));
    for (const SettingRecord& record : records) {
        out.Write(record.value);
        for (const std::int32_t word : record.words) out.Write(word);
        WriteSet(out, record.ids);
    }
    if (writeCutSetup) return;
    WriteSet(out, keys);
    WriteSet(out, ids);
    out.Write(grid.rows);
    out.Write(grid.columns);
    out.Write(static_cast<std::uint32_t>(grid.values.size()));
    for (const double value : grid.values) out.Write(value);
}

WatcherModel::WatcherModel(TavrinDocument* owner) : ModelBase(owner)
{
    ObserveModel(ProbeKind);
    RegisterSetting<SettingType::Enum>(20, value);
}

bool WatcherModel::LoadState(VSK::BinIStream& stream, std::int32_t)
{
    return LoadField(stream, value);
}

void WatcherModel::SaveState(VSK::BinOStream& stream) { RecordWriter(stream).Write(value); }

void WatcherModel::OnModelChanged(Model*, const SettingIdSet& changed)
{
    ++reactions;
    ++totalReactions;
    lastChanged = changed;
}

}  // namespace models_tests
