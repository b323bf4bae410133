// What kymora writes never replaces what is not a regular file, never damages what was there
// when a run fails, and a failed write of any output is a failed run.

#include "app/standard_output.h"
#include "app/tests/run_kymora.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

using testing::kymora;
using testing::kymora_in_child;
using testing::Outcome;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The address space this process uses, to set a limit a little above it.
rlim_t AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGE_SIZE));
}

void LimitAddressSpaceTo(rlim_t room)
{
    const rlimit limit{AddressSpaceInUse() + room, AddressSpaceInUse() + room};
    setrlimit(RLIMIT_AS, &limit);
}

class Outputs : public ::testing::Test {
protected:
    Outputs() { std::filesystem::create_directories(folder); }
    ~Outputs() override { std::filesystem::remove_all(folder); }

    std::string File(const std::string& name) const { return (folder / name).string(); }
    std::string Recording() const
    {
        const std::string path = File("run.csv");
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(kymora({"simulate", "--duration", "2", "--ecg", "-o", path}).status, 0);
        }
        return path;
    }
    // Files the outputs were written to before being moved: none may be left.
    std::vector<std::string> PartialFiles() const
    {
        std::vector<std::string> partial;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (Contains(entry.path().filename().string(), ".partial"))
                partial.push_back(entry.path().string());
        return partial;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("outputs_" + std::to_string(::getpid()));
};

// Each command's output named where a FIFO or a symbolic link stands: refused before anything
// is opened (a FIFO would block the run), the FIFO and the link's target left as they were.
TEST_F(Outputs, ANonRegularFileIsNeverReplaced)
{
    const std::string recording = Recording();
    std::filesystem::create_directories(folder / "tables");
    const std::string target = File("tables/loops.csv");
    struct Command {
        const char* what;
        std::vector<std::string> words;
    };
    const Command commands[] = {
        {"convert", {"convert", "-d", "tab", recording, target}},
        {"simulate", {"simulate", "--duration", "0.2", "-o", target}},
        {"calc", {"calc", recording, "ch1", "--csv", target}},
        {"analyze", {"analyze", recording, "-o", File("tables")}},
        {"calibrate", {"calibrate", recording, "--pressure", "1:0,0,1,1", "-o", target}},
    };
    std::ofstream(File("victim")) << "keep";
    for (const Command& c : commands) {
        for (const char* kind : {"a FIFO", "a symbolic link"}) {
            SCOPED_TRACE(std::string(c.what) + " onto " + kind);
            std::filesystem::remove(target);
            if (std::string(kind) == "a FIFO")
                ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
            else
                std::filesystem::create_symlink(File("victim"), target);
            const Outcome run = kymora_in_child(c.words, [] {});
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_TRUE(Contains(run.err, std::string("it is ") + kind + ", not a regular file")) << run.err;
            EXPECT_EQ(Read(File("victim")), "keep");
            EXPECT_EQ(std::filesystem::symlink_status(target).type(), std::string(kind) == "a FIFO"
                                                                          ? std::filesystem::file_type::fifo
                                                                          : std::filesystem::file_type::symlink);
            EXPECT_FALSE(std::filesystem::exists(File("tables/summary.csv")));
            EXPECT_EQ(PartialFiles(), std::vector<std::string>{});
        }
    }
}

