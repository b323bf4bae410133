// Writes the seed corpus of every harness into OUT/<harness>/, made with the project's own
// writers where the format has one.
// usage: make_seeds OUT
#include "foundation/storage/compound_file.h"
#include "fuzz/seed_corpus.h"
#include "foundation/storage/tests/memory_lock_bytes.h"
#include "foundation/storage_bin_stream.h"
#include "host/macro_parameter_text.h"
#include "host/macro_text_writing.h"
#include "kymora/document.h"
#include "kymora/documentfile/document_file.h"
#include "kymora/documentfile/host_state.h"
#include "kymora/documentfile/stream_fields.h"
#include "kymora/macro/macro_text_writer.h"
#include "kymora/recording_file.h"
#include "kymora/utf8.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

using fuzz::Corpus;

// Recordings -----------------------------------------------------------------------------

kymora::Document recording(std::size_t records, std::size_t samples, bool special)
{
    kymora::Document document;
    document.add_channel(L"Left ventricle pressure", L"mmHg");
    document.add_channel(L"Volume", L"\u00b5L");
    for (std::size_t r = 0; r < records; ++r) {
        // The first record ticks at 0.001 and later ones at 0.0005, so a seed of several records
        // carries two tick periods. Starts are 10 apart: 0, 10, 20.
        document.add_record(static_cast<double>(r) * 10.0, r == 0 ? 0.001 : 0.0005);
        std::vector<float> pressure(samples), volume(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            // Pressure swings around 60 by up to 55 and volume around 25.125 by up to 8. At i = 0
            // they are 60 and 17.125.
            pressure[i] = static_cast<float>(60 + 55 * std::sin(0.1 * static_cast<double>(i)));
            volume[i] = static_cast<float>(25.125 - 8 * std::cos(0.1 * static_cast<double>(i)));
        }
        // Index 3 is written below, so shorter records keep the plain waves even when special
        // values are asked for.
        if (special && samples > 3) {
            pressure[1] = std::numeric_limits<float>::quiet_NaN();
            volume[2] = std::numeric_limits<float>::infinity();
            pressure[3] = -std::numeric_limits<float>::max();
        }
        // Channels 0 and 1 are the order of the add_channel calls above.
        document.append_samples(r, 0, pressure);
        document.append_samples(r, 1, volume);
    }
    return document;
}

void recording_seeds(Corpus corpus)
{
    // Each seed is the writer's text for one document. With nullopt the caller names no delimiter.
    const auto add = [&](const kymora::Document& document, std::optional<kymora::Delimiter> delimiter) {
        std::ostringstream out;
        kymora::write_recording(document, out, delimiter);
        corpus.add(out.str());
    };
    add(recording(1, 12, false), std::nullopt);
    add(recording(1, 6, true), kymora::Delimiter::tab);
    add(recording(2, 5, false), kymora::Delimiter::semicolon);
    // Three records of a single sample each: the shortest records made here.
    add(recording(3, 1, false), kymora::Delimiter::comma);
    kymora::Document single;
    single.add_channel(L"ECG", L"mV");
    single.add_record(0.0, 0.25);
    // A fraction, a tiny negative number and one close to the largest float, about 3.4e38, so the
    // text needs widely different exponents.
    single.append_samples(0, 0, std::vector<float>{0.5f, -1e-7f, 3e38f});
    add(single, std::nullopt);
}

// Binary stream records ------------------------------------------------------------------

