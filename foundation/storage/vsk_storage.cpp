/*
 * Keeps one storage of a compound file as a table of named entries and lends those entries to the
 * child storages and streams opened on them. Each child references its parent and raises its
 * entry's open count, so a parent outlives what is open below it and an open entry cannot be
 * destroyed. Work on the table runs under one mutex that the whole file shares. Changes gather in
 * flags and dirty marks until a commit works from the open children up to the root, and the last
 * Release of a storage commits by itself.
 */
#include "foundation/storage/vsk_storage.h"

#include <algorithm>
#include <optional>

#include "foundation/storage/com_guard.h"
#include "foundation/storage/entry_stat.h"
#include "foundation/storage/file_check.h"
#include "foundation/storage/storage_enumerator.h"
#include "foundation/storage/storage_name.h"
#include "foundation/storage/vsk_stream.h"
#include "platform/com/com_ptr.h"
#include "platform/com/query_interface.h"

namespace VSK {

namespace {

// With STGM_CREATE a copied stream replaces one of the same name. Storages go without it, so that
// an existing one answers STG_E_FILEALREADYEXISTS and CopyTo can merge into it.
constexpr DWORD kCopyStreamMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr DWORD kCopyStorageMode = STGM_SHARE_EXCLUSIVE | STGM_WRITE;

// The stored name, or the error for a missing or impossible one.
HRESULT NameOf(const OLECHAR* name, std::u16string& stored)
{
    if (name == nullptr) return STG_E_INVALIDPOINTER;
    std::optional<std::u16string> converted = StoredName(name);
    if (!converted) return STG_E_INVALIDNAME;
    stored = std::move(*converted);
    return S_OK;
}

// The entry records of every storage and stream below a storage entry.
void CollectSubtree(StorageAllocator& file, Element& storage, std::vector<Element>& found)
{
    // This table is local and gone on return, so its entries are copied out by value. A storage
    // comes before its contents: for a storage sub with a stream x, the order is sub, x.
    ElementTable table(file, storage, nullptr);
    table.Load();
    for (std::size_t i = 0; i < table.Count(); ++i) {
        found.push_back(table.At(i));
        if (table.At(i).record.type == kEntryTypeStorage)
            CollectSubtree(file, table.At(i), found);
    }
}

} // namespace

// RootElement is read before the allocator moves into m_ownedFile. That holds only because
// m_element is declared ahead of m_ownedFile, as members are initialized in declaration order;
// swapping the two would read through an emptied pointer.
VSKStorage::VSKStorage(std::unique_ptr<StorageAllocator> file)
    : m_element(&file->RootElement()), m_ownedFile(std::move(file)), m_file(m_ownedFile.get()),
      m_table(*m_file, *m_element, nullptr)
{
    ++m_element->openCount;
}

VSKStorage::VSKStorage(VSKStorage& parent, Element& element, bool load)
    : m_parent(&parent), m_element(&element), m_file(parent.m_file),
      m_table(*m_file, element, &parent.m_changes)
{
    if (load) {
        try {
            m_table.Load();
        } catch (const XVSK&) {
            throw XVSK(String(L"Error reading Storage Entry Table"), hresult_from_bits(0xA0048210));
        }
    }
    if (!m_file->ReadOnly()) element.dirty = true;
    // The child is entered with its parent only after the load: when the load throws, no
    // destructor runs, and nothing would take the open count or the list entry back.
    ++element.openCount;
    parent.m_openChildren.push_back(this);
    parent.AddRef();
}

// A root has no parent to leave. A child leaves the parent's list under the lock but releases the
// parent after it, because that may be the last reference, and deleting the root frees the
// allocator whose mutex would still be held.
VSKStorage::~VSKStorage()
{
    if (m_parent == nullptr) return;
    {
        std::lock_guard lock(m_file->Mutex());
        --m_element->openCount;
        std::erase(m_parent->m_openChildren, this);
    }
    m_parent->Release();
}

VSKStorage* VSKStorage::CreateRoot(ILockBytes* store)
{
    return new VSKStorage(std::make_unique<StorageAllocator>(store));
}

VSKStorage* VSKStorage::OpenRoot(ILockBytes* store)
{
    // The deleter releases the root, so a check or a load that throws gives it up through its
    // reference count. The commit inside that Release returns at once, since a file opened here is
    // read-only.
    std::unique_ptr<VSKStorage, void (*)(VSKStorage*)> root(
        new VSKStorage(StorageAllocator::OpenExisting(store)),
        [](VSKStorage* storage) { storage->Release(); });
    CheckFileStructure(*root->m_file);
    root->m_table.Load();
    return root.release();
}

HRESULT VSKStorage::QueryInterface(REFIID iid, void** object)
{
    static const InterfaceEntry table[] = {
        make_interface_entry<VSKStorage, IStorage>(IID_IStorage),
        make_interface_entry<VSKStorage, IVSKStorage>(IID_IVSKStorage),
    };
    return query_interface_from_table(this, table, iid, object);
}

ULONG VSKStorage::AddRef() { return ++m_refs; }

ULONG VSKStorage::Release()
{
    const ULONG count = --m_refs;
    if (count != 0) return count;
    // Open children and streams each hold a reference, so none is left when the count reaches
    // zero. The result of this commit is dropped; a caller who needs it calls Commit before
    // letting go.
    Commit(STGC_OVERWRITE);
    delete this;
    return 0;
}

void VSKStorage::MarkEntriesChanged()
{
    m_element->dirty = true;
    m_changes.entries = true;
}

// Under the lock, an entry of the same name and type is cleared away first, then the new one is
// appended and `open` builds the object on it. That object keeps the entry's address, so the entry
// must stay put while the table grows.
template <class Open>
HRESULT VSKStorage::CreateEntry(const OLECHAR* name, std::uint32_t type, DWORD mode,
                                HRESULT failed, Open open)
{
    std::u16string stored;
    if (const HRESULT hr = NameOf(name, stored); FAILED(hr)) return hr;
    return Guarded(m_file->Mutex(), [&] {
        if (m_file->ReadOnly()) return STG_E_ACCESSDENIED;
        const std::size_t found = m_table.Find(stored, type);
        if (found < m_table.Count()) {
            if ((mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
            if (const HRESULT hr = DestroyAt(found); FAILED(hr)) return hr;
        }
        try {
            Element& element = m_table.Append(std::make_unique<Element>(stored, type, mode));
            try {
                open(element);
            } catch (...) {
                // Append put the new entry last, so the last index is the one to take out. Left
                // in, the table would hold an entry the caller was told could not be made.
                m_table.Erase(m_table.Count() - 1);
                throw;
            }
            MarkEntriesChanged();
        } catch (...) {
            return failed;
        }
        return S_OK;
    });
}

HRESULT VSKStorage::CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** stream)
{
    if (stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    return CreateEntry(name, kEntryTypeStream, mode, STG_E_INSUFFICIENTMEMORY,
                       [&](Element& element) {
                           *stream = new VSKStream(*this, element);
                           // A child storage marks its entry dirty in its own constructor; a
                           // stream's constructor does not, so it is done here.
                           element.dirty = true;
                       });
}

HRESULT VSKStorage::OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** stream)
{
    if (stream == nullptr) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    std::u16string stored;
    if (const HRESULT hr = NameOf(name, stored); FAILED(hr)) return hr;
    return Guarded(m_file->Mutex(), [&] {
        const std::size_t found = m_table.Find(stored, kEntryTypeStream);
        if (found == m_table.Count()) return STG_E_FILENOTFOUND;
        Element& element = m_table.At(found);
        try {
            *stream = new VSKStream(*this, element);
        } catch (...) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        // A stream may be open several times at once, each object with its own cursor. The mode
        // sits on the shared entry, so the latest successful open sets it for them all.
        element.mode = mode;
        return S_OK;
    });
}

HRESULT VSKStorage::CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD,
                                  IStorage** storage)
{
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    return CreateEntry(name, kEntryTypeStorage, mode, E_FAIL, [&](Element& element) {
        *storage = new VSKStorage(*this, element, false);
    });
}

HRESULT VSKStorage::OpenStorage(const OLECHAR* name, IStorage*, DWORD mode, SNB, DWORD,
                                IStorage** storage)
{
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    std::u16string stored;
    if (const HRESULT hr = NameOf(name, stored); FAILED(hr)) return hr;
    return Guarded(m_file->Mutex(), [&] {
        const std::uint32_t type = m_file->FormatVersion() == 3 ? 0 : kEntryTypeStorage;
        const std::size_t found = m_table.Find(stored, type);
        if (found == m_table.Count()) return STG_E_FILENOTFOUND;
        Element& element = m_table.At(found);
        // Two tables in memory for one storage would each commit over the other.
        if (element.openCount > 0) return STG_E_ACCESSDENIED;
        try {
            *storage = new VSKStorage(*this, element, true);
        } catch (...) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        element.mode = mode;
        return S_OK;
    });
}

// Writes through the destination's IStorage interface, so that storage need not be of this class.
// The lock is held throughout while OpenStream and OpenStorage take it again, so the mutex must
// admit the same thread twice. The first failure ends the copy, and what was copied before it
// stays in the destination.
HRESULT VSKStorage::CopyTo(DWORD excludedInterfaceCount, const IID*, SNB excludedNames,
                           IStorage* destination)
{
    if (excludedInterfaceCount != 0) return STG_E_INVALIDPARAMETER;
    if (destination == nullptr) return STG_E_INVALIDPOINTER;
    return Guarded(m_file->Mutex(), [&] {
        std::vector<std::u16string> excluded;
        for (SNB name = excludedNames; name != nullptr && *name != nullptr; ++name) {
            std::u16string stored;
            if (const HRESULT hr = NameOf(*name, stored); FAILED(hr)) return hr;
            excluded.push_back(std::move(stored));
        }
        std::vector<EntrySnapshot> entries;
        for (std::size_t i = 0; i < m_table.Count(); ++i) {
            const EntryRecord& record = m_table.At(i).record;
            const bool skip = std::any_of(excluded.begin(), excluded.end(), [&](const auto& name) {
                return SameName(name, record.name);
            });
            if (!skip) entries.emplace_back(m_table.At(i));
        }
        for (const EntrySnapshot& entry : entries) {
            const OLECHAR* name = entry.name.c_str();
            HRESULT hr = S_OK;
            if (entry.type == kEntryTypeStream) {
                ComPtr<IStream> source;
                ComPtr<IStream> target;
                hr = OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE, 0,
                                source.ReleaseAndGetAddressOf());
                if (SUCCEEDED(hr))
                    hr = destination->CreateStream(name, kCopyStreamMode, 0, 0,
                                                   target.ReleaseAndGetAddressOf());
                if (SUCCEEDED(hr)) {
                    ULARGE_INTEGER all{};
                    all.QuadPart = entry.size;
                    hr = source->CopyTo(target.Get(), all, nullptr, nullptr);
                }
            } else {
                ComPtr<IStorage> source;
                ComPtr<IStorage> target;
                hr = OpenStorage(name, nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 source.ReleaseAndGetAddressOf());
                if (SUCCEEDED(hr)) {
                    hr = destination->CreateStorage(name, kCopyStorageMode, 0, 0,
                                                    target.ReleaseAndGetAddressOf());
                    // The existing storage is merged into: its other entries stay, and its streams
                    // are replaced only where a copied one has the same name.
                    if (hr == STG_E_FILEALREADYEXISTS)
                        hr = destination->OpenStorage(name, nullptr, kCopyStorageMode, nullptr,
                                                      0, target.ReleaseAndGetAddressOf());
                }
                if (SUCCEEDED(hr)) hr = target->SetClass(entry.clsid);
                // The excluded names apply to one level only: with no list passed on, an entry of
                // such a name deeper down is copied.
                if (SUCCEEDED(hr)) hr = source->CopyTo(0, nullptr, nullptr, target.Get());
            }
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    });
}

HRESULT VSKStorage::MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD)
{
    return E_NOTIMPL;
}

