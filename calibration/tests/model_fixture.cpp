#include "calibration/tests/model_fixture.h"

#include <cstring>
#include <sstream>

#include "foundation/bin_stream.h"

namespace calibration_tests {

HostedDocument::HostedDocument() : data(std::make_shared<kymora::Document>())
{
    for (const wchar_t* title : {L"Pressure", L"Volume", L"ECG"}) data->add_channel(title, L"V");
    data->add_record(0, 0.001);
    host = kymora::hostobjects::HostDocument::create(data);
    document = ComPtr<TavrinDocument>(
        new TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
}

ModelBaseNoTpl& HostedDocument::ModelOf(std::int32_t kind)
{
    return dynamic_cast<ModelBaseNoTpl&>(*document->GetModel(kind));
}

void SetNumber(ModelBaseNoTpl& model, std::int32_t id, double value)
{
    bool stored = false;
    switch (*SettingTypeOf(id)) {
        case SettingType::Enum:
            stored = model.SetEnumSetting(id, static_cast<std::int32_t>(value));
            break;
        case SettingType::Channel:
            stored = model.SetIntSetting(id, static_cast<std::int32_t>(value));
            break;
        case SettingType::Bool: stored = model.SetBoolSetting(id, value != 0); break;
        case SettingType::Double: stored = model.SetDoubleSetting(id, value); break;
        default: break;
    }
    EXPECT_TRUE(stored) << "kind " << model.GetModelNumber() << " id " << id;
}

double DoubleOf(ModelBaseNoTpl& model, std::int32_t id)
{
    double* value = nullptr;
    model.GetDoubleSetting(id, &value);
    return value != nullptr ? *value : -12345.0;
}

bool BoolOf(ModelBaseNoTpl& model, std::int32_t id)
{
    bool* value = nullptr;
    model.GetBoolSetting(id, &value);
    EXPECT_NE(value, nullptr) << id;
    return value != nullptr && *value;
}

std::int32_t EnumOf(ModelBaseNoTpl& model, std::int32_t id)
{
    std::int32_t* value = nullptr;
    model.GetEnumSetting(id, &value);
    EXPECT_NE(value, nullptr) << id;
    return value != nullptr ? *value : -12345;
}

namespace {

template <class Value>
void AppendRaw(std::string& bytes, Value value)
{
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

template <class Save>
std::string Saved(Save save)
{
    std::stringbuf buffer;
    VSK::BinOStream stream(&buffer);
    save(stream);
    return buffer.str();
}

template <class Load>
bool Loaded(const std::string& bytes, int* error, Load load)
{
    std::stringbuf buffer(bytes);
    VSK::BinIStream stream(&buffer);
    const bool loaded = load(stream);
    if (error != nullptr) *error = stream.ErrorState();
    return loaded;
}

}  // namespace

Bytes& Bytes::u8(std::uint8_t value)
{
    m_bytes.push_back(static_cast<char>(value));
    return *this;
}

Bytes& Bytes::i32(std::int32_t value)
{
    AppendRaw(m_bytes, value);
    return *this;
}

Bytes& Bytes::f64(double value)
{
    AppendRaw(m_bytes, value);
    return *this;
}

Bytes& Bytes::text(const std::wstring& value)
{
    const auto count = static_cast<std::int32_t>(value.size() + 1);
    i32(static_cast<std::int32_t>(0x80000001)).i32(count).i32(-count);
    for (const wchar_t unit : value) AppendRaw(m_bytes, static_cast<std::uint16_t>(unit));
    AppendRaw(m_bytes, std::uint16_t{0});
    return *this;
}

Bytes& Bytes::unit(std::uint32_t prefixIndex, const std::wstring& base)
{
    return i32(static_cast<std::int32_t>(prefixIndex)).text(base);
}

Bytes& Bytes::append(const Bytes& other)
{
    m_bytes += other.m_bytes;
    return *this;
}

std::string PrimaryRecord(Model& model)
{
    return Saved([&](VSK::BinOStream& stream) { model.SaveState(stream); });
}

std::string SecondaryRecord(Model& model)
{
    return Saved([&](VSK::BinOStream& stream) { model.SaveSetup(stream); });
}

bool LoadPrimary(Model& model, const std::string& bytes, std::int32_t version, int* error)
{
    return Loaded(bytes, error,
                  [&](VSK::BinIStream& stream) { return model.LoadState(stream, version); });
}

bool LoadSecondary(Model& model, const std::string& bytes, std::int32_t version, int* error)
{
    return Loaded(bytes, error,
                  [&](VSK::BinIStream& stream) { return model.LoadSetup(stream, version); });
}

}  // namespace calibration_tests