Bytes stream_bytes(IStream* stream)
{
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    const LARGE_INTEGER start{};
    // Writing leaves the position behind the last byte, so without this seek the read below would
    // start at the end and return nothing.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    Bytes bytes(stat.cbSize.QuadPart);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}

// A seed of the binary stream harness: its reads (their count, then the kind of each as the
// harness numbers them, a bytes read followed by its count) and the stream the writer makes.
Bytes bin_stream_seed(const Bytes& reads, const std::function<void(VSK::BinOStream&)>& write)
{
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
    {
        StorageBinOStreamLite out(stream.Get(), true);
        write(out);
        // Flushed before stream_bytes reads the stream, so that nothing the writer may still hold
        // back is absent from the seed.
        out.Flush();
    }
    // The read list goes in front of the written bytes. For {3, ULong, Double, String} the seed
    // starts with 3, 2, 4, 6, and the stream follows.
    Bytes seed = reads;
    const Bytes written = stream_bytes(stream.Get());
    seed.insert(seed.end(), written.begin(), written.end());
    return seed;
}

// The returned pointer is a temporary that lives to the end of the full expression, so
// text(...).Get() stays valid for the whole WriteString call it is passed to.
ComPtr<IVSKString> text(const wchar_t* value)
{
    ComPtr<IVSKString> text;
    text.Attach(VSK::String(value).GetInterface());
    return text;
}

void bin_stream_seeds(Corpus corpus)
{
    // The values go into the seeds as bytes, from Byte as 0 to ULongLong as 10, so the order has
    // to stay that of the harness; an enumerator put in the middle would renumber those after it.
    // Bytes_ has its underscore to keep clear of the type Bytes.
    enum : std::uint8_t { Byte, UShort, ULong, Float, Double, Bytes_, String, Short, Long, LongLong, ULongLong };
    corpus.add(bin_stream_seed({3, ULong, Double, String}, [](VSK::BinOStream& out) {
        out.WriteULong(3);
        out.WriteDouble(1.0);
        out.WriteString(text(L"a\U0001F600").Get());
    }));
    // Six reads but seven bytes after the count, because Bytes_ is followed by its length, 5. The
    // Long is written as ULong 0x80000000, the bit pattern of the lowest signed 32-bit value.
    corpus.add(bin_stream_seed({6, Byte, UShort, Float, Bytes_, 5, Long, LongLong}, [](VSK::BinOStream& out) {
        out.WriteByte('x');
        out.WriteUShort(0xBEEF);
        out.WriteFloat(-0.0f);
        out.WriteBytes("12345", 5);
        out.WriteULong(0x80000000);
        out.WriteLongLong(0xFFFFFFFF, 0x7FFFFFFF);
    }));
    // Covers a null string next to one with a character outside ASCII. The Short is written as
    // UShort 0x8001, which read as signed is -32767.
    corpus.add(bin_stream_seed({4, String, String, Short, ULongLong}, [](VSK::BinOStream& out) {
        out.WriteString(nullptr);
        out.WriteString(text(L"P\u00e9s").Get());
        out.WriteUShort(0x8001);
        out.WriteLongLong(1, 2);
    }));
}

// Bit-set texts: "SIZE:TEXT" for a set of SIZE bits, or TEXT alone for a growable set. The
// format has no writer; these are texts as users type them.

void bit_set_text_seeds(Corpus corpus)
{
    // Beside ordinary lists these hold a reversed range, a zero, empty or half-open parts, a range
    // reaching past its set's 7 bits, and numbers on both sides of the 32-bit limit: 4294967295 is
    // the largest that fits, 4294967296 the next.
    for (const char* text : {"1,3-5", "12:1-4,10", "All", "5:all loops", "3-1", "0", "65536", "1-65537",
                             "1-4294967295", "4294967296", "7:2-100000", "2,,3", "1-", "-5", "100000:1-100000"})
        corpus.add(std::string(text));
}

// Compound files -------------------------------------------------------------------------

Bytes compound_file(const std::function<void(IStorage&)>& build, int commits)
{
    using storage_test::MemoryLockBytes;
    // This function holds the store by a raw pointer and gives it up with Release below. The inner
    // scope lets go of the root storage before the contents are taken.
    MemoryLockBytes* const store = MemoryLockBytes::Create();
    {
        ComPtr<IStorage> root;
        VSK::CreateCompoundFile(store, root.ReleaseAndGetAddressOf());
        // The root stays open between rounds, so from the second round on build meets the elements
        // it made before and has to cope with them.
        for (int commit = 0; commit < commits; ++commit) {
            build(*root.Get());
            root->Commit(STGC_DEFAULT);
        }
    }
    // The bytes are copied out before Release, which may end the store's life.
    Bytes bytes = store->Contents().Flatten();
    store->Release();
    return bytes;
}

void write_stream(IStorage& storage, const wchar_t* name, std::size_t size, std::uint8_t seed)
{
    ComPtr<IStream> stream;
    // STGM_CREATE replaces a stream of the same name, which lets a build function run again for a
    // second commit.
    storage.CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                         stream.ReleaseAndGetAddressOf());
    Bytes bytes(size);
    // The pattern is cut to eight bits: seed 1 gives 1, 8, 15, and at i = 37 the sum 260 becomes
    // 4.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
    stream->Write(bytes.data(), static_cast<ULONG>(size), nullptr);
}