HRESULT VSKStorage::Commit(DWORD flags)
{
    return Guarded(m_file->Mutex(), [&] { return CommitTree(flags); });
}

// Saves from the innermost open storage outwards. If an entry changes in inner, which lies in
// outer, then inner saves its table and flags outer, outer saves and flags the root, and the root
// saves its table and commits the file. A read-only file answers S_OK, so Release can commit
// without asking first.
HRESULT VSKStorage::CommitTree(DWORD flags)
{
    if (m_file->ReadOnly()) return S_OK;
    // The map this commit writes holds their chains, so their tables go first.
    const std::vector<VSKStorage*> children = m_openChildren;
    for (VSKStorage* child : children)
        if (const HRESULT hr = child->CommitTree(flags); FAILED(hr)) return hr;
    // Worked out only after the children have run, because a child that saved its table sets the
    // entries flag here.
    const bool write = m_changes.entries || m_changes.content;
    if (write)
        if (const HRESULT hr = m_table.Save(); FAILED(hr)) return hr;
    if (m_parent == nullptr)
        m_file->Commit(flags);
    else if (write)
        m_parent->m_changes.entries = true;
    if (m_parent == nullptr || write) m_element->MarkCommitted();
    // An early return on failure skips this, so the flags stay set and the next commit tries the
    // same table again.
    m_changes = {};
    return S_OK;
}

