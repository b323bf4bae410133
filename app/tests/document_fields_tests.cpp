// Documents made from a saved one (kymora analyze examples/occlusion.csv --save) with one
// setting's field changed in the module's stream: each is refused naming the setting (exit 1)
// or read unchanged, and a value the document refuses is one a typed --set refuses too.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "foundation/marker_nan.h"
#include "kymora/documentfile/document_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::Outcome;

constexpr const wchar_t* SavedModule = L"Tavrin Document";
constexpr double InfiniteValue = std::numeric_limits<double>::infinity();

bool Says(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The bytes of a record as kymora settings --records prints them ("  primary record    01 00 ...").
std::string ListedRecord(const std::string& listing, int kind, bool secondary)
{
    const std::size_t block = listing.find("kind " + std::to_string(kind) + "\n");
    const std::string label = secondary ? "  secondary record  " : "  primary record    ";
    const std::size_t at = listing.find(label, block);
    std::istringstream hex(listing.substr(at + label.size(), listing.find('\n', at) - at - label.size()));
    std::string bytes;
    for (std::string pair; hex >> pair;)
        if (pair != "(empty)") bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
    return bytes;
}

// The value kymora settings lists for KIND.ID.
std::string ListedValueOf(const std::string& listing, const std::string& setting)
{
    const std::size_t at = listing.find("\n  " + setting + " ");
    if (at == std::string::npos) return "(not listed)";
    const std::string line = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
    return line.size() > 58 ? line.substr(58) : "";
}

struct StreamField {
    int kind;
    bool secondary;
    // Where the field starts in the stream.
    std::size_t at;
};

// A field written as a 32-bit word, a double or a one-byte flag.
using FieldValue = std::variant<std::int32_t, double, bool>;

std::string FieldBytes(const FieldValue& value)
{
    if (const auto* flag = std::get_if<bool>(&value)) return std::string(1, *flag ? '\1' : '\0');
    if (const auto* word = std::get_if<std::int32_t>(&value)) {
        const auto bits = static_cast<std::uint32_t>(*word);
        return std::string{static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
                           static_cast<char>(bits >> 24)};
    }
    const auto bits = std::bit_cast<std::uint64_t>(std::get<double>(value));
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(bits >> (8 * i));
    return bytes;
}

class ChangedDocumentFields : public testing::AnalysisFolder {
protected:
    // The analysed document, saved again once the Workflow view has made every model, so that
    // the stream holds a record of each kind.
    ChangedDocumentFields()
    {
        const Outcome analysed = kymora({"analyze", example, "-o", Out("base"), "--save", Out("analysed.kyd")});
        EXPECT_EQ(analysed.status, 0) << analysed.err;
        const Outcome saved = kymora({"run-command", Out("analysed.kyd"), "Tavrin|Workflow", "--save", base});
        EXPECT_EQ(saved.status, 0) << saved.err;
        file = kymora::read_document_file(base);
        listing = kymora({"settings", base, "--records"}).out;
    }

    // Where the setting's field lies in its stream: the record of its kind is found in the
    // stream after its kind word, and the field where the record changes when the setting is
    // typed `other` (a value whose first byte differs from the saved one); without one, the
    // field that begins the record.
    StreamField Locate(const std::string& setting, const char* other, bool secondary = false) const
    {
        const int kind = std::stoi(setting.substr(0, setting.find('.')));
        const std::string saved = ListedRecord(listing, kind, secondary);
        std::size_t offset = 0;
        if (other != nullptr) {
            const Outcome typed = kymora({"settings", base, "--records", "--set", setting + "=" + other});
            EXPECT_EQ(typed.status, 0) << typed.err;
            const std::string changed = ListedRecord(typed.out, kind, secondary);
            while (offset < saved.size() && offset < changed.size() && saved[offset] == changed[offset]) ++offset;
            EXPECT_LT(offset, saved.size()) << setting << "=" << other << " changes nothing of its record";
        }
        const std::string& stream = Stream(secondary);
        const std::size_t record = stream.find(FieldBytes(std::int32_t{kind}) + saved);
        EXPECT_NE(record, std::string::npos) << "kind " << kind << " is not in the saved stream";
        return {kind, secondary, record + 4 + offset};
    }

    const std::string& Stream(bool secondary) const
    {
        for (const kymora::ModuleStream& stream : file.streams)
            if (stream.module == SavedModule && stream.index == (secondary ? 1u : 0u)) return stream.bytes;
        static const std::string none;
        return none;
    }

    // The saved document with the field overwritten by the value.
    std::string Changed(const std::string& name, const StreamField& field, const FieldValue& value) const
    {
        return Changed(name, {{field, value}});
    }
    std::string Changed(const std::string& name, const std::vector<std::pair<StreamField, FieldValue>>& fields) const
    {
        std::vector<kymora::ModuleStream> streams = file.streams;
        for (const auto& [field, value] : fields)
            for (kymora::ModuleStream& stream : streams)
                if (stream.module == SavedModule && stream.index == (field.secondary ? 1u : 0u))
                    stream.bytes.replace(field.at, FieldBytes(value).size(), FieldBytes(value));
        const std::string path = Out(name);
        const std::string bytes = kymora::document_file_bytes(file.recording, streams);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Three channels: pressure in mmHg, volume in µL, ECG; the document analyses channels 0
    // and 1 with end-diastole from the ECG.
    const std::string example = (std::filesystem::path(TAVRIN_SOURCE_DIR) / "examples" / "occlusion.csv").string();
    const std::string base = Out("base.kyd");
    kymora::DocumentFile file;
    std::string listing;
};

struct FieldCase {
    const char* setting;
    // A value typed to find the field (none for the field that begins its record), and the
    // value written into it.
    const char* other;
    FieldValue value;
    // How --set and kymora settings write the value.
    const char* typed;
    // What the refusal says after "setting KIND.ID holds VALUE: "; null when the document
    // reads with the value.
    const char* refusal;
    bool secondary = false;
    // What the document's refusal names instead, for a value that changes its record's layout.
    const char* field = nullptr;
};

TEST_F(ChangedDocumentFields, AreRefusedNamingTheSettingOrReadUnchangedAsTypedValuesAre)
{
    const char* const twoValues = "The value must be one of 0, 1.";
    const char* const channels = "The channel must be one of the recording's 3 channels, 0 to 2, or none.";
    const char* const parallelConductance = "The parallel conductance must be between -1e+20 and 1e+20.";
    const char* const volumeUnits = "The unit must be one of \u00B5L, mL.";
    const FieldCase cases[] = {
        // The source channels: one of the recording's three, or none.
        {"1.1", "2", 3, "3", channels},
        {"1.1", "2", 99, "99", channels},
        {"1.1", "2", std::numeric_limits<std::int32_t>::max(), "2147483647", channels},
        {"1.1", "2", -1, "-1", channels},
        {"1.1", "2", 2, "2", nullptr},
        {"1.2", "2", 3, "3", channels},
        {"1.2", "2", 2, "2", nullptr},
        {"1.76", "2", 7, "7", channels},
        {"1.76", "2", 2, "2", nullptr},
        {"1.82", "2", -5, "-5", channels},
        {"1.82", "2", std::numeric_limits<std::int32_t>::min(), "none", nullptr},
        // The enumerations, each outside its list and at its end.
        {"1.0", "1", 7, "7", "The value must be one of 0, 1, 2, 3, 4, 5, 6."},
        {"1.0", "1", -1, "-1", "The value must be one of 0, 1, 2, 3, 4, 5, 6."},
        {"1.0", "1", 6, "6", nullptr},
        {"1.27", "0", 99, "99", twoValues},
        {"1.27", "0", -1, "-1", twoValues},
        {"1.27", "0", 0, "0", nullptr},
        {"1.28", "0", 99, "99", twoValues},
        {"1.28", "0", -1, "-1", twoValues},
        {"1.32", "7", 9, "9", "The value must be one of 7, 8."},
        {"1.32", "7", 6, "6", "The value must be one of 7, 8."},
        {"1.32", "7", 7, "7", nullptr},
        {"1.72", "1", 2, "2", twoValues},
        {"1.73", "1", 2, "2", twoValues},
        {"1.75", "1", -1, "-1", twoValues},
        {"1.75", "1", 1, "1", nullptr},
        {"1.92", "0", 8, "8", "The value must be one of 0, 1, 2, 3, 4, 5, 6, 7."},
        {"1.92", "0", 0, "0", nullptr},
        {"7.20", "1", 2, "2", "The value must be one of -1, 0, 1."},
        {"7.20", "1", -1, "-1", nullptr},
        {"8.23", "1", 4, "4", "The value must be one of 0, 1, 2, 3."},
        {"8.23", "1", 3, "3", nullptr},
        {"8.24", "1", 2, "2", twoValues},
        {"8.74", "1", 2, "2", twoValues},
        {"9.25", "7", 14, "14", "The value must be one of 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13."},
        {"9.25", "7", 13, "13", nullptr},
        {"10.44", "1", 0, "0", "The value must be one of 1, 2."},
        {"10.44", "1", 3, "3", "The value must be one of 1, 2."},
        {"13.62", "1", 4, "4", "The value must be one of 0, 1, 2, 3."},
        {"13.62", "1", -1, "-1", "The value must be one of 0, 1, 2, 3."},
        {"13.62", "1", 3, "3", nullptr},
        // The known volumes' mode begins its record and says which volumes follow: no mode
        // but 0, 1 and 2 has any, so the unit is read from the first of them. (Typed, a mode
        // needs its volumes filled in: it is not looked for so.)
        {"14.63", nullptr, 3, "3", "The value must be one of 0, 1, 2.", false,
         "the primary record of model kind 14, from byte "},
        {"19.93", "1", 4, "4", "The value must be one of -1, 0, 1, 2, 3."},
        {"19.93", "1", -2, "-2", "The value must be one of -1, 0, 1, 2, 3."},
        {"19.93", "1", 3, "3", nullptr},
        // The numbers whose models declare a range.
        {"1.30", "0.1", 0.0, "0", "The minimum peak height must be between 1e-9 and 1000 mmHg."},
        {"1.30", "0.1", 1001.0, "1001", "The minimum peak height must be between 1e-9 and 1000 mmHg."},
        {"1.30", "0.1", 1000.0, "1000", nullptr},
        {"1.31", "0.1", -1.0, "-1", "The minimum period must be between 0 ms and 10000 s."},
        {"1.31", "0.1", InfiniteValue, "inf", "The minimum period must be between 0 ms and 10000 s."},
        {"5.15", "0.1", InfiniteValue, "inf", "The slope must be between -100000 and 100000."},
        {"5.15", "0.1", -1e308, "-1e+308", "The slope must be between -100000 and 100000."},
        {"5.15", "0.1", 0.0, "0", "The slope can not be zero."},
        {"5.15", "0.1", -100000.0, "-1e+05", nullptr},
        {"5.16", "0.1", -InfiniteValue, "-inf", "The intercept must be between -100000 and 100000."},
        {"5.16", "0.1", 1e308, "1e+308", "The intercept must be between -100000 and 100000."},
        {"5.16", "0.1", 0.0, "0", nullptr},
        {"10.42", "0.1", 0.0, "0", "Alpha can not be exactly 0.0"},
        {"10.42", "0.1", -1.0, "-1", "The alpha factor must be greater than 0"},
        {"10.42", "0.1", 0.5, "0.5", nullptr},
        // No calibration holds a parallel conductance beyond ±1e20 or an alpha beyond 1e20.
        {"6.18", "0.1", InfiniteValue, "inf", parallelConductance},
        {"6.18", "0.1", -InfiniteValue, "-inf", parallelConductance},
        {"6.18", "0.1", 1e308, "1e+308", parallelConductance},
        {"6.18", "0.1", -2e20, "-2e+20", parallelConductance},
        {"6.18", "0.1", 1e20, "1e+20", nullptr},
        {"6.18", "0.1", -1e20, "-1e+20", nullptr},
        {"10.42", "0.1", InfiniteValue, "inf", "The alpha factor must be at most 1e+20."},
        {"10.42", "0.1", 1e308, "1e+308", "The alpha factor must be at most 1e+20."},
        {"10.42", "0.1", 1e20, "1e+20", nullptr},
        // The units: what the steps offer, by their prefix index (6 micro, 7 milli, 1 none,
        // 9 kilo, 10 mega, 2 atto). (The known volumes' unit, 14.64, is not looked for so: a
        // typed change needs the volumes filled in.)
        {"3.13", "uS", 9, "kS", "The unit must be one of mS, RVU, \u00B5S."},
        {"3.13", "uS", 1, "S", "The unit must be one of mS, RVU, \u00B5S."},
        {"3.13", "uS", 6, "\u00B5S", nullptr},
        {"5.33", "mL", 10, "ML", volumeUnits},
        {"5.33", "mL", 7, "mL", nullptr},
        {"11.49", "uL", 1, "L", volumeUnits},
        {"11.49", "uL", 6, "\u00B5L", nullptr},
        {"16.87", "uS", 2, "aS", "The unit must be one of \u00B5S, mS."},
        {"16.87", "uS", 6, "\u00B5S", nullptr},
        // The analysis region's start: its sample offset, stored after its record.
        {"1.59", "5 0", -5, "-5 0", "The analysis region's sample offsets and records must be 0 or more.", true},
        {"1.59", "5 0", 7, "7 0", nullptr, true},
    };
    for (const FieldCase& c : cases) {
        const std::string typed = std::string(c.setting) + "=" + c.typed;
        SCOPED_TRACE(typed);
        const StreamField field = Locate(c.setting, c.other, c.secondary);
        const std::string document = Changed("changed.kyd", field, c.value);
        const Outcome listed = kymora({"settings", document});
        const Outcome set = kymora({"settings", base, "--set", typed});
        if (c.refusal == nullptr) {
            EXPECT_EQ(listed.status, 0) << listed.err;
            EXPECT_EQ(ListedValueOf(listed.out, c.setting), c.typed);
            EXPECT_EQ(set.status, 0) << set.err;
            continue;
        }
        EXPECT_EQ(listed.status, 1);
        const std::string named =
            c.field != nullptr ? c.field : "setting " + std::string(c.setting) + " holds " + c.typed + ": " + c.refusal;
        EXPECT_TRUE(Says(listed.err, "the module's settings stream " + std::to_string(c.secondary ? 1 : 0) +
                                        " does not load: 0xA004820A")) << listed.err;
        EXPECT_TRUE(Says(listed.err, named)) << listed.err;
        const Outcome analysed = kymora({"analyze", document, "-o", Out("refused")});
        EXPECT_EQ(analysed.status, 1);
        EXPECT_TRUE(Says(analysed.err, named)) << analysed.err;
        EXPECT_FALSE(std::filesystem::exists(Out("refused")));
        EXPECT_EQ(set.status, 1) << "--set takes what the document may not hold";
        EXPECT_TRUE(Says(set.err, c.refusal)) << set.err;
    }
}

// A document that marks a calibration applied over values its step would not apply, as older
// builds saved one (a rho calibration over a segment of no length, as the rho pane stored it:
// loops in mS; a saline calibration without its parallel conductance), opens in every command,
// its flag withdrawn with a warning that names the calibration and why, and holds what the
// same document with the flag clear holds; --set refuses the same flag in the same words. The
// fields lie where the records' layouts put them: rho's length, rho and choice (8, 8 and 4
// bytes) before its flag, the parallel conductance (8 bytes) before the saline's.
TEST_F(ChangedDocumentFields, ACalibrationAppliedOverValuesItsStepWouldNotApplyIsWithdrawnSayingWhy)
{
    const struct {
        const char* what;
        const char* kind;
        std::vector<std::pair<std::size_t, FieldValue>> values;
        std::size_t flag;
        std::vector<std::string> typed;
        std::string calibration;
        std::string why;
    } cases[] = {
        {"rho, a segment of no length", "19.89", {{0, 0.0}, {8, 1.4}}, 20, {"19.89=0", "19.90=1.4", "19.91=true"},
         "Rho calibration",
         "Can't Apply Calibration: Choose a catheter segment, or enter its length, before applying Rho calibration."},
        {"saline, no parallel conductance", "6.18", {{0, Tavrin::NoValueNaN}}, 8, {"6.19=true"}, "Saline calibration",
         "Can't Apply Calibration: Enter a value for parallel conductance before applying."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamField record = Locate(c.kind, nullptr);
        std::vector<std::pair<StreamField, FieldValue>> fields;
        for (const auto& [offset, value] : c.values)
            fields.push_back({{record.kind, false, record.at + offset}, value});
        const std::string cleared = Changed("cleared.kyd", fields);
        fields.push_back({{record.kind, false, record.at + c.flag}, true});
        const std::string applied = Changed("applied.kyd", fields);
        const std::string flag = c.typed.back().substr(0, c.typed.back().find('='));
        const Outcome read = kymora({"settings", cleared});
        EXPECT_EQ(read.status, 0) << read.err;
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"settings", applied},
              std::vector<std::string>{"analyze", applied, "-o", Out("opened")},
              std::vector<std::string>{"render", applied, "--view", "loop", "-o", Out("opened.png")}}) {
            SCOPED_TRACE(words[0]);
            const Outcome run = kymora(words);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(Says(run.err, "kymora " + words[0] + ": warning: " + applied + ": " + c.calibration +
                                          " is withdrawn: setting " + flag + " held true: " + c.why))
                << run.err;
            if (words[0] == "settings") {
                EXPECT_EQ(run.out, read.out) << "nothing but the flag changes";
            }
        }
        std::vector<std::string> set = {"settings", base};
        for (const std::string& typed : c.typed) set.insert(set.end(), {"--set", typed});
        const Outcome typed = kymora(set);
        EXPECT_EQ(typed.status, 1);
        EXPECT_TRUE(Says(typed.err, "--set " + c.typed.back() + ": the model refused the change: setting " + flag +
                                        " holds true: " + c.why))
            << typed.err;
    }
}