void compound_file_seeds(Corpus corpus)
{
    // From simple to nested: a file with no elements, one with a single stream, then one with a
    // storage inside that is committed twice.
    corpus.add(compound_file([](IStorage&) {}, 1));
    corpus.add(compound_file([](IStorage& root) { write_stream(root, L"Loops", 100, 1); }, 1));
    corpus.add(compound_file(
        [](IStorage& root) {
            write_stream(root, L"Settings", 40, 2);
            ComPtr<IStorage> views;
            // In the first round the open fails and the storage is created; in the second it is
            // found and opened. CreateStorage alone, without STGM_CREATE, would not do for both
            // rounds.
            if (FAILED(root.OpenStorage(L"Views", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                        views.ReleaseAndGetAddressOf())))
                root.CreateStorage(L"Views", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, views.ReleaseAndGetAddressOf());
            write_stream(*views.Get(), L"Graph 1", 600, 3);
        },
        2));
}

// Document files, written by the document file's writer with module streams as the module's
// stream writer begins them, and one of the older version whose recording is its text.

std::string module_record(std::uint32_t marker, const std::function<void(VSK::BinOStream&)>& body)
{
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
    {
        StorageBinOStreamLite out(stream.Get(), true);
        // The marker stands both before and after the body, so a record with marker 22 begins and
        // ends with 22.
        out.WriteULong(marker);
        body(out);
        out.WriteULong(marker);
        out.Flush();
    }
    const Bytes bytes = stream_bytes(stream.Get());
    // Built from the iterator range, so the many zero bytes of these records do not cut the string
    // short.
    return std::string(bytes.begin(), bytes.end());
}

std::vector<kymora::ModuleStream> module_streams()
{
    // Between the two markers 22 come 1, 1, a single byte 1, then 0 and 1.
    const std::string state = module_record(22, [](VSK::BinOStream& out) {
        out.WriteULong(1);
        out.WriteULong(1);
        out.WriteByte(1);
        out.WriteULong(0);
        out.WriteULong(1);
    });
    // Between the two markers 12 come 1, 1 and five words, the first with all bits set and the
    // last 2000.
    const std::string setup = module_record(12, [](VSK::BinOStream& out) {
        out.WriteULong(1);
        out.WriteULong(1);
        for (const std::uint32_t word : {0xFFFFFFFFu, 0u, 0u, 0u, 2000u}) out.WriteULong(word);
    });
    // The state record takes index 0 and the setup record index 1 of the same module.
    return {{L"Tavrin", 0, state}, {L"Tavrin", 1, setup}};
}

void calibrate(kymora::Document& document, std::size_t channel)
{
    // The calibrated unit and the conversion are kept per record, so the channel is changed in
    // every record of the document.
    for (std::size_t r = 0; r < document.record_count(); ++r) {
        kymora::RecordChannel& calibrated = document.record(r).channel(channel);
        calibrated.calibrated_unit = L"\u00b5L";
        // 2.5 and -0.125 both have exact binary forms; the four points are texts, not numbers.
        calibrated.conversion = {2.5, -0.125, 6, {L"0.1", L"0.9", L"10", L"50"}};
    }
}

