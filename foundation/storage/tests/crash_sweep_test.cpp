// A scripted run is cut after each of its writes in turn. The file left behind must read as
// exactly the state of the last commit whose generation word reached it; when the cut also
// loses every write since the last flush, as the state of the last commit flushed after its
// generation word. A file cut before its first commit finished is refused.

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/storage/compound_file.h"
#include "platform/com/task_memory.h"
#include "storage_test_support.h"

namespace storage_test {
namespace {


// Byte ranges whose contents nobody wrote (a stream grown by SetSize): not compared.
class Ranges {
public:
    void Add(std::uint64_t from, std::uint64_t to)
    {
        // Empty ranges are dropped. Overlapping ones are not merged, and need not be, since the
        // other methods look at each range by itself.
        if (from < to) m_ranges.emplace_back(from, to);
    }
    void Remove(std::uint64_t from, std::uint64_t to)
    {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> kept;
        // Each range keeps what lies before `from` and what lies from `to` on: taking [40, 60) out
        // of [0, 100) leaves [0, 40) and [60, 100). An untouched range passes one of the two tests
        // whole, a covered one passes neither.
        for (const auto& [a, b] : m_ranges) {
            if (a < std::min(b, from)) kept.emplace_back(a, std::min(b, from));
            if (std::max(a, to) < b) kept.emplace_back(std::max(a, to), b);
        }
        m_ranges = std::move(kept);
    }
    bool Contains(std::uint64_t at) const
    {
        for (const auto& [a, b] : m_ranges)
            if (at >= a && at < b) return true;
        return false;
    }
    // The end of the range holding `at`.
    std::uint64_t EndOf(std::uint64_t at) const
    {
        for (const auto& [a, b] : m_ranges)
            if (at >= a && at < b) return b;
        return at;
    }

private:
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_ranges;
};

// What the script expects of one path. `unwritten` must follow each write and resize of `bytes`,
// since both sides of a comparison skip those ranges.
struct ModelEntry {
    bool storage = false;
    SparseBytes bytes;
    Ranges unwritten;
};

using Model = std::map<std::wstring, ModelEntry>;

struct Digest {
    bool storage;
    std::uint64_t size;
    std::uint64_t hash;
    friend bool operator==(const Digest&, const Digest&) = default;
};

using Digests = std::map<std::wstring, Digest>;

std::uint64_t Mix(std::uint64_t hash, const std::uint8_t* bytes, std::size_t count)
{
    // Works byte by byte, so the result depends on the bytes and their order but not on how they
    // were split into pieces.
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// Hashes the written bytes of a stream of `size` bytes; `read` fills a piece at a position.
std::uint64_t HashWritten(std::uint64_t size, const Ranges& unwritten,
                          const std::function<void(std::uint64_t, std::uint8_t*, std::uint32_t)>& read)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    std::vector<std::uint8_t> piece(64 * 1024);
    for (std::uint64_t at = 0; at < size;) {
        if (unwritten.Contains(at)) {
            at = std::min(size, unwritten.EndOf(at));
            continue;
        }
        // The piece is cut at its first unwritten byte; setting `end` to `probe` also ends the
        // loop. The byte at `at` is known to be written, so a piece is never empty and the outer
        // loop moves on.
        std::uint64_t end = std::min<std::uint64_t>(size, at + piece.size());
        for (std::uint64_t probe = at; probe < end; ++probe)
            if (unwritten.Contains(probe)) end = probe;
        const auto count = static_cast<std::uint32_t>(end - at);
        read(at, piece.data(), count);
        hash = Mix(hash, piece.data(), count);
        at = end;
    }
    return hash;
}

Digests DigestsOf(const Model& model)
{
    Digests digests;
    for (const auto& [path, modelEntry] : model) {
        const auto& entry = modelEntry;  // clang before 16 cannot capture a structured binding
        if (entry.storage) {
            digests[path] = {true, 0, 0};
            continue;
        }
        const std::uint64_t hash = HashWritten(
            entry.bytes.Size(), entry.unwritten,
            [&](std::uint64_t at, std::uint8_t* out, std::uint32_t count) { entry.bytes.Read(at, out, count); });
        digests[path] = {false, entry.bytes.Size(), hash};
    }
    return digests;
}

void DigestInto(IStorage* storage, const std::wstring& prefix, const Model& expected, Digests& out)
{
    ComPtr<IEnumSTATSTG> entries;
    if (FAILED(storage->EnumElements(0, nullptr, 0, entries.ReleaseAndGetAddressOf())))
        throw std::runtime_error("EnumElements failed");
    STATSTG stat{};
    ULONG fetched = 0;
    while (entries->Next(1, &stat, &fetched) == S_OK) {
        const std::wstring path = prefix + stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        if (stat.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            if (FAILED(storage->OpenStorage(path.substr(prefix.size()).c_str(), nullptr, STGM_READ,
                                            nullptr, 0, child.ReleaseAndGetAddressOf())))
                throw std::runtime_error("OpenStorage failed");
            // Storage keys end in a slash and carry zeros, as in the model, so both sides compare
            // equal by key.
            out[path + L"/"] = {true, 0, 0};
            DigestInto(child.Get(), path + L"/", expected, out);
            continue;
        }
        ComPtr<IStream> stream;
        if (FAILED(storage->OpenStream(path.substr(prefix.size()).c_str(), nullptr, STGM_READ, 0,
                                       stream.ReleaseAndGetAddressOf())))
            throw std::runtime_error("OpenStream failed");
        // The model only tells which bytes to skip here. A stream it does not hold is hashed whole
        // and then fails the comparison through its extra key.
        const auto found = expected.find(path);
        const Ranges none;
        const Ranges& unwritten = found == expected.end() ? none : found->second.unwritten;
        const std::uint64_t hash = HashWritten(
            stat.cbSize.QuadPart, unwritten, [&](std::uint64_t at, std::uint8_t* piece, std::uint32_t count) {
                SeekTo(stream.Get(), at);
                ULONG read = 0;
                if (FAILED(stream->Read(piece, count, &read)) || read != count)
                    throw std::runtime_error("short read");
            });
        out[path] = {false, stat.cbSize.QuadPart, hash};
    }
}

// Null when the file is refused.
std::optional<Digests> DigestsOf(const SparseBytes& contents, const Model& expected)
{
    MemoryLockBytes* store = MemoryLockBytes::Create(contents);
    IStorage* opened = nullptr;
    const HRESULT hr = VSK::OpenCompoundFileReadOnly(store, &opened);
    // From here the opened storage must keep the store alive by its own reference; after a refusal
    // nothing else needs it.
    store->Release();
    if (FAILED(hr)) return std::nullopt;
    ComPtr<IStorage> root;
    root.Attach(opened);
    Digests digests;
    DigestInto(root.Get(), L"", expected, digests);
    return digests;
}

// The store's write count when a root commit returned, with a copy of the contents expected at
// that moment.
struct Committed {
    std::int64_t writes;
    Model model;
};

// The scripted run. Every operation stops the script once the store has stopped.
class Session {
public:
    explicit Session(std::int64_t stopAfter) : m_store(MemoryLockBytes::Create())
    {
        // Set before the file is made, so the limit counts from the first write. Creation must
        // succeed even with a limit of 0, which works because a new file writes nothing before its
        // first commit.
        m_store->StopAfterWrites(stopAfter);
        IStorage* root = nullptr;
        if (FAILED(VSK::CreateCompoundFile(m_store, &root))) throw std::runtime_error("create");
        m_storages[L""].Attach(root);
    }
    ~Session()
    {
        // Streams go before the storages that hold them. Map keys sort a path after its own
        // prefix, so erasing the last one each time releases `D/` before the root, whose key is
        // empty.
        m_streams.clear();
        // Children before their parents, the root last.
        while (!m_storages.empty()) m_storages.erase(std::prev(m_storages.end()));
        m_store->Release();
    }