// A disk that fills up (here a file-size limit of 4 KiB) fails the run and leaves every old
// output as it was: analyze's two tables stay a pair, though its summary (about 2 KiB) would fit
// and its loops (19 loops, about 6 KiB) would not.
TEST_F(Outputs, AFullDiskLeavesTheOldFilesAndNoPartOfTheNew)
{
    const std::string recording = Recording();
    std::filesystem::create_directories(folder / "tables");
    struct Command {
        std::vector<std::string> words;
        std::vector<std::string> outputs;
    };
    const Command commands[] = {
        {{"analyze", recording, "-o", File("tables")}, {File("tables/loops.csv"), File("tables/summary.csv")}},
        {{"convert", "-d", "tab", recording, File("copy.tsv")}, {File("copy.tsv")}},
        {{"calc", recording, "ch1", "--csv", File("ch1.csv")}, {File("ch1.csv")}},
        {{"simulate", "--duration", "1", "-o", File("sim.csv")}, {File("sim.csv"), File("sim.csv.truth.csv")}},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.words[0]);
        for (const std::string& output : c.outputs)
            std::ofstream(output) << "old " << output;
        const Outcome run = kymora_in_child(c.words, [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(Contains(run.err, "File too large")) << run.err;
        for (const std::string& output : c.outputs)
            EXPECT_EQ(Read(output), "old " + output);
        EXPECT_EQ(PartialFiles(), std::vector<std::string>{});
    }
}

TEST_F(Outputs, CalcRefusesItsInputAsOutputAndKeepsTheOldOutputOfARefusedCalculation)
{
    const std::string recording = Recording();
    const std::string before = Read(recording);
    ASSERT_EQ(link(recording.c_str(), File("same.csv").c_str()), 0);
    for (const std::string& output : {recording, File("same.csv"), File("./run.csv")}) {
        const Outcome run = kymora({"calc", recording, "ch1", "--csv", output});
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_TRUE(Contains(run.err, "is the input")) << run.err;
        EXPECT_EQ(Read(recording), before);
    }
    std::ofstream(File("old.csv")) << "old";
    EXPECT_EQ(kymora({"calc", recording, "nosuch(ch1)", "--csv", File("old.csv")}).status, 1);
    EXPECT_EQ(Read(File("old.csv")), "old");
}

// Two outputs of one run onto the same file: the second would replace the first unseen. Refused
// before anything is replaced.
TEST_F(Outputs, TwoOutputsOntoOneFileAreAUsageError)
{
    const std::string recording = Recording();
    std::filesystem::create_directories(folder / "tables");
    std::ofstream(File("tables/loops.csv")) << "old";
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"analyze", recording, "-o", File("tables"), "--save", File("tables/./loops.csv")},
          std::vector<std::string>{"render", recording, "--view", "dpdt", "-o", File("tables/loops.csv"), "--copy",
                                   File("tables/../tables/loops.csv")}}) {
        const Outcome run = kymora(words);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(Contains(run.err, "is also the output")) << run.err;
        EXPECT_EQ(Read(File("tables/loops.csv")), "old");
        EXPECT_EQ(PartialFiles(), std::vector<std::string>{});
    }
}