void document_file_seeds(Corpus corpus)
{
    corpus.add(kymora::document_file_bytes(recording(1, 12, false), module_streams()));
    // Five samples a record are enough for the special values, so this seed joins NaN and infinity
    // with a calibrated channel.
    kymora::Document calibrated = recording(2, 5, true);
    calibrate(calibrated, 1);
    std::vector<kymora::ModuleStream> streams = module_streams();
    // The length 3 is needed: the literal starts with a zero byte, and without a length the string
    // would come out empty.
    streams.push_back({L"Other module", 3, std::string("\0\1\2", 3)});
    corpus.add(kymora::document_file_bytes(calibrated, streams));
    // A channel without any record, and no module streams: the smallest document made here.
    kymora::Document channels_only;
    channels_only.add_channel(L"ECG", L"mV");
    corpus.add(kymora::document_file_bytes(channels_only, {}));

    // The older version: the same streams, the recording as its text.
    kymora::Document older = recording(1, 6, false);
    calibrate(older, 0);
    // Built by hand, stream by stream, through compound_file with a single commit. Capturing older
    // by reference is fine because build runs before compound_file returns.
    corpus.add(compound_file(
        [&older](IStorage& root) {
            std::ostringstream text;
            kymora::write_recording(older, text);
            const std::string recording_text = text.str();
            ComPtr<IStream> stream;
            root.CreateStream(L"Recording", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                              stream.ReleaseAndGetAddressOf());
            stream->Write(recording_text.data(), static_cast<ULONG>(recording_text.size()), nullptr);
            // ReleaseAndGetAddressOf lets go of the recording stream before the same pointer
            // receives this one.
            root.CreateStream(L"Host state", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                              stream.ReleaseAndGetAddressOf());
            kymora::StreamWriter host_state(*stream.Get(), "the host state");
            kymora::write_host_state(host_state, older);
            ComPtr<IStorage> module;
            root.CreateStorage(L"Tavrin", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                               module.ReleaseAndGetAddressOf());
            // The module's storage gets one stream named 0 with 60 bytes of the counting pattern,
            // not a record made by module_record.
            write_stream(*module.Get(), L"0", 60, 4);
        },
        1));
}

// Calculation expressions: no writer either; texts as users write them.

void calc_expression_seeds(Corpus corpus)
{
    for (const char* text : {"ch1 * 2 + t", "CMPeakDet(ch1, 20, 0)", "CMPeakDet(ch1, 20, 0.1, 5)", "SGDeriv(ch1, 5, 1)",
                             "SGDeriv(volume, 7, 2, 2)", "shift(ch2, -0.01)", "threshold(t, 0.1) * sin(10*t)", "beats",
                             "ch(1, \"base\") / (1 + 2e-3)", "-ch2 - volume / 2", "random() + constant(3)", "1.5e3 - pi"})
        corpus.add(std::string(text));
    // A window far wider than the record, which once cost the harness its time limit.
    corpus.add(std::string("SGDeriv(volume, 344543, 1)"));
    // At the depth limit: 1000 operators, and calls nested 1000 deep.
    std::string chain = "ch1";
    // Two shapes of depth: the chain grows sideways to ch1+1+1 and so on, 2003 characters, while
    // the nested text wraps itself in sin( ) each round and ends at 5003. Changing the loop count
    // moves both away from the limit.
    std::string nested = "ch2";
    for (int i = 0; i < 1000; ++i) {
        chain += "+1";
        nested = "sin(" + nested + ")";
    }
    corpus.add(chain);
    corpus.add(nested);
}

// Macro calls: written by the host from the parameter text the commands give it, as one
// line, and a few as users type them.

std::string written_call(const wchar_t* command, const std::wstring& parameterText)
{
    kymora::macro::MacroTextWriter writer;
    // A refused call throws, so main reports it and returns 1 instead of the corpus going without
    // that seed unnoticed.
    if (VSK::WriteCallText(command, parameterText, &writer, 0) != S_OK)
        throw std::runtime_error("the host writes no call of the macro seeds");
    std::wstring line = writer.text();
    // Takes off the line break that ends the written call, which leaves the bare call as the seed.
    line.pop_back();
    std::string bytes;
    // The harness decodes its input as UTF-8, so the wide text is stored that way.
    kymora::append_utf8(bytes, line);
    return bytes;
}

