// Writing 100 MB into a compound-file stream and reading it back, in 1 kB and 64 kB pieces,
// against the same through plain file calls on the same disk. The "vs_plain" counter is the
// compound file's time over the plain file's.

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/storage/compound_file.h"
#include "platform/com/com_ptr.h"
#include "posix_file_store.h"

namespace {

// 104,857,600 bytes, a multiple of both piece sizes: 102,400 pieces of 1,024 or 1,600 of 65,536,
// so the loops stop exactly on it.
constexpr std::size_t kTotal = 100u << 20;

// Owns a file for one run: the destructor closes it and removes it by name, also when a later step
// throws.
struct TempFile {
    TempFile()
    {
        const char* folder = std::getenv("TMPDIR");
        path = std::string(folder != nullptr && *folder == '/' ? folder : "/tmp") + "/storage_bench_XXXXXX";
        // mkstemp writes the chosen name over the Xs in path, which the destructor later unlinks.
        descriptor = mkstemp(path.data());
        if (descriptor < 0) throw std::runtime_error("no temporary file");
    }
    ~TempFile()
    {
        close(descriptor);
        unlink(path.c_str());
    }
    std::string path;
    int descriptor;
};

void Check(HRESULT hr)
{
    if (FAILED(hr)) throw std::runtime_error("storage call failed");
}

// Times creation, writing, commit, reading back and release. The temporary file is declared first
// so that it is destroyed last, after stream and root, and its own opening and removal stay
// outside the measured time.
double CompoundFileSeconds(std::size_t piece, std::vector<char>& buffer)
{
    TempFile file;
    const auto start = std::chrono::steady_clock::now();
    auto* store = new PosixFileStore(file.descriptor);
    ComPtr<IStorage> root;
    Check(VSK::CreateCompoundFile(store, root.ReleaseAndGetAddressOf()));
    // Gives up the reference the store was constructed with; those taken by the compound file now
    // keep it alive.
    store->Release();
    ComPtr<IStream> stream;
    Check(root->CreateStream(L"Data", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                             stream.ReleaseAndGetAddressOf()));
    for (std::size_t done = 0; done < kTotal; done += piece)
        Check(stream->Write(buffer.data(), static_cast<ULONG>(piece), nullptr));
    Check(root->Commit(STGC_DEFAULT));
    LARGE_INTEGER origin{};
    Check(stream->Seek(origin, STREAM_SEEK_SET, nullptr));
    for (std::size_t done = 0; done < kTotal; done += piece) {
        ULONG read = 0;
        Check(stream->Read(buffer.data(), static_cast<ULONG>(piece), &read));
        if (read != piece) throw std::runtime_error("short read");
    }
    // Released before the clock is read, so that letting go of the compound file counts too.
    stream.Reset();
    root.Reset();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PlainFileSeconds(std::size_t piece, std::vector<char>& buffer)
{
    TempFile file;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < kTotal; done += piece)
        if (write(file.descriptor, buffer.data(), piece) != static_cast<ssize_t>(piece))
            throw std::runtime_error("write failed");
    // The compound file's commit flushes too.
    fsync(file.descriptor);
    // write and read share one file offset, which stands at the end after writing.
    lseek(file.descriptor, 0, SEEK_SET);
    for (std::size_t done = 0; done < kTotal; done += piece)
        if (read(file.descriptor, buffer.data(), piece) != static_cast<ssize_t>(piece))
            throw std::runtime_error("read failed");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CompoundFileWriteRead(benchmark::State& state)
{
    const auto piece = static_cast<std::size_t>(state.range(0));
    std::vector<char> buffer(piece, 'x');
    double compound = 0;
    double plain = 0;
    for (auto _ : state) {
        const double seconds = CompoundFileSeconds(piece, buffer);
        // Only the compound file's time is reported as the iteration's; the plain run enters
        // through the counter alone.
        state.SetIterationTime(seconds);
        compound += seconds;
        plain += PlainFileSeconds(piece, buffer);
    }
    // Each iteration counts the total twice, once written and once read: 209,715,200 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * kTotal));
    // A ratio of sums over the iterations: 6 s against 4 s gives 1.5.
    state.counters["vs_plain"] = compound / plain;
}

BENCHMARK(BM_CompoundFileWriteRead)
    ->Arg(1024)
    ->Arg(64 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
