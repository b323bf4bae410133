#include "calibration/tests/calibrator_fixture.h"

#include <sstream>

#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/prefixed_units.h"

namespace calibration_tests {

UnitsView ViewOf(IUnknown* units)
{
    UnitsView view;
    const auto query = QueryUnits(units);
    const auto points = QueryPointTexts(units);
    EXPECT_TRUE(query && points) << "not units";
    if (!query || !points) return view;
    view.rawUnit = query->rawUnit;
    view.rawPrefix = query->raw.prefixIndex;
    view.convertedUnit = query->convertedUnit;
    view.conversion = query->conversion;
    view.kind = points->kind;
    view.points = points->texts;
    return view;
}

ComPtr<IUnknown> TwoPointUnits(const std::wstring& rawUnit, std::uint32_t rawPrefix,
                               const std::vector<std::wstring>& texts,
                               const std::wstring& convertedUnit, std::uint32_t convertedPrefix)
{
    const ComPtr<IHostUnitsFactory> factory = GetUnitsFactory();
    EXPECT_TRUE(factory);
    std::vector<BSTR> strings;
    for (const std::wstring& text : texts) strings.push_back(SysAllocString(text.c_str()));
    BSTR raw = SysAllocString(rawUnit.c_str());
    BSTR converted = SysAllocString(convertedUnit.c_str());
    const UnitsRawRecord record{rawPrefix};
    ComPtr<IUnknown> units;
    BSTR text1 = nullptr, text2 = nullptr;
    ULONG value = 0;
    EXPECT_EQ(factory->CreateTwoPointUnits(0, &record, raw, strings[0], strings[1], strings[2],
                                           strings[3], converted, convertedPrefix, 1, 0,
                                           units.ReleaseAndGetAddressOf(), &text1, &text2, &value),
              S_OK);
    for (const BSTR string : strings) SysFreeString(string);
    SysFreeString(raw);
    SysFreeString(converted);
    return units;
}

ComPtr<IUnknown> PlainUnits(const std::wstring& unit, std::uint32_t prefix)
{
    IUnitName* name = nullptr;
    kymora::calc::prefixed_unit_factory()->CreateUnits(unit.c_str(), static_cast<LONG>(prefix),
                                                       &name);
    ComPtr<IUnknown> units;
    units.Attach(name);
    return units;
}

CalibratorDocument::CalibratorDocument(const std::vector<std::wstring>& units,
                                       std::size_t records, const std::vector<float>& samples)
    : data(std::make_shared<kymora::Document>())
{
    for (const std::wstring& unit : units) data->add_channel(L"Channel", unit);
    for (std::size_t record = 0; record < records; ++record) {
        data->add_record(static_cast<double>(record), 0.001);
        for (std::size_t channel = 0; channel < units.size(); ++channel)
            data->append_samples(record, channel, samples);
    }
    host = kymora::hostobjects::HostDocument::create(data);
    document = ComPtr<TavrinDocument>(
        new TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
}

ModelBaseNoTpl& CalibratorDocument::ModelOf(std::int32_t kind)
{
    return dynamic_cast<ModelBaseNoTpl&>(*document->GetModel(kind));
}

void CalibratorDocument::Set(std::int32_t kind,
                             const std::vector<std::pair<std::int32_t, double>>& values)
{
    ModelBaseNoTpl& model = ModelOf(kind);
    for (const auto& [id, value] : values) SetNumber(model, id, value);
    model.Commit();
}

void CalibratorDocument::SetWorkflow(std::int32_t type)
{
    Set(1, {{34, type != 0 ? 1 : 0}, {0, type}});
}

void CalibratorDocument::Cache(CalibratorBase& calibrator, LONG channel, IUnknown* units)
{
    std::stringbuf buffer;
    VSK::BinOStream out(&buffer);
    out.WriteULong(1);
    out.WriteULong(1);
    out.WriteULong(static_cast<ULONG>(channel));
    ASSERT_EQ(GetUnitsFactory()->WriteUnits(units, &out), S_OK);
    out.WriteULong(1);
    std::stringbuf block(buffer.str());
    VSK::BinIStream in(&block);
    ASSERT_EQ(calibrator.Load(in), S_OK);
}

void CalibratorDocument::ApplyUnits(LONG channel, IUnknown* units)
{
    ASSERT_EQ(host->set_channel_units(channel, units), S_OK);
}

std::vector<float> CalibratorDocument::Read(const std::wstring& expression)
{
    kymora::calc::CalcDocument calc(*data);
    const auto bound = calc.bind(expression);
    const ComPtr<IUnknown> stream = calc.open(*bound.plan, 0);
    ComPtr<IEnumFloatEx> floats;
    stream->QueryInterface(IID_IEnumFloatEx,
                           reinterpret_cast<void**>(floats.ReleaseAndGetAddressOf()));
    std::vector<float> values(data->record_length(0));
    ULONG fetched = 0;
    floats->Next(static_cast<ULONG>(values.size()), values.data(), &fetched);
    values.resize(fetched);
    return values;
}

}  // namespace calibration_tests