// The source channels are held to the set-up's check of them as a typed choice is: one channel
// for two sources is refused, naming the channel settings; the analysis never runs on it.
TEST_F(ChangedDocumentFields, OneChannelForTwoSourcesIsRefusedAsATypedChoiceIs)
{
    const std::string same = "Invalid Channel Selection: The pressure and volume source channels are the same.";
    const struct {
        const char* setting;
        std::int32_t channel;
        const char* held;
    } cases[] = {
        {"1.2", 0, "settings 1.1 = 0, 1.2 = 0, 1.76 = none, 1.82 = none: "},
        {"1.76", 1, "settings 1.1 = 0, 1.2 = 1, 1.76 = 1, 1.82 = none: "},
        {"1.82", 0, "settings 1.1 = 0, 1.2 = 1, 1.76 = none, 1.82 = 0: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string document = Changed("same.kyd", Locate(c.setting, "2"), c.channel);
        for (const std::vector<std::string>& words : {std::vector<std::string>{"settings", document},
                                                      std::vector<std::string>{"analyze", document, "-o", Out("same")}}) {
            const Outcome run = kymora(words);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(Says(run.err, std::string(c.held) + same)) << run.err;
        }
        EXPECT_FALSE(std::filesystem::exists(Out("same")));
        const Outcome set = kymora({"settings", base, "--set", std::string(c.setting) + "=" + std::to_string(c.channel)});
        EXPECT_EQ(set.status, 1);
        EXPECT_TRUE(Says(set.err, same)) << set.err;
    }
}

}  // namespace
}  // namespace app
