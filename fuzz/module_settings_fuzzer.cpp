// The module's settings streams on any bytes, through the module document's own load, as the
// host gives a document file's streams to it: stream 0 first, stream 1 only after it loaded.
// A refusal says why. A document that loads holds only what a typed value could be: every
// setting typed again as it is listed is taken, and the analysis expression is built from it;
// what it then writes loads into a fresh document to the same settings.
#include "document/calculation_expressions.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "document/setting_text.h"
#include "document/tests/settings_records.h"
#include "fuzz/property.h"
#include "fuzz/settings_document.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t FirstKind = 1;
constexpr std::int32_t LastKind = 19;
constexpr std::int32_t SetupKind = 1;
constexpr std::int32_t TauKind = 13;

Tavrin::ModelBaseNoTpl& ModelOf(fuzz::SettingsDocument& document, std::int32_t kind)
{
    Tavrin::ModelBaseNoTpl* model = Tavrin::SettingsOf(document.Document().GetModel(kind));
    fuzz::require(model != nullptr, "the document has a model of every kind");
    return *model;
}

// Loads the stream, when the input has one, else starts it new; false when the document refuses
// it.
bool Loads(fuzz::SettingsDocument& document, LONG index, const std::string& bytes)
{
    if (bytes.empty()) {
        document.StartNew(index);
        return true;
    }
    if (document.Load(index, bytes) == S_OK) return true;
    fuzz::require(!document_tests::ErrorInfoText().empty(), "a refused stream says why");
    return false;
}

bool RangeChecked(std::int32_t id)
{
    const std::optional<Tavrin::SettingType> type = Tavrin::SettingTypeOf(id);
    return type == Tavrin::SettingType::Enum || type == Tavrin::SettingType::Channel ||
           type == Tavrin::SettingType::Double || type == Tavrin::SettingType::WordPair ||
           type == Tavrin::SettingType::Unit || type == Tavrin::SettingType::RecordList ||
           type == Tavrin::SettingType::String || type == Tavrin::SettingType::KeySet ||
           type == Tavrin::SettingType::IdSet;
}

void RequireTypeable(fuzz::SettingsDocument& document)
{
    for (std::int32_t kind = FirstKind; kind <= LastKind; ++kind) {
        Tavrin::ModelBaseNoTpl& model = ModelOf(document, kind);
        const Tavrin::SettingIdSet ids = model.GetSettingIds();
        for (std::int32_t id = 0; id < Tavrin::SettingIdCount; ++id) {
            if (!ids.test(static_cast<std::size_t>(id)) || !RangeChecked(id)) continue;
            const std::optional<std::wstring> listed = Tavrin::FormatSetting(model, id);
            fuzz::require(listed.has_value(), "a setting the model holds is listed");
            fuzz::require(Tavrin::SetSettingFromText(model, id, *listed).outcome != Tavrin::SetOutcome::OutOfRange,
                          "a setting loaded is one a typed value could be");
        }
    }
    fuzz::require(ModelOf(document, SetupKind).GetValidationStatus().code == 0,
                  "the set-up's source channels pass its own check");
    Tavrin::BuildAnalyzerExpressionOnVolumeChannel(ModelOf(document, SetupKind), &ModelOf(document, TauKind), {});
}

void RequireSameSettings(fuzz::SettingsDocument& a, fuzz::SettingsDocument& b)
{
    for (std::int32_t kind = FirstKind; kind <= LastKind; ++kind) {
        Tavrin::ModelBaseNoTpl& x = ModelOf(a, kind);
        Tavrin::ModelBaseNoTpl& y = ModelOf(b, kind);
        for (std::int32_t id = 0; id < Tavrin::SettingIdCount; ++id)
            fuzz::require(Tavrin::FormatSetting(x, id) == Tavrin::FormatSetting(y, id),
                          "what the document writes reads back to the same settings");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::SettingsStreams streams = fuzz::SplitSettingsInput(data, size);
    fuzz::SettingsDocument document;
    if (!Loads(document, 0, streams.state) || !Loads(document, 1, streams.setup)) return 0;
    RequireTypeable(document);
    const fuzz::SettingsStreams written{document.Save(0), document.Save(1)};
    fuzz::SettingsDocument again;
    fuzz::require(again.Load(0, written.state) == S_OK && again.Load(1, written.setup) == S_OK,
                  "what the document writes loads");
    RequireSameSettings(document, again);
    return 0;
}
