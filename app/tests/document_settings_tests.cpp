// The module's settings streams met through a document file: older records at each version
// gate of their layouts read back through kymora settings, records the module refuses failing
// kymora analyze with their codes, and what a refused or cut stream leaves in the models.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "document/tests/legacy_records.h"
#include "foundation/tests/allocation_watch.h"
#include "kymora/documentfile/document_file.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

using document_tests::RecordBytes;
using document_tests::SetupFields;
using document_tests::StateFields;
using testing::kymora;
using testing::Outcome;

constexpr const wchar_t* Module = L"Tavrin Document";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One model's block of the listing: its settings' lines, without its status.
std::string SettingLines(const std::string& listing, int kind)
{
    const std::size_t start = listing.find("kind " + std::to_string(kind) + "\n");
    if (start == std::string::npos) return "(no kind " + std::to_string(kind) + ")";
    const std::size_t status = listing.find("  status", start);
    return listing.substr(start, status - start);
}

// The value kymora settings printed for setting KIND.ID.
std::string Listed(const std::string& listing, int kind, int id)
{
    const std::string block = SettingLines(listing, kind);
    const std::string key = std::to_string(kind) + "." + std::to_string(id);
    const std::size_t at = block.find("\n  " + key + " ");
    if (at == std::string::npos) return "(no setting " + key + ")";
    // "  KIND.ID NAME TYPE  VALUE" in columns of 6, 36 and 10: the value from column 58.
    const std::string line = block.substr(at + 1, block.find('\n', at + 1) - at - 1);
    return line.size() > 58 ? line.substr(58) : "";
}

double ListedNumber(const std::string& listing, int kind, int id) { return std::stod(Listed(listing, kind, id)); }

// A simulated mouse with an ECG; the volume channel is shown in mL = 2·µL + 1.
class DocumentSettings : public testing::AnalysisFolder {
protected:
    DocumentSettings()
    {
        simulator::SimulationOptions options;
        options.duration = 2.0;
        options.ecg = true;
        recording = simulator::recording_document(simulator::simulate(options));
        kymora::RecordChannel& volume = recording.record(0).channel(1);
        volume.conversion = kymora::Conversion{2.0, 1.0, 7};
        volume.calibrated_unit = L"mL";
    }