HRESULT VSKStorage::Revert() { return E_NOTIMPL; }

HRESULT VSKStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** enumerator)
{
    if (enumerator == nullptr) return STG_E_INVALIDPOINTER;
    *enumerator = nullptr;
    return Guarded(m_file->Mutex(), [&] {
        // The enumerator gets copies made under the lock, so it lists the table as it stood at
        // this call, whatever is added or removed later.
        std::vector<EntrySnapshot> entries;
        for (std::size_t i = 0; i < m_table.Count(); ++i) entries.emplace_back(m_table.At(i));
        *enumerator = new StorageEnumerator(*this, m_file->Mutex(), std::move(entries));
        return S_OK;
    });
}

HRESULT VSKStorage::DestroyAt(std::size_t index)
{
    Element& element = m_table.At(index);
    // This one count covers the whole subtree: a stream or storage open further down holds
    // references on its parents, which keeps this entry open too.
    if (element.openCount > 0) return STG_E_ACCESSDENIED;
    // Every table below is read before anything is released, so a table that cannot be read
    // leaves the whole subtree as it was.
    std::vector<Element> below;
    if (element.record.type == kEntryTypeStorage) CollectSubtree(*m_file, element, below);
    for (Element& inner : below) ChainStream(*m_file, inner, nullptr).ReleaseChain();
    ChainStream(*m_file, element, nullptr).ReleaseChain();
    // The chains are released before this, since they are reached through the entry; `element`
    // must not be used afterwards.
    m_table.Erase(index);
    MarkEntriesChanged();
    return S_OK;
}