TEST_F(Outputs, ConvertOntoItsInputKeepsTheFilesPermissions)
{
    const std::string recording = Recording();
    std::filesystem::permissions(recording, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                std::filesystem::perms::group_read);
    ASSERT_EQ(kymora({"convert", "-d", "semicolon", recording, recording}).status, 0);
    EXPECT_EQ(std::filesystem::status(recording).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_TRUE(Read(recording).starts_with("Time (s);Pressure (mmHg);"));
}

TEST_F(Outputs, StandardOutputThatCannotBeWrittenFailsTheRun)
{
    const std::string recording = Recording();
    const std::vector<std::vector<std::string>> commands = {
        {"info", recording},
        {"calc", recording, "ch1"},
        {"analyze", recording, "-o", File("tables")},
        {"simulate", "--duration", "0.2", "-o", File("sim.csv")},
        {"modules"},
        {"--help"},
        {"info", "--help"},
    };
    for (const auto& words : commands) {
        SCOPED_TRACE(words[0]);
        const Outcome run = kymora_in_child(words, [] {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, "cannot write the standard output")) << run.err;
    }
}

// Long output ends at the write the system refuses: the write that fills the stream's buffer
// throws the system's reason, and the command's end adds no second message.
TEST_F(Outputs, ARefusedWriteOfTheStandardOutputEndsTheWorkThere)
{
    const std::string err = File("child.err");
    const pid_t child = fork();
    if (child == 0) {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, STDOUT_FILENO);
        const int log = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDERR_FILENO);
        begin_standard_output();
        standard_output() << std::string(1000, 'x');
        try {
            standard_output() << std::string(std::size_t{1} << 16, 'y');
            _exit(3);
        } catch (const std::runtime_error& e) {
            if (e.what() != "cannot write the standard output: " + std::string(std::strerror(ENOSPC)))
                _exit(4);
        }
        _exit(end_standard_output("calc", 1) == 1 ? 0 : 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no throw, 4: another message, 5: another status";
    EXPECT_EQ(Read(err), "");

    // The whole command: its rows are far more than the buffer holds.
    const std::string recording = File("long.csv");
    ASSERT_EQ(kymora({"simulate", "--duration", "10", "-o", recording}).status, 0);
    const Outcome run = kymora_in_child({"calc", recording, "ch1"}, [] {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, STDOUT_FILENO);
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kymora calc: cannot write the standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
}

TEST_F(Outputs, InputsThatAreNoRecordingSayWhatTheyAre)
{
    Outcome run = kymora({"info", folder.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "is a folder, not a recording")) << run.err;

    ASSERT_EQ(mkfifo(File("pipe").c_str(), 0600), 0);
    const std::vector<std::vector<std::string>> fifo_readers{{"info", File("pipe")},
                                                             {"analyze", File("pipe"), "-o", File("out")}};
    for (const auto& words : fifo_readers) {
        run = kymora_in_child(words, [] {});
        EXPECT_EQ(run.status, 1) << words[0];
        EXPECT_TRUE(Contains(run.err, "is not a regular file")) << words[0] << ": " << run.err;
    }

    const std::string recording = File("short.csv");
    const std::string document = File("saved.kyd");
    ASSERT_EQ(kymora({"simulate", "--duration", "2", "-o", recording}).status, 0);
    ASSERT_EQ(kymora({"analyze", recording, "-o", File("analysis"), "--save", document}).status, 0);
    const std::vector<std::vector<std::string>> recording_readers{
        {"info", document}, {"calc", document, "ch1"}, {"convert", "-d", "tab", document, File("converted.csv")},
        {"calibrate", document}};
    for (const auto& words : recording_readers) {
        run = kymora(words);
        EXPECT_EQ(run.status, 1) << words[0];
        EXPECT_TRUE(Contains(run.err, "is a document file, which kymora analyze, render and settings open"))
            << words[0] << ": " << run.err;
    }
}

TEST_F(Outputs, ARecordingLargerThanTheMemoryLeftSaysSo)
{
    // AddressSanitizer's operator new ends the process when memory runs out, where the standard
    // one throws what the reader turns into its message.
    if (kAddressSanitizer) GTEST_SKIP() << "no std::bad_alloc under AddressSanitizer";
    // A recording whose records take more than the memory left: the most channels a recording
    // may have, 16,384, in 64 records of two rows, each channel of a record about half a
    // kilobyte of memory (a block of 64 samples and its place), 512 MiB in all, under a limit
    // of 256 MiB more than the process already uses. Its lines are within a recording's limit;
    // a longer line is refused before memory runs out.
    constexpr int channels = 16384;
    constexpr int records = 64;
    std::string header = "Time";
    std::string ones, twos;
    for (int c = 0; c < channels; ++c) {
        header += ",c";
        ones += ",1";
        twos += ",2";
    }
    {
        std::ofstream file(File("huge.csv"));
        file << header << "\n";
        for (int r = 0; r < records; ++r)
            file << (r > 0 ? "# record\n" : "") << 10 * r << ones << "\n" << 10 * r + 1 << twos << "\n";
    }
    const std::string size = std::to_string(std::filesystem::file_size(File("huge.csv")));
    const Outcome run = kymora_in_child({"info", File("huge.csv")}, [] { LimitAddressSpaceTo(rlim_t{256} << 20); });
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "not enough memory to read")) << run.err;
    EXPECT_TRUE(Contains(run.err, "(" + size + " bytes)")) << run.err;
}

TEST_F(Outputs, SimulateRefusesRunsThatWouldNeverEndOrNotFit)
{
    struct Case {
        std::vector<std::string> options;
        const char* says;
    };
    const Case cases[] = {
        {{"--heart-rate", "0.01"}, "the heart rate must be at least 1 bpm"},
        {{"--duration", "1e6"}, "the duration must be at most 3600 s"},
        // 60 million samples of two channels: 1.44 GB, beyond a limit of 256 MiB more.
        {{"--duration", "600", "--rate", "100000"}, "of memory available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> words = {"simulate", "-o", File("x.csv")};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = kymora_in_child(words, [] { LimitAddressSpaceTo(rlim_t{256} << 20); });
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(File("x.csv")));
    }
}

}  // namespace
}  // namespace app