    void Run()
    {
        // Stop is the normal end of a cut run. A runtime_error is not caught here and fails the
        // test.
        try {
            Script();
        } catch (const Stop&) {
        }
    }

    const std::vector<Committed>& Commits() const { return m_commits; }
    const MemoryLockBytes& Store() const { return *m_store; }

private:
    struct Stop {};

    void Check()
    {
        // Asks the store instead of judging each call's result, so a failure caused by the cut
        // ends the script quietly.
        if (m_store->Stopped()) throw Stop{};
    }
    static std::wstring ParentOf(const std::wstring& path)
    {
        // The search starts before the final character, so a storage's own closing slash is
        // skipped: `D/` gives the root's empty path, `D/S` gives `D/`. For a one-letter path the
        // subtraction wraps and the whole string is searched.
        const std::size_t slash = path.find_last_of(L'/', path.size() - 2);
        return slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    }
    static std::wstring NameOf(const std::wstring& path)
    {
        const std::wstring parent = ParentOf(path);
        std::wstring name = path.substr(parent.size());
        if (!name.empty() && name.back() == L'/') name.pop_back();
        return name;
    }

    void Create(const std::wstring& path)
    {
        IStream* stream = nullptr;
        m_storages.at(ParentOf(path))
            ->CreateStream(NameOf(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                           0, &stream);
        // Without a stream no key is added, so if the store has not stopped, a later `at` throws
        // instead of using a null pointer.
        if (stream != nullptr) m_streams[path].Attach(stream);
        m_model[path] = {};
        Check();
    }
    void MakeStorage(const std::wstring& path)
    {
        IStorage* storage = nullptr;
        m_storages.at(ParentOf(path))
            ->CreateStorage(NameOf(path).c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &storage);
        if (storage != nullptr) m_storages[path].Attach(storage);
        m_model[path] = {true, {}, {}};
        Check();
    }
    void Write(const std::wstring& path, std::uint64_t position, const Bytes& bytes)
    {
        IStream* stream = m_streams.at(path).Get();
        LARGE_INTEGER move{};
        move.QuadPart = static_cast<LONGLONG>(position);
        stream->Seek(move, STREAM_SEEK_SET, nullptr);
        ULONG written = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        ModelEntry& entry = m_model.at(path);
        // The model takes the whole write whatever the stream reported, so a short write in the
        // full run shows up as a difference.
        entry.bytes.Write(position, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        entry.unwritten.Remove(position, position + bytes.size());
        Check();
    }
    void Resize(const std::wstring& path, std::uint64_t size)
    {
        ULARGE_INTEGER value{};
        value.QuadPart = size;
        m_streams.at(path)->SetSize(value);
        ModelEntry& entry = m_model.at(path);
        // The old size must be read before the model is resized. Growing marks [old, size) as
        // unwritten; shrinking drops the marks past the new end, where no bytes are left to skip.
        const std::uint64_t old = entry.bytes.Size();
        entry.bytes.Resize(size);
        if (size > old)
            entry.unwritten.Add(old, size);
        else
            entry.unwritten.Remove(size, UINT64_MAX);
        Check();
    }
    void Close(const std::wstring& path)
    {
        m_streams.erase(path);
        m_storages.erase(path);
        Check();
    }
    void Destroy(const std::wstring& path)
    {
        m_storages.at(ParentOf(path))->DestroyElement(NameOf(path).c_str());
        // Removing by prefix takes `D/S` and `D/T` away together with `D/`, as destroying a
        // storage does with its contents.
        std::erase_if(m_model, [&](const auto& item) { return item.first.starts_with(path); });
        Check();
    }
    void CommitChild(const std::wstring& path)
    {
        // Not recorded in m_commits: a cut after a child's commit must still show the last root
        // commit.
        m_storages.at(path)->Commit(STGC_DEFAULT);
        Check();
    }
    void CommitRoot()
    {
        const HRESULT hr = m_storages.at(L"")->Commit(STGC_DEFAULT);
        // Check comes before the result is judged. In a cut run a failed commit is expected and
        // ends the script; only a store that is still running turns a failure into an error.
        Check();
        if (hr != S_OK) throw std::runtime_error("root commit failed in the full run");
        // LastCommitWithin takes this count as the number of the generation word's write, so that
        // word must be the last write of a commit. The model is copied because later operations
        // change it.
        m_commits.push_back({m_store->Writes(), m_model});
    }

    void Script()
    {
        // An empty file is already a committed state: a cut after this commit must give a readable
        // file without entries, not a refusal.
        CommitRoot();
        Create(L"A");
        Write(L"A", 0, Pattern(2 * C + C / 2, 1));
        MakeStorage(L"D/");
        Create(L"D/S");
        Write(L"D/S", 0, Pattern(300, 2));
        CommitRoot();
        // Copy-on-write of a first and of a last cluster.
        Write(L"A", 10, Pattern(10, 3));
        Write(L"A", 2 * C + 100, Pattern(20, 4));
        CommitRoot();
        // Shrink, then write past the new end.
        Resize(L"A", C + 50);
        Write(L"A", C + 50, Pattern(100, 5));
        CommitRoot();
        // The same with a child's commit between them; the root commits with the child open.
        Resize(L"D/S", 40);
        CommitChild(L"D/");
        // The stream went from 300 bytes to 40 and now grows to 100; bytes 40 to 99 must be the
        // new ones, not what the first commit held there.
        Write(L"D/S", 40, Pattern(60, 6));
        CommitRoot();
        Create(L"D/T");
        Write(L"D/T", 0, Pattern(C + 10, 7));
        Write(L"D/S", 0, Pattern(5, 8));
        CommitRoot();
        Close(L"D/T");
        Close(L"D/S");
        Close(L"D/");
        // Map growth past one cluster of entries, then relocation and reuse of map runs.
        Create(L"B");
        Resize(L"B", 4200 * C);
        // Only these three bytes of `B` are compared by content; the ones before them stay marked
        // as unwritten.
        Write(L"B", 4200 * C - 3, {1, 2, 3});
        CommitRoot();
        Write(L"A", 0, Pattern(3, 9));
        CommitRoot();
        Write(L"A", 5, Pattern(3, 10));
        CommitRoot();
        // Truncation at commit.
        Resize(L"B", 10);
        CommitRoot();
        Write(L"A", 20, Pattern(4, 11));
        CommitRoot();
        // Destroy and re-create.
        Close(L"A");
        Destroy(L"A");
        Create(L"A");
        Write(L"A", 0, Pattern(50, 12));
        Destroy(L"D/");
        MakeStorage(L"D/");
        Create(L"D/S");
        Write(L"D/S", 0, Pattern(70, 13));
        CommitRoot();
    }

    MemoryLockBytes* m_store;
    std::map<std::wstring, ComPtr<IStorage>> m_storages;
    std::map<std::wstring, ComPtr<IStream>> m_streams;
    Model m_model;
    std::vector<Committed> m_commits;
};

// The state of the last commit whose generation word lies within the first `writes` writes.
const Committed* LastCommitWithin(const std::vector<Committed>& commits, std::int64_t writes)
{
    // Commits are in ascending order, so the last match is the latest. With commits ending at
    // writes 4, 9 and 15, a limit of 9 gives the second, 8 the first, and 3 gives null.
    const Committed* last = nullptr;
    for (const Committed& commit : commits)
        if (commit.writes <= writes) last = &commit;
    return last;
}

void ExpectState(const SparseBytes& image, const Committed* expected, std::int64_t k, const char* variant)
{
    const Model none;
    // The image is read with the ranges of the same model it is compared with, so both hashes skip
    // the same bytes.
    const std::optional<Digests> found = DigestsOf(image, expected != nullptr ? expected->model : none);
    if (expected == nullptr) {
        EXPECT_FALSE(found.has_value()) << variant << ": a file cut after write " << k
                                        << ", before its first commit, was read";
        return;
    }
    // A failed ASSERT leaves only this function; the sweep notices it through HasFailure.
    ASSERT_TRUE(found.has_value()) << variant << ": the file cut after write " << k << " was refused";
    EXPECT_TRUE(*found == DigestsOf(expected->model))
        << variant << ": the file cut after write " << k << " is not the state of the commit ending at write "
        << expected->writes;
}

TEST(CrashSweep, EveryCutLeavesTheLastCommittedStateComplete)
{
    // The uncut run supplies the write count and the model of each commit. Cut runs are judged by
    // these, not by their own records.
    Session full(-1);
    full.Run();
    const std::vector<Committed>& commits = full.Commits();
    // One for each CommitRoot in Script; the two must be changed together.
    ASSERT_EQ(commits.size(), 12u);
    // The full run itself reads back as its last commit.
    ExpectState(full.Store().Contents(), &commits.back(), full.Store().Writes(), "full run");
    const std::int64_t total = full.Store().Writes();

    for (std::int64_t k = 0; k <= total; ++k) {
        // Replays the script from the start on a new store. Write numbers from the full run apply
        // here only if the script issues the same writes each time, so it must stay deterministic.
        Session cut(k);
        cut.Run();
        ExpectState(cut.Store().Contents(), LastCommitWithin(commits, k), k, "cut");
        // Losing the writes since the last flush: the flush after a generation word comes
        // only after the cut when that word was the k-th write.
        ExpectState(cut.Store().Flushed(), LastCommitWithin(commits, k - 1), k, "cut and unflushed");
        // Stops at the earliest failing cut, which the message names by its `k`.
        if (testing::Test::HasFailure()) break;
    }
}

} // namespace
} // namespace storage_test