    // A document file of the recording with the module's streams (index 0, then 1; an empty
    // text leaves a stream out).
    std::string Document(const std::string& name, const std::string& state, const std::string& setup = "") const
    {
        std::vector<kymora::ModuleStream> streams;
        if (!state.empty()) streams.push_back({Module, 0, state});
        if (!setup.empty()) streams.push_back({Module, 1, setup});
        const std::string path = Out(name);
        const std::string bytes = kymora::document_file_bytes(recording, streams);
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // kymora settings over the document, which must load.
    std::string Settings(const std::string& path) const
    {
        const Outcome listed = kymora({"settings", path});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_FALSE(Has(listed.err, "VSKBOOTLOG")) << listed.err;
        return listed.out;
    }

    // The recording analysed with end-diastole at the R waves of its ECG, saved as the version
    // that took $'1.29=CMPeakDet(ch3, 0.5, 0)\n' from --set wrote it: the text with its line feed.
    std::string OlderEcgDocument()
    {
        const std::string saved = Out("ecg.kyd");
        const Outcome run =
            kymora({"analyze", Write("mouse.csv", recording), "-o", Out("run"), "--ecg", "3", "--save", saved});
        EXPECT_EQ(run.status, 0) << run.err;
        kymora::DocumentFile file = kymora::read_document_file(saved);
        recording = std::move(file.recording);
        std::string state;
        std::string setup;
        for (const kymora::ModuleStream& stream : file.streams) (stream.index == 0 ? state : setup) = stream.bytes;
        const std::string typed = RecordBytes(false).Text(L"CMPeakDet(ch3, 0.5, 0)").Get();
        const std::size_t at = state.find(typed);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            state.replace(at, typed.size(), RecordBytes(false).Text(L"CMPeakDet(ch3, 0.5, 0)\n").Get());
        return Document("older.kyd", state, setup);
    }

    kymora::Document recording;
};

// Stream 0 of versions 1 to 16, each version's fields as the table of the older layout says
// where they go. The record's region runs from record 1 at 40 to record 1 at 900 (listed as
// offset, then record); of the parameter flags all but those of parameters 5, 23 (version 7
// on) and 27 (version 3 on) are set, and 30 and 31 are always cleared.
TEST_F(DocumentSettings, StateRecordsOfEveryVersionReadBackThroughTheDocumentFile)
{
    const std::string defaults = Settings(Document("defaults.kyd", ""));
    const StateFields fields;
    for (std::uint32_t v = 1; v <= 16; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        const std::string out = Settings(Document("v" + std::to_string(v) + ".kyd", fields.Bytes(v)));
        const auto unchanged = [&](int kind, int id) { return Listed(defaults, kind, id); };
        EXPECT_EQ(Listed(out, 1, 34), "false");
        EXPECT_EQ(Listed(out, 1, 1), "2");
        EXPECT_EQ(Listed(out, 1, 2), "1");
        // Older versions kept the height in the pressure's calibrated unit; kymora's channel
        // objects convert nothing (scale 1, offset 0), so it reads back as written.
        EXPECT_EQ(Listed(out, 1, 30), "33");
        EXPECT_EQ(Listed(out, 1, 31), "0.125");
        EXPECT_EQ(Listed(out, 1, 39), "true");
        EXPECT_EQ(Listed(out, 1, 59), "40 1");
        EXPECT_EQ(Listed(out, 1, 60), "900 1");
        EXPECT_EQ(Listed(out, 1, 36), "false");
        EXPECT_EQ(Listed(out, 1, 35), "false");
        EXPECT_EQ(Listed(out, 1, 27), "0");
        EXPECT_EQ(Listed(out, 8, 21), v >= 2 ? "false" : unchanged(8, 21));
        EXPECT_EQ(Listed(out, 8, 22), v >= 2 ? "true" : unchanged(8, 22));
        EXPECT_EQ(Listed(out, 8, 23), v >= 2 ? "1" : unchanged(8, 23));
        EXPECT_EQ(Listed(out, 8, 24), v >= 2 ? "0" : unchanged(8, 24));
        EXPECT_EQ(Listed(out, 1, 58), v >= 3 ? "4" : "-1");
        std::string shown;
        for (int id = 0; id <= 29; ++id)
            if (id != 5 && !(id == 23 && v >= 7) && !(id == 27 && v >= 3))
                shown += (shown.empty() ? "" : " ") + std::to_string(id);
        EXPECT_EQ(Listed(out, 12, 55), shown);
        if (v >= 4) {
            // The heading row is left out; µL become L; empty and unreadable texts are no value.
            EXPECT_EQ(Listed(out, 5, 37).substr(Listed(out, 5, 37).find(' ')), " blank blank 2.55e-05");
            EXPECT_DOUBLE_EQ(std::stod(Listed(out, 5, 37)), 10e-6);
        } else {
            EXPECT_EQ(Listed(out, 5, 37), unchanged(5, 37));
        }
        // The ECG end-diastole of version 6 on is taken back until version 10 names its source.
        EXPECT_EQ(Listed(out, 1, 28), v >= 10 ? "1" : "0");
        EXPECT_EQ(Listed(out, 1, 29), v >= 10 ? "ch3" : unchanged(1, 29));
        // The saline step of versions 9 to 13 goes with the cuvette step it stands behind (below).
        EXPECT_EQ(Listed(out, 6, 19), v == 8 || v >= 14 ? "true" : v >= 9 ? "false" : unchanged(6, 19));
        EXPECT_EQ(Listed(out, 6, 18), v >= 8 ? "0.75" : unchanged(6, 18));
        EXPECT_EQ(Listed(out, 12, 57), v >= 9 ? "true" : unchanged(12, 57));
        // Versions 9 to 13 mark the cuvette applied over a line the channel's units held, which
        // the model does not: the flag is withdrawn; from 14 the entry gives the line.
        EXPECT_EQ(Listed(out, 5, 17), v >= 14 ? "true" : v >= 9 ? "false" : unchanged(5, 17));
        EXPECT_EQ(Listed(out, 1, 32), v >= 12 ? "7" : unchanged(1, 32));
        // The volume channel's (1) last entry: slope 3 and offset 4 µL.
        if (v >= 14) {
            EXPECT_DOUBLE_EQ(ListedNumber(out, 5, 15), 3e-6);
            EXPECT_DOUBLE_EQ(ListedNumber(out, 5, 16), 4e-6);
        } else {
            EXPECT_EQ(Listed(out, 5, 15), unchanged(5, 15));
            EXPECT_EQ(Listed(out, 5, 16), unchanged(5, 16));
        }
    }
}

// Online records: up to version 12 their region has an open end; up to version 11 one whose
// region kind is 0 analysed the whole channel, so it becomes an offline record of region kind
// 1 from {0, 0} to {0, 0}, not set up.
TEST_F(DocumentSettings, OnlineStateRecordsFollowTheirVersionsRules)
{
    struct Case {
        std::uint32_t version;
        std::uint32_t regionKind;
        const char* online;
        const char* active;
        const char* kind;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {11, 0, "false", "false", "1", "0 0", "0 0"},
        {11, 1, "true", "true", "1", "40 1", "2147483647 2147483647"},
        {12, 0, "true", "true", "0", "40 1", "2147483647 2147483647"},
        {13, 0, "true", "true", "0", "40 1", "900 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", region kind " + std::to_string(c.regionKind));
        StateFields fields;
        fields.online = true;
        fields.regionKind = c.regionKind;
        const std::string out = Settings(Document("online.kyd", fields.Bytes(c.version)));
        EXPECT_EQ(Listed(out, 1, 35), c.online);
        EXPECT_EQ(Listed(out, 1, 39), c.active);
        EXPECT_EQ(Listed(out, 1, 27), c.kind);
        EXPECT_EQ(Listed(out, 1, 59), c.start);
        EXPECT_EQ(Listed(out, 1, 60), c.end);
    }
}

// Stream 1 of versions 1 to 9: loops 0 and 2 included; from version 2 the wells' measurements
// one well a column (0.5 and 7 in version 2, then 0.5 and an unreadable text), from version 3
// their volumes (12 and an empty text); the line up to version 5 (a slope of 0 stored as 1);
// the region from version 7. No volume channel is set, so no line is converted.
TEST_F(DocumentSettings, SetupRecordsOfEveryVersionReadBackThroughTheDocumentFile)
{
    const std::string defaults = Settings(Document("defaults.kyd", ""));
    for (std::uint32_t v = 1; v <= 9; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        const std::string out = Settings(Document("v" + std::to_string(v) + ".kyd", "", SetupFields().Bytes(v)));
        const auto unchanged = [&](int kind, int id) { return Listed(defaults, kind, id); };
        EXPECT_EQ(Listed(out, 8, 61), "0 2");
        EXPECT_EQ(Listed(out, 5, 38), v == 1 ? unchanged(5, 38) : v == 2 ? "1x2 0.5 7" : "1x2 0.5 blank");
        EXPECT_EQ(Listed(out, 5, 37), v >= 3 ? "12 blank" : unchanged(5, 37));
        EXPECT_EQ(Listed(out, 5, 15), v == 2 ? "1" : v >= 3 && v <= 5 ? "2" : unchanged(5, 15));
        EXPECT_EQ(Listed(out, 5, 16), v >= 2 && v <= 5 ? "3" : unchanged(5, 16));
        EXPECT_EQ(Listed(out, 1, 59), v >= 7 ? "10 0" : unchanged(1, 59));
        EXPECT_EQ(Listed(out, 1, 60), v >= 7 ? "500 0" : unchanged(1, 60));
    }
}

// A stream 1 record before version 9 holds the cuvette line against the volume channel's
// conversion. The channel shows mL = 2·µL + 1: between base units L = 2e-3·L + 1e-3 (a = 2e-3,
// b = 1e-3) into a unit of scale p = 1e-3. The line (4e-6, 10) becomes slope 4e-6 / (a·p) = 2
// and intercept 10 − b·4e-6/a = 9.999998, the measurement 5 becomes (5·a + b)·p = 1.1e-5. A
// conversion of scale 0 gives no line: the record's line stays as it is.
TEST_F(DocumentSettings, OlderCuvetteLinesAreConvertedThroughTheVolumeChannel)
{
    // The volume on channel 2 (index 1); the region in record 0, whose units the line goes by.
    StateFields volumeOnChannel2;
    volumeOnChannel2.startRecord = volumeOnChannel2.endRecord = 0;
    const std::string setup = RecordBytes()
                                  .Words({5, 0, 0, 0, 1, 1, 3})
                                  .Text(L"well")
                                  .Text(L"")
                                  .Text(L"5")
                                  .Doubles({4e-6, 10.0, 0.0, 0.0})
                                  .Words({0, 0, 0, 0, 123456})
                                  .Get();
    const std::string out = Settings(Document("scale2.kyd", volumeOnChannel2.Bytes(13), setup));
    EXPECT_DOUBLE_EQ(ListedNumber(out, 5, 15), 2.0);
    EXPECT_DOUBLE_EQ(ListedNumber(out, 5, 16), 9.999998);
    EXPECT_EQ(Listed(out, 5, 38).substr(0, 4), "1x1 ");
    EXPECT_DOUBLE_EQ(std::stod(Listed(out, 5, 38).substr(4)), 1.1e-5);

    // From version 6 the record holds no line: the one the state stream stored (slope 3e-6,
    // intercept 4e-6) is converted up to version 7, whose calibrator takes the channel's units
    // (slope 3e-6 / (a·p) = 1.5, intercept 4e-6 − b·3e-6/a = 2.5e-6, measurement 0.5 becomes
    // (0.5·a + b)·p = 2e-6). Version 8 reads the calibrator's cache from the record, here empty:
    // no units to convert with. Version 9 converts nothing.
    struct Case {
        std::uint32_t version;
        double slope, intercept, measurement;
    };
    for (const Case c : {Case{7, 1.5, 2.5e-6, 2e-6}, Case{8, 3e-6, 4e-6, 0.5}, Case{9, 3e-6, 4e-6, 0.5}}) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        const std::string later = Settings(Document("later.kyd", volumeOnChannel2.Bytes(14), SetupFields().Bytes(c.version)));
        EXPECT_DOUBLE_EQ(ListedNumber(later, 5, 15), c.slope);
        EXPECT_DOUBLE_EQ(ListedNumber(later, 5, 16), c.intercept);
        const std::string grid = Listed(later, 5, 38);
        EXPECT_EQ(grid.substr(0, 4), "1x2 ");
        EXPECT_DOUBLE_EQ(std::stod(grid.substr(4)), c.measurement);
        EXPECT_EQ(grid.substr(grid.rfind(' ')), " blank");
    }

    // A conversion of scale 0 maps every sample to one value: a document file never holds one
    // (the module's converter leaves the line as it was then: document/tests/legacy_settings_test).
    recording.record(0).channel(1).conversion = kymora::Conversion{0.0, 1.0, 7};
    EXPECT_THROW(Document("scale0.kyd", volumeOnChannel2.Bytes(13), setup), kymora::DocumentFileError);
}

// Records the module refuses fail the analysis with their codes (exit 1), write nothing and
// print one message of kymora's own.
TEST_F(DocumentSettings, RefusedRecordsFailTheAnalysisWithTheirCodes)
{
    StateFields newerWells;
    newerWells.subFormat = 2;
    SetupFields newerCuvette;
    newerCuvette.subFormat = 2;
    StateFields wrongCheck;
    wrongCheck.check = 123457;
    // A text whose length and check disagree, in place of the ECG source of version 10.
    std::string badText = StateFields().Bytes(10);
    badText = badText.substr(0, badText.size() - 4 - 12 - 8) + RecordBytes(false).Words({0x80000001, 5, 7, 0}).Get();
    const struct {
        const char* what;
        std::string state;
        std::string setup;
        const char* code;
    } cases[] = {
        {"an older state record of a newer sub-format", newerWells.Bytes(16), "", "0xA0048205"},
        {"an older setup record of a newer sub-format", "", newerCuvette.Bytes(9), "0xA0048205"},
        {"a state record naming a kind no model has", RecordBytes().Words({22, 1, 99, 22}).Get(), "", "0xA004820A"},
        {"an older setup record whose count fails its check", "", RecordBytes().Words({1, 0, 3, 3}).Get(),
         "0xA004820A"},
        {"a loop view listing 2^32 - 1 loops it does not hold", "",
         RecordBytes().Words({12, 1, 8, 0xFFFFFFFF, 1}).Get(), "0xA004820A"},
        {"an older state record with a wrong check word", wrongCheck.Bytes(16), "", "0x80004005"},
        {"an older state record with a damaged text", badText, "", "0xA0048203"},
        {"a setup record whose region starts before its record", "",
         RecordBytes().Words({12, 1, 1, 0xFFFFFFFF, 0, 0xFFFFFFFB, 0, 2000, 12}).Get(),
         "0xA004820A: setting 1.59 holds -5 0: The analysis region's sample offsets and records must be 0 or more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = kymora({"analyze", Document("refused.kyd", c.state, c.setup), "-o", Out("refused")});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Has(run.err, c.code)) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "kymora's message alone: " << run.err;
        EXPECT_FALSE(std::filesystem::exists(Out("refused")));
    }
}

// A document saved before the ECG event source (1.29) was held to one line, with the line feed
// that version took from --set $'1.29=CMPeakDet(ch3, 0.5, 0)\n' in its record, opens: the text is
// withdrawn to its default with one warning naming the setting and what it held, and what is
// saved then opens without a word. It was refused, and the document no longer opened.
TEST_F(DocumentSettings, AnEcgSourceOfTwoLinesSavedBeforeIsWithdrawnAndTheDocumentOpens)
{
    const std::string older = OlderEcgDocument();

    const Outcome opened = kymora({"settings", older});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.err, "kymora settings: warning: " + older +
                              ": Setting 1.29 is withdrawn to its default: it held CMPeakDet(ch3, 0.5, 0)\\x0A: Out of "
                              "Range: The text must be one line, without a line feed, a carriage return or a NUL "
                              "character.\n");
    EXPECT_EQ(Listed(opened.out, 1, 29), Listed(Settings(Document("defaults.kyd", "")), 1, 29));

    const Outcome again = kymora({"analyze", older, "-o", Out("again"), "--ecg", "3", "--save", Out("again.kyd")});
    ASSERT_EQ(again.status, 0) << again.err;
    const Outcome reopened = kymora({"settings", Out("again.kyd")});
    EXPECT_EQ(reopened.status, 0);
    EXPECT_EQ(reopened.err, "");
    EXPECT_EQ(Listed(reopened.out, 1, 29), "CMPeakDet(ch3, 0.5, 0)");
}

// Analysed as it was saved, with end-diastole at the R waves of the source its text was
// withdrawn from, such a document is refused naming the empty source and the options that give
// one; it was refused with the calculation engine's words on an argument of the analyser's
// expression.
TEST_F(DocumentSettings, AnAnalysisOfAWithdrawnEcgSourceIsRefusedNamingTheSourceAndTheWayOn)
{
    const std::string older = OlderEcgDocument();

    const Outcome refused = kymora({"analyze", older, "-o", Out("refused")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Has(refused.err, "warning: " + older + ": Setting 1.29 is withdrawn to its default")) << refused.err;
    EXPECT_TRUE(Has(refused.err, "kymora analyze: the ECG event source of " + older +
                                     " (setting 1.29) is empty, where it finds end-diastole at the R waves (setting "
                                     "1.28): name the ECG channel with --ecg N, or find end-diastole from the pressure "
                                     "with --ed pressure\n"))
        << refused.err;
    EXPECT_FALSE(Has(refused.err, "argument 1 is empty")) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(Out("refused")));

    const Outcome pressure = kymora({"analyze", older, "-o", Out("pressure"), "--ed", "pressure"});
    EXPECT_EQ(pressure.status, 0) << pressure.err;
}

// Counts read from a stream bound nothing: a list longer than the stream is refused before
// anything is read for it (an older record's naming its count), allocates nothing for what it
// lacks, and what it held is not stored.
TEST_F(DocumentSettings, HugeCountsAreRefusedAndStoreNothing)
{
    const AllocationWatch watch;
    // Over a refused document no --set is made.
    const Outcome loops = kymora({"settings", Document("loops.kyd", "", RecordBytes().Words({12, 1, 8, 0xFFFFFFFF, 1, 2}).Get()),
                                  "--set", "1.31=0.25"});
    EXPECT_EQ(loops.status, 1);
    EXPECT_TRUE(Has(loops.err, "0xA004820A")) << loops.err;
    EXPECT_EQ(Listed(loops.out, 8, 61), "");
    EXPECT_EQ(Listed(loops.out, 1, 31), "0");

    // An older record's flags: the count and its check agree; version 1 ends after them.
    const std::string flagsRecord = RecordBytes().Words({1, 0, 0xFFFFFFFF, 1, 1, 1}).Get();
    const Outcome flags = kymora({"settings", Document("flags.kyd", "", flagsRecord)});
    EXPECT_EQ(flags.status, 1);
    EXPECT_TRUE(Has(flags.err, "0xA004820A: its count of loops, 4294967295, is more than the 8 bytes left of the "
                               "stream can hold"))
        << flags.err;
    EXPECT_EQ(Listed(flags.out, 8, 61), "");

    StateFields wells;
    const std::string bytes = wells.Bytes(4);
    // The well count of version 4 follows 11 words, 2 doubles, the loop view's 4 words, 27
    // flags, the selected loop and the sub-format.
    const std::size_t countAt = 4 + 4 * 11 + 16 + 4 * 4 + 4 * 27 + 4 + 4;
    const std::string cut = bytes.substr(0, countAt) + RecordBytes(false).Word(0xFFFFFFFF).Text(L"V").Text(L"1").Get();
    const Outcome many = kymora({"settings", Document("wells.kyd", cut)});
    EXPECT_EQ(many.status, 1);
    EXPECT_TRUE(Has(many.err, "0xA004820A: its count of cuvette wells, 4294967295, is more than the 32 bytes left of "
                              "the stream can hold"))
        << many.err;
    EXPECT_EQ(Listed(many.out, 5, 37), "");
    // Nothing of a document this small needs more than the recording reader's 2 MiB buffer in
    // one piece; a count taken at its word would ask for gigabytes.
    EXPECT_LT(watch.Largest(), std::size_t{16} << 20);
}

// A state stream cut every few bytes: every cut is refused, and each model holds all it was
// saved with or its defaults; the models before the cut keep what they read, none after it
// reads anything.
TEST_F(DocumentSettings, AStateStreamCutAnywhereLeavesEachModelWholeOrAtItsDefaults)
{
    const std::string saved = Out("saved.kyd");
    const Outcome run = kymora({"analyze", Write("mouse.csv", recording), "-o", Out("run"), "--ed", "pressure",
                                "--tau", "glantz", "--es", "sine", "--peak-height", "150", "--pressure-cal",
                                "0:-5,1:5", "--save", saved});
    ASSERT_EQ(run.status, 0) << run.err;
    kymora::DocumentFile file = kymora::read_document_file(saved);
    recording = std::move(file.recording);
    std::string state;
    for (const kymora::ModuleStream& stream : file.streams)
        if (stream.index == 0) state = stream.bytes;
    ASSERT_FALSE(state.empty());
    const std::string whole = Settings(Document("whole.kyd", state));
    const std::string defaults = Settings(Document("defaults.kyd", ""));
    std::vector<int> changed;
    for (int kind = 1; kind <= 19; ++kind)
        if (SettingLines(whole, kind) != SettingLines(defaults, kind)) changed.push_back(kind);
    ASSERT_GE(changed.size(), 3u) << "the set-up, the pressure calibration and tau";

    for (std::size_t k = 1; k < state.size(); k += 7) {
        SCOPED_TRACE("cut at " + std::to_string(k));
        const Outcome cut = kymora({"settings", Document("cut.kyd", state.substr(0, k))});
        EXPECT_EQ(cut.status, 1);
        EXPECT_TRUE(Has(cut.err, "0xA004820A")) << cut.err;
        bool readSoFar = true;
        for (int kind = 1; kind <= 19; ++kind) {
            const std::string held = SettingLines(cut.out, kind);
            const bool loaded = held == SettingLines(whole, kind);
            EXPECT_TRUE(loaded || held == SettingLines(defaults, kind)) << held;
            if (std::find(changed.begin(), changed.end(), kind) == changed.end()) continue;
            EXPECT_TRUE(readSoFar || !loaded) << "kind " << kind << " read after an earlier one was not";
            readSoFar = readSoFar && loaded;
        }
    }
    // Only the end marker missing: every model has read its record.
    const Outcome end = kymora({"settings", Document("cut.kyd", state.substr(0, state.size() - 4))});
    EXPECT_EQ(end.status, 1);
    for (int kind = 1; kind <= 19; ++kind) EXPECT_EQ(SettingLines(end.out, kind), SettingLines(whole, kind));
}

}  // namespace
}  // namespace app