void macro_call_seeds(Corpus corpus)
{
    using VSK::AppendParameterTriple;
    using VSK::ParameterTypeName;
    using VSK::ParameterValueText;
    // Each string collects the triples of one call: two for the cuvette, five for the mixed one.
    std::wstring select, cuvette, regression, view, mixed;
    AppendParameterTriple(select, ParameterTypeName<LONG>, L"Index", ParameterValueText(LONG{-1}));
    AppendParameterTriple(cuvette, ParameterTypeName<double>, L"Volume", ParameterValueText(2.5));
    AppendParameterTriple(cuvette, ParameterTypeName<LONG>, L"Index", ParameterValueText(LONG{-1}));
    AppendParameterTriple(regression, ParameterTypeName<VSK::String>, L"Type",
                          ParameterValueText(VSK::String(L"Linear")));
    // Type name and value are given as literals here, so the quotes have to be part of the text
    // itself.
    AppendParameterTriple(view, L"MOXId", L"ViewType", L"\"Loop View\"");
    // The title contains quotes, a semicolon, braces, a comma and a character outside ASCII, so
    // the written call must keep punctuation inside a value apart from its own.
    AppendParameterTriple(mixed, ParameterTypeName<VSK::String>, L"Title",
                          ParameterValueText(VSK::String(L"say \"hi\"; {a}, b \u00b5L")));
    AppendParameterTriple(mixed, ParameterTypeName<bool>, L"On", ParameterValueText(true));
    // 3000000000 is above 2147483647, so it fits ULONG but not LONG.
    AppendParameterTriple(mixed, ParameterTypeName<ULONG>, L"Mask", ParameterValueText(ULONG{3000000000}));
    // 0.1 has no exact binary form and 1.25e-300 below needs an exponent, so both test how a
    // double is put into text.
    AppendParameterTriple(mixed, ParameterTypeName<double>, L"Gain", ParameterValueText(0.1));
    AppendParameterTriple(mixed, ParameterTypeName<double>, L"Small", ParameterValueText(1.25e-300));
    corpus.add(written_call(L"SelectATavrin", select));
    corpus.add(written_call(L"ApplyTavrinCuvetteCalibration", cuvette));
    corpus.add(written_call(L"SetESPVRegressionType", regression));
    corpus.add(written_call(L"ClearTavrinAnalysis", view));
    // Empty parameter text gives a call without arguments.
    corpus.add(written_call(L"AnalyzeTavrinNow", L""));
    corpus.add(written_call(L"Cmd", mixed));
    // Typed forms the host's writer need not produce: lower case, stray spaces, .5 and +3, the
    // lowest signed 32-bit number, one past the largest unsigned one, and numbers inside quotes.
    for (const char* text : {"analyzetavrinnow", " document . Cmd ( .5 , +3 , -2147483648, 4294967296 ) ",
                             "Cmd(\"\"\"\", False, 1e308, -0.0)", "Cmd(\"3\", \"True\", \" 2.5 \")"})
        corpus.add(std::string(text));
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong call returns 2, a failure while making seeds returns 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        // Each folder carries the name of the harness that reads it, so a renamed harness needs
        // its name changed here as well.
        recording_seeds(Corpus(out / "recording_text_fuzzer"));
        bin_stream_seeds(Corpus(out / "bin_stream_fuzzer"));
        bit_set_text_seeds(Corpus(out / "bit_set_text_fuzzer"));
        compound_file_seeds(Corpus(out / "compound_file_fuzzer"));
        calc_expression_seeds(Corpus(out / "calc_expression_fuzzer"));
        macro_call_seeds(Corpus(out / "macro_call_fuzzer"));
        document_file_seeds(Corpus(out / "document_file_fuzzer"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
