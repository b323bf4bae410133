#pragma once

// A storage of a compound file: a table of named streams and storages. The root owns the
// file's allocator; children and streams keep their parents alive.

#include <atomic>
#include <memory>
#include <vector>

#include "foundation/storage/element_table.h"

namespace VSK {

class VSKStorage final : public IVSKStorage {
public:
    // The root of a new file over the store, one reference.
    static VSKStorage* CreateRoot(ILockBytes* store);
    // The root of an existing file, read-only, one reference. Throws `XVSK` with the reason
    // when the file is refused.
    static VSKStorage* OpenRoot(ILockBytes* store);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                         IStream** stream) override;
    HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                       IStream** stream) override;
    HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                          IStorage** storage) override;
    HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude,
                        DWORD reserved, IStorage** storage) override;
    HRESULT CopyTo(DWORD excludedInterfaceCount, const IID* excludedInterfaces,
                   SNB excludedNames, IStorage* destination) override;
    HRESULT MoveElementTo(const OLECHAR* name, IStorage* destination, const OLECHAR* newName,
                          DWORD flags) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                         IEnumSTATSTG** enumerator) override;
    HRESULT DestroyElement(const OLECHAR* name) override;
    HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override;
    HRESULT SetElementTimes(const OLECHAR* name, const FILETIME* creation,
                            const FILETIME* access, const FILETIME* modification) override;
    HRESULT SetClass(REFCLSID clsid) override;
    HRESULT SetStateBits(DWORD bits, DWORD mask) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT QueryLockBytesValue(ULONG_PTR* value) override;
    HRESULT GetLockBytes(ILockBytes** store) override;
    HRESULT NotifyLockBytes(DWORD value) override;

    StorageAllocator& File() { return *m_file; }
    StorageChanges& Changes() { return m_changes; }

private:
    explicit VSKStorage(std::unique_ptr<StorageAllocator> file);
    // A child on `element` of the parent's table: read from the file, or new and empty.
    VSKStorage(VSKStorage& parent, Element& element, bool load);
    ~VSKStorage();

    HRESULT CommitTree(DWORD flags);
    HRESULT DestroyAt(std::size_t index);
    void MarkEntriesChanged();
    // Creates the entry `name` of `type`, replacing one of that type under STGM_CREATE, and
    // has `open` make the object over it; an entry whose object cannot be made is taken out
    // again and the call answers `failed`.
    template <class Open>
    HRESULT CreateEntry(const OLECHAR* name, std::uint32_t type, DWORD mode, HRESULT failed,
                        Open open);

    VSKStorage* m_parent = nullptr;
    Element* m_element;
    std::atomic<ULONG> m_refs{1};
    std::unique_ptr<StorageAllocator> m_ownedFile;
    StorageAllocator* m_file;
    StorageChanges m_changes;
    ElementTable m_table;
    // Child storages open now: a commit writes their tables first.
    std::vector<VSKStorage*> m_openChildren;
};

} // namespace VSK