HRESULT VSKStorage::DestroyElement(const OLECHAR* name)
{
    std::u16string stored;
    if (const HRESULT hr = NameOf(name, stored); FAILED(hr)) return hr;
    return Guarded(m_file->Mutex(), [&] {
        if (m_file->ReadOnly()) return STG_E_ACCESSDENIED;
        const std::size_t found = m_table.Find(stored, 0);
        if (found == m_table.Count()) return STG_E_FILENOTFOUND;
        return DestroyAt(found);
    });
}

HRESULT VSKStorage::RenameElement(const OLECHAR* oldName, const OLECHAR* newName)
{
    std::u16string from;
    std::u16string to;
    if (const HRESULT hr = NameOf(oldName, from); FAILED(hr)) return hr;
    if (const HRESULT hr = NameOf(newName, to); FAILED(hr)) return hr;
    return Guarded(m_file->Mutex(), [&] {
        if (m_file->ReadOnly()) return STG_E_ACCESSDENIED;
        // The new name is looked up first, so a taken name is reported even when the old one is
        // missing, and renaming an entry to its own name is refused.
        if (m_table.Find(to, 0) < m_table.Count()) return STG_E_FILEALREADYEXISTS;
        const std::size_t found = m_table.Find(from, 0);
        if (found == m_table.Count()) return STG_E_FILENOTFOUND;
        Element& element = m_table.At(found);
        element.record.name = to;
        element.dirty = true;
        MarkEntriesChanged();
        return S_OK;
    });
}

