// The document file through kymora: a saved run reopens with its recording, calibrations and
// the module's settings; a stream that does not read fails with the module's code, and a
// failed run keeps what was there.

#include "app/tests/analyze_fixture.h"
#include "app/tests/run_kymora.h"

#include "foundation/storage/compound_file.h"
#include "foundation/storage/layout.h"
#include "kymora/documentfile/document_file.h"
#include "kymora/documentfile/memory_store.h"
#include "kymora/documentfile/tests/retyped_entry.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"
#include "simulator/beat_simulator.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_memory.h"
#include "simulator/recording_document.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::kymora_program;
using testing::Outcome;

std::string bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class DocumentFileThroughKymora : public testing::AnalysisFolder {
protected:
    // A run with settings away from the defaults and the pressure calibrated through
    // (0, -5) and (1, 5): scale 10, offset -5. Saved into doc.kyd.
    void SetUp() override
    {
        simulator::SimulationOptions options;
        options.duration = 3.0;
        recording = Write("mouse.csv", simulator::recording_document(simulator::simulate(options)));
        document = Out("doc.kyd");
        const Outcome run = kymora(saving("first", document));
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // The run's command line with its outputs.
    std::vector<std::string> saving(const std::string& folder, const std::string& target) const
    {
        return {"analyze", recording, "-o", Out(folder), "--ed", "pressure", "--tau", "glantz", "--es", "sine",
                "--peak-height", "150", "--pressure-cal", "0:-5,1:5", "--save", target};
    }

    // The saved file with the module's stream `index` replaced.
    std::string with_stream(unsigned index, const std::string& bytes) const
    {
        kymora::DocumentFile file = kymora::read_document_file(document);
        bool found = false;
        for (kymora::ModuleStream& stream : file.streams)
            if (stream.index == index) {
                stream.bytes = bytes;
                found = true;
            }
        EXPECT_TRUE(found);
        const std::string path = Out("changed.kyd");
        put(path, kymora::document_file_bytes(file.recording, file.streams));
        return path;
    }

    std::string stream(unsigned index) const
    {
        for (const kymora::ModuleStream& stream : kymora::read_document_file(document).streams)
            if (stream.index == index) return stream.bytes;
        ADD_FAILURE() << "no stream " << index;
        return {};
    }

    std::string recording;
    std::string document;
};

// The document's samples are those the run analysed, bit for bit: reopened, it gives the same
// tables (the summary's comments say where its settings came from).
TEST_F(DocumentFileThroughKymora, ReopensWithTheSettingsAndCalibrationOfTheRunThatSavedIt)
{
    const Outcome reopened = kymora({"analyze", document, "-o", Out("second")});
    ASSERT_EQ(reopened.status, 0) << reopened.err;
    EXPECT_EQ(bytes_of(Out("second") + "/loops.csv"), bytes_of(Out("first") + "/loops.csv"));
    EXPECT_EQ(bytes_of(Out("second") + "/relations.csv"), bytes_of(Out("first") + "/relations.csv"));
    EXPECT_EQ(testing::Table(Out("second") + "/summary.csv"), testing::Table(Out("first") + "/summary.csv"));
    // Without the document's settings the same recording analyses otherwise.
    ASSERT_EQ(kymora({"analyze", recording, "-o", Out("plain")}).status, 0);
    EXPECT_NE(bytes_of(Out("plain") + "/loops.csv"), bytes_of(Out("first") + "/loops.csv"));
    // The calibration is the host's and travels with the recording.
    const kymora::DocumentFile file = kymora::read_document_file(document);
    const auto& conversion = file.recording.record(0).channel(0).conversion;
    EXPECT_EQ(conversion.scale, 10.0);
    EXPECT_EQ(conversion.offset, -5.0);
    EXPECT_EQ(file.recording.record(0).channel(0).calibrated_unit, L"mmHg");
}

// A document saved with relations, a region, a smoothed volume and excluded loops away from the
// defaults: analysed again without options it writes the same relations.csv and summary.csv,
// method lines included, and names the intersection by the document's kinds.
TEST_F(DocumentFileThroughKymora, AnalysedAgainItWritesTheMethodsAndRelationsOfTheRunThatSavedIt)
{
    simulator::SimulationOptions options;
    options.duration = 3.0;
    options.ecg = true;
    options.occlusion = simulator::Occlusion{0.5, 2.5, 2.0};
    const std::string occlusion = Write("occlusion.csv", simulator::recording_document(simulator::simulate(options)));
    const Outcome saved = kymora({"analyze", occlusion, "-o", Out("saved"), "--espvr", "quadratic", "--edpvr",
                                  "exponential", "--from", "0.3", "--to", "2.9", "--smooth-volume", "5", "--exclude",
                                  "2,4-5", "--save", Out("relations.kyd")});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const Outcome again = kymora({"analyze", Out("relations.kyd"), "-o", Out("again")});
    ASSERT_EQ(again.status, 0) << again.err;
    for (const char* table : {"/relations.csv", "/summary.csv", "/loops.csv"})
        EXPECT_EQ(bytes_of(Out("again") + table), bytes_of(Out("saved") + table)) << table;
    const std::string relations = bytes_of(Out("again") + "/relations.csv");
    for (const char* line : {"\n# volume: channel 2 (Volume, \u00B5L), smoothed over 5 samples\n",
                             "\n# relations: ESPVR quadratic, EDPVR exponential\n",
                             "\n# region: from record 1 at 0.3 s to record 1 at 2.9 s\n", "\n# excluded: loops 2,4-5\n",
                             "\n# expression:,\"TavrinAnalyzer(", "\nIntersection,Quadratic/Exponential,volume,"})
        EXPECT_NE(relations.find(line), std::string::npos) << line;
}

// The file's tree: the Recording stream holds its header (the version, two counts, each
// channel's title and unit, the record's start, period and rows) and 4 bytes a sample.
TEST_F(DocumentFileThroughKymora, StorageDumpShowsTheDocumentsTree)
{
    const kymora::Document text = kymora::read_recording(recording);
    std::size_t header = 12 + 20;
    for (std::size_t c = 0; c < text.channel_count(); ++c) {
        std::string title, unit;
        kymora::append_utf8(title, text.channel(c).title());
        kymora::append_utf8(unit, text.channel(c).unit());
        header += 8 + title.size() + unit.size();
    }
    const std::size_t samples = text.record(0).channel(0).samples.size() * text.channel_count();
    const Outcome dump = kymora({"storage-dump", document});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const std::string tree = dump.out.substr(dump.out.find("/  storage"));
    const std::string host_state = "  Host state  stream  ";
    ASSERT_NE(tree.find(host_state), std::string::npos) << tree;
    const std::size_t host_state_end = tree.find('\n', tree.find(host_state));
    EXPECT_EQ(tree.substr(0, tree.find(host_state)),
              "/  storage\n"
              "  Recording  stream  " + std::to_string(header + 4 * samples) + " bytes\n");
    EXPECT_EQ(tree.substr(host_state_end + 1),
              "  Tavrin Document/  storage\n"
              "    0  stream  " + std::to_string(stream(0).size()) + " bytes\n"
              "    1  stream  " + std::to_string(stream(1).size()) + " bytes\n");
}

// A save that fails on the way (the program under a file-size limit, as on a full disk) fails
// the run, leaves the old document as it was and nothing of the new: in the recording's
// samples, and at the last byte of the same run's file.
TEST_F(DocumentFileThroughKymora, AFullDiskLeavesTheOldDocumentAndNoPartOfTheNew)
{
    const rlim_t whole = bytes_of(document).size();
    for (const rlim_t limit : {rlim_t{16} << 10, whole - 1}) {
        SCOPED_TRACE(limit);
        const std::string target = Out("kept.kyd");
        put(target, "the old document");
        const Outcome run = kymora_program(saving("full", target), [limit] {
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
        });
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
        EXPECT_EQ(bytes_of(target), "the old document");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
}

TEST_F(DocumentFileThroughKymora, OptionsOverrideTheDocumentsSettings)
{
    ASSERT_EQ(kymora({"analyze", document, "-o", Out("maxpv"), "--es", "maxpv"}).status, 0);
    ASSERT_EQ(kymora({"analyze", recording, "-o", Out("direct"), "--ed", "pressure", "--tau", "glantz", "--es",
                      "maxpv", "--peak-height", "150", "--pressure-cal", "0:-5,1:5"})
                  .status,
              0);
    EXPECT_EQ(bytes_of(Out("maxpv") + "/loops.csv"), bytes_of(Out("direct") + "/loops.csv"));
}

// The document's own end-diastole stands: a recording whose ECG channel is flat opens with the
// pressure end-diastole it was saved with; only an option naming end-diastole looks at the ECG.
TEST_F(DocumentFileThroughKymora, ADocumentsOwnEndDiastoleStandsOverAFlatEcg)
{
    simulator::SimulationOptions options;
    options.duration = 3.0;
    const simulator::Simulation s = simulator::simulate(options);
    kymora::Document flat;
    flat.add_channel(L"Pressure", L"mmHg");
    flat.add_channel(L"Volume", L"\u00B5L");
    flat.add_channel(L"ECG", L"mV");
    flat.add_record(0.0, s.sample_interval);
    flat.append_samples(0, 0, s.recorded.pressure);
    flat.append_samples(0, 1, s.recorded.volume);
    flat.append_samples(0, 2, std::vector<float>(s.recorded.pressure.size(), 0.0f));
    const std::string path = Write("flat.csv", flat);
    const Outcome saved = kymora({"analyze", path, "-o", Out("flat"), "--ed", "pressure", "--save", Out("flat.kyd")});
    ASSERT_EQ(saved.status, 0) << saved.err;

    const Outcome reopened = kymora({"analyze", Out("flat.kyd"), "-o", Out("reopened")});
    ASSERT_EQ(reopened.status, 0) << reopened.err;
    EXPECT_EQ(bytes_of(Out("reopened") + "/loops.csv"), bytes_of(Out("flat") + "/loops.csv"));
    const Outcome ecgAsked = kymora({"analyze", Out("flat.kyd"), "-o", Out("ecg"), "--ecg", "3"});
    EXPECT_EQ(ecgAsked.status, 1);
    EXPECT_NE(ecgAsked.err.find("the ECG channel 3 (ECG) is flat in every record analysed"), std::string::npos)
        << ecgAsked.err;
}

// A short stream is corrupt (the layout's own code), a newer marker too new; either fails
// the run with the code shown and writes nothing.
TEST_F(DocumentFileThroughKymora, AStreamThatDoesNotReadFailsWithItsCode)
{
    for (unsigned index : {0u, 1u}) {
        const std::string saved = stream(index);
        for (std::size_t k : {std::size_t{0}, std::size_t{3}, saved.size() / 2, saved.size() - 1}) {
            SCOPED_TRACE("stream " + std::to_string(index) + " cut at " + std::to_string(k));
            const Outcome run = kymora({"analyze", with_stream(index, saved.substr(0, k)), "-o", Out("cut")});
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("0xA004820A"), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists(Out("cut")));
        }
        std::string newer = saved;
        newer[0] = static_cast<char>(newer[0] + 1);
        const Outcome run = kymora({"analyze", with_stream(index, newer), "-o", Out("newer")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("0xA0048205"), std::string::npos) << run.err;
    }
}

TEST_F(DocumentFileThroughKymora, ACutFileFailsNamingTheCode)
{
    const std::string bytes = bytes_of(document);
    for (std::size_t k : {std::size_t{100}, std::size_t{600}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(k);
        put(Out("cut.kyd"), bytes.substr(0, k));
        const Outcome run = kymora({"analyze", Out("cut.kyd"), "-o", Out("cut")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("cut.kyd"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("VSKBOOTLOG"), std::string::npos) << "kymora's message alone: " << run.err;
    }
}

// A document whose module storage is typed as a stream is refused naming it by every command
// that opens it, and nothing is saved: it opened with the module's defaults, and a save wrote a
// fresh storage in its place.
TEST_F(DocumentFileThroughKymora, AStreamWhereTheModulesStorageBelongsIsRefusedNamingIt)
{
    const std::string changed = Out("stream.kyd");
    put(changed, document_file_tests::with_entry_typed(bytes_of(document), L"Tavrin Document", VSK::kEntryTypeStream));
    const std::string why = changed + ": the file holds a stream Tavrin Document, where only a module's storage "
                                      "belongs beside the file's own streams (Recording, Host state)\n";
    const Outcome listed = kymora({"settings", changed});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.err, "kymora settings: " + why);
    const Outcome saved = kymora(
        {"workflow", changed, "--script", Script("wait.txt", "wait 1\n"), "-o", Out("again"), "--save", Out("again.kyd")});
    EXPECT_EQ(saved.status, 1);
    EXPECT_EQ(saved.err, "kymora workflow: " + why);
    EXPECT_FALSE(std::filesystem::exists(Out("again.kyd")));
    EXPECT_FALSE(std::filesystem::exists(Out("again")));
}

// The saved file's bytes with its root stream `name` given `bytes`; the rest copied as it is.
std::string with_root_stream(const std::string& file, const std::wstring& name, const std::string& bytes)
{
    constexpr DWORD Read = STGM_READ | STGM_SHARE_EXCLUSIVE;
    constexpr DWORD Create = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
    const auto read_all = [](IStream& stream) {
        STATSTG stat{};
        stream.Stat(&stat, STATFLAG_NONAME);
        std::string held(stat.cbSize.QuadPart, '\0');
        ULONG got = 0;
        stream.Read(held.data(), static_cast<ULONG>(held.size()), &got);
        return held;
    };
    const auto copy = [&](auto& self, IStorage& from, IStorage& to, bool root) -> void {
        ComPtr<IEnumSTATSTG> entries;
        EXPECT_EQ(from.EnumElements(0, nullptr, 0, entries.ReleaseAndGetAddressOf()), S_OK);
        STATSTG entry{};
        ULONG fetched = 0;
        while (entries->Next(1, &entry, &fetched) == S_OK && fetched == 1) {
            const std::wstring entry_name = entry.pwcsName;
            CoTaskMemFree(entry.pwcsName);
            if (entry.type == STGTY_STORAGE) {
                ComPtr<IStorage> in, out;
                EXPECT_EQ(from.OpenStorage(entry_name.c_str(), nullptr, Read, nullptr, 0, in.ReleaseAndGetAddressOf()), S_OK);
                EXPECT_EQ(to.CreateStorage(entry_name.c_str(), Create, 0, 0, out.ReleaseAndGetAddressOf()), S_OK);
                self(self, *in.Get(), *out.Get(), false);
                EXPECT_EQ(out->Commit(STGC_DEFAULT), S_OK);
                continue;
            }
            ComPtr<IStream> in, out;
            EXPECT_EQ(from.OpenStream(entry_name.c_str(), nullptr, Read, 0, in.ReleaseAndGetAddressOf()), S_OK);
            const std::string held = root && entry_name == name ? bytes : read_all(*in.Get());
            EXPECT_EQ(to.CreateStream(entry_name.c_str(), Create, 0, 0, out.ReleaseAndGetAddressOf()), S_OK);
            ULONG written = 0;
            EXPECT_EQ(out->Write(held.data(), static_cast<ULONG>(held.size()), &written), S_OK);
        }
    };
    kymora::MemoryStore source(file);
    kymora::MemoryStore target;
    {
        ComPtr<IStorage> from, to;
        EXPECT_EQ(VSK::OpenCompoundFileReadOnly(&source, from.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(VSK::CreateCompoundFile(&target, to.ReleaseAndGetAddressOf()), S_OK);
        copy(copy, *from.Get(), *to.Get(), true);
        EXPECT_EQ(to->Commit(STGC_DEFAULT), S_OK);
    }
    return target.bytes();
}

std::string root_stream(const std::string& file, const std::wstring& name)
{
    kymora::MemoryStore store(file);
    ComPtr<IStorage> root;
    ComPtr<IStream> stream;
    EXPECT_EQ(VSK::OpenCompoundFileReadOnly(&store, root.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(root->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf()),
              S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(stat.cbSize.QuadPart, '\0');
    ULONG got = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    return bytes;
}

std::uint32_t u32_at(const std::string& bytes, std::size_t at)
{
    return VSK::GetU32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
}

// Where the fields of a channel of record 1 lie in the host state (docs/document-file.md): its
// unit's text, then the scale, the offset and the prefix index.
struct HostStateFields {
    std::size_t scale;
    std::size_t prefix;
};

HostStateFields host_state_fields(const std::string& state, std::size_t channel)
{
    std::size_t at = 12;
    for (std::size_t c = 0;; ++c) {
        at += 4 + u32_at(state, at);
        const HostStateFields fields{at, at + 16};
        if (c == channel) return fields;
        at += 16 + 4;
        const std::uint32_t points = u32_at(state, at);
        at += 4;
        for (std::uint32_t p = 0; p < points; ++p) at += 4 + u32_at(state, at);
    }
}

// A document made from the saved one with one field of the host state or the recording changed
// is refused naming the field, before anything is analysed: a scale that is not a normal double,
// or that gives the channel's samples one value; a prefix index that the unit's text does not
// begin with; a NUL in a channel's title or unit, a line feed or a carriage return in its title,
// unit or calibrated unit (which would break the tables' lines that name the channel).
TEST_F(DocumentFileThroughKymora, ADocumentWithAFieldNoRecordingHasIsRefusedNamingTheField)
{
    const std::string saved = bytes_of(document);
    const std::string state = root_stream(saved, L"Host state");
    const std::string recording_bytes = root_stream(saved, L"Recording");
    const auto with_double = [&](std::size_t at, double value) {
        std::string changed = state;
        std::uint8_t field[8];
        VSK::PutU64(field, std::bit_cast<std::uint64_t>(value));
        changed.replace(at, 8, reinterpret_cast<const char*>(field), 8);
        return with_root_stream(saved, L"Host state", changed);
    };
    const auto with_prefix = [&](std::size_t channel, std::uint32_t index) {
        std::string changed = state;
        std::uint8_t field[4];
        VSK::PutU32(field, index);
        changed.replace(host_state_fields(state, channel).prefix, 4, reinterpret_cast<const char*>(field), 4);
        return with_root_stream(saved, L"Host state", changed);
    };
    // The title of channel 1 follows the version and the counts; its unit follows it.
    const std::size_t title = 12;
    const std::size_t unit = title + 4 + u32_at(recording_bytes, title);
    const auto with_byte = [&](const std::string& stream, const std::wstring& name, std::size_t text, char byte) {
        std::string changed = stream;
        changed[text + 5] = byte;
        return with_root_stream(saved, name, changed);
    };
    const auto with_nul = [&](std::size_t text) { return with_byte(recording_bytes, L"Recording", text, '\0'); };
    // The calibrated unit of record 1, channel 1 follows the host state's version and counts.
    const std::size_t calibrated_unit = 12;
    const std::size_t pressure_scale = host_state_fields(state, 0).scale;
    ASSERT_EQ(std::bit_cast<double>(VSK::GetU64(reinterpret_cast<const std::uint8_t*>(state.data() + pressure_scale))),
              10.0);
    const struct {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"the smallest subnormal scale", with_double(pressure_scale, 5e-324),
         "the host state's record 1, channel 1 converts with a scale of 5e-324 and an offset of -5: a conversion "
         "takes a finite scale other than 0, not subnormal,"},
        {"a subnormal scale", with_double(pressure_scale, 1e-320),
         "the host state's record 1, channel 1 converts with a scale of 1e-320"},
        {"a scale just below the least normal", with_double(pressure_scale, 2.2e-308),
         "the host state's record 1, channel 1 converts with a scale of 2.2e-308"},
        {"a normal scale that gives every sample 0", with_double(pressure_scale, 1e-300),
         "the host state's record 1, channel 1 converts with a scale of 1e-300 and an offset of -5, which gives all "
         "the channel's samples one value"},
        {"the prefix a on the pressure", with_prefix(0, 2),
         "the host state's record 1, channel 1 gives its unit mmHg the prefix index 2, whose letter a the unit does "
         "not begin with"},
        {"the prefix a on the volume", with_prefix(1, 2),
         "the host state's record 1, channel 2 gives its unit \xC2\xB5L the prefix index 2, whose letter a"},
        {"a NUL in a title", with_nul(title), "the recording's title of channel 1 holds a NUL character"},
        {"a NUL in a unit", with_nul(unit), "the recording's unit of channel 1 holds a NUL character"},
        {"a line feed in a title", with_byte(recording_bytes, L"Recording", title, '\n'),
         "the recording's title of channel 1 holds a line feed"},
        {"a carriage return in a title", with_byte(recording_bytes, L"Recording", title, '\r'),
         "the recording's title of channel 1 holds a carriage return"},
        {"a line feed in a unit", with_byte(recording_bytes, L"Recording", unit, '\n'),
         "the recording's unit of channel 1 holds a line feed"},
        {"a carriage return in a unit", with_byte(recording_bytes, L"Recording", unit, '\r'),
         "the recording's unit of channel 1 holds a carriage return"},
        {"a line feed in a calibrated unit", with_byte(state, L"Host state", calibrated_unit, '\n'),
         "the host state's calibrated unit of record 1, channel 1 holds a line feed"},
        {"a carriage return in a calibrated unit", with_byte(state, L"Host state", calibrated_unit, '\r'),
         "the host state's calibrated unit of record 1, channel 1 holds a carriage return"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(Out("changed.kyd"), c.bytes);
        const Outcome run = kymora({"analyze", Out("changed.kyd"), "-o", Out("changed")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("changed.kyd: " + c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(Out("changed")));
    }
    // Copied unchanged, the file reads and analyses as saved.
    put(Out("copied.kyd"), with_root_stream(saved, L"Host state", state));
    const Outcome copied = kymora({"analyze", Out("copied.kyd"), "-o", Out("copied")});
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(bytes_of(Out("copied") + "/loops.csv"), bytes_of(Out("first") + "/loops.csv"));
}

// run-command fires on a document file and saves the change; a save never goes over the input.
TEST_F(DocumentFileThroughKymora, RunCommandSavesTheChangedSettings)
{
    const Outcome online = kymora({"run-command", document, "Tavrin|Online Mode^ONLINE", "--save", Out("online.kyd")});
    ASSERT_EQ(online.status, 0) << online.err;
    EXPECT_NE(online.out.find("setting  1.35: false -> true"), std::string::npos) << online.out;
    const Outcome again = kymora({"run-command", Out("online.kyd"), "Tavrin|Online Mode^ONLINE"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("setting  1.35: true -> false"), std::string::npos) << again.out;

    const std::string before = bytes_of(document);
    EXPECT_EQ(kymora({"run-command", document, "Tavrin|Online Mode^ONLINE", "--save", document}).status, 2);
    EXPECT_EQ(bytes_of(document), before);
}

}  // namespace
}  // namespace app