HRESULT VSKStorage::SetElementTimes(const OLECHAR* name, const FILETIME* creation,
                                    const FILETIME* access, const FILETIME* modification)
{
    std::u16string stored;
    if (const HRESULT hr = NameOf(name, stored); FAILED(hr)) return hr;
    return Guarded(m_file->Mutex(), [&] {
        if (m_file->ReadOnly()) return STG_E_ACCESSDENIED;
        const std::size_t found = m_table.Find(stored, 0);
        if (found == m_table.Count()) return STG_E_FILENOTFOUND;
        EntryRecord& record = m_table.At(found).record;
        // A null time leaves that time as it was.
        if (creation != nullptr) record.created = *creation;
        if (access != nullptr) record.accessed = *access;
        if (modification != nullptr) record.modified = *modification;
        m_table.At(found).dirty = true;
        MarkEntriesChanged();
        return S_OK;
    });
}

HRESULT VSKStorage::SetClass(REFCLSID clsid)
{
    return Guarded(m_file->Mutex(), [&] {
        if (m_file->ReadOnly()) return STG_E_ACCESSDENIED;
        m_element->record.clsid = clsid;
        m_element->dirty = true;
        // The class is kept in this storage's own entry, which is part of the parent's table, so
        // the parent is the one that must save. The root has no such table and marks only its
        // element.
        if (m_parent != nullptr) m_parent->m_changes.entries = true;
        return S_OK;
    });
}

HRESULT VSKStorage::SetStateBits(DWORD, DWORD) { return S_OK; }

HRESULT VSKStorage::Stat(STATSTG* stat, DWORD flags)
{
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    return Guarded(m_file->Mutex(), [&] {
        // A child is described by its entry, the root by what the store reports, with the type
        // then set to a storage.
        if (m_parent != nullptr) return FillStat(EntrySnapshot(*m_element), stat, flags);
        const HRESULT hr = m_file->Store()->Stat(stat, flags);
        if (SUCCEEDED(hr)) stat->type = STGTY_STORAGE;
        return hr;
    });
}

HRESULT VSKStorage::QueryLockBytesValue(ULONG_PTR* value)
{
    if (value == nullptr) return STG_E_INVALIDPOINTER;
    *value = 0;
    IVSKLockBytes* extension = m_file->StoreExtension();
    return extension != nullptr ? extension->QueryValue(value) : S_FALSE;
}

HRESULT VSKStorage::GetLockBytes(ILockBytes** store)
{
    if (store == nullptr) return STG_E_INVALIDPOINTER;
    *store = m_file->Store();
    (*store)->AddRef();
    return S_OK;
}

HRESULT VSKStorage::NotifyLockBytes(DWORD value)
{
    IVSKLockBytes* extension = m_file->StoreExtension();
    // Only the root passes the value on; a child, or a root whose store lacks the extension, does
    // nothing and answers S_OK.
    return m_parent == nullptr && extension != nullptr ? extension->Notify(value) : S_OK;
}

} // namespace VSK
