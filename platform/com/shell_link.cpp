/*
 * Implements a link object that reads a shortcut and reports its target. Load fills m_target from
 * a symbolic link or from the first line of a text file, and GetPath and Resolve then answer from
 * that text alone, so Load has to come first. create_shell_link makes the object and hands out the
 * interface asked for.
 */
#include "platform/com/shell_link.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <system_error>

#include "platform/com/interlocked.h"
#include "platform/com/query_interface.h"

namespace {

class ShellLink final : public IShellLinkW, public IPersistFile {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // The two bases lie at different addresses, so each entry casts to its own. IPersist is
        // reached through IPersistFile.
        static const InterfaceEntry entries[] = {
            make_interface_entry<ShellLink, IShellLinkW>(IID_IShellLinkW),
            make_interface_entry<ShellLink, IPersistFile>(IID_IPersistFile),
            make_interface_entry<ShellLink, IPersistFile>(IID_IPersist),
        };
        return query_interface_from_table(this, entries, iid, object);
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT GetPath(LPWSTR path, int size, WIN32_FIND_DATAW*, DWORD) override
    {
        if (path == nullptr || size <= 0) return E_INVALIDARG;
        // One unit is kept for the terminator: a size of 5 takes 4 characters of a longer path,
        // and the result is still S_OK.
        const std::size_t units = std::min(m_target.size(), static_cast<std::size_t>(size - 1));
        m_target.copy(path, units);
        path[units] = L'\0';
        return m_target.empty() ? S_FALSE : S_OK;
    }
    HRESULT Resolve(HWND, DWORD) override { return m_target.empty() ? E_FAIL : S_OK; }

    HRESULT GetClassID(CLSID* classId) override
    {
        if (classId == nullptr) return E_POINTER;
        *classId = CLSID_ShellLink;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(LPCWSTR fileName, DWORD) override
    {
        if (fileName == nullptr) return E_POINTER;
        // Cleared first, so a failed load leaves no target from an earlier one.
        m_target.clear();
        const std::filesystem::path shortcut(fileName);
        std::error_code error;
        if (std::filesystem::is_symlink(shortcut, error)) {
            const std::filesystem::path target = std::filesystem::read_symlink(shortcut, error);
            if (error) return STG_E_FILENOTFOUND;
            // A relative link counts from the shortcut's own folder: /a/b/link pointing to ../c/t
            // gives /a/c/t. The normalising works on the text only and follows no further links.
            m_target = (target.is_absolute() ? target : shortcut.parent_path() / target).lexically_normal().wstring();
            return S_OK;
        }
        std::ifstream file(shortcut);
        std::string line;
        if (!file || !std::getline(file, line)) return STG_E_FILENOTFOUND;
        // getline leaves the carriage return of a CRLF line end, which would become part of the
        // path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_target = std::filesystem::path(line).wstring();
        return S_OK;
    }
    HRESULT Save(LPCWSTR, BOOL) override { return E_NOTIMPL; }
    HRESULT SaveCompleted(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetCurFile(LPWSTR*) override { return E_NOTIMPL; }

private:
    ~ShellLink() = default;

    volatile LONG m_references = 0;
    std::wstring m_target;
};

}  // namespace

namespace platform_com_detail {

HRESULT create_shell_link(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    auto* link = new (std::nothrow) ShellLink;
    if (link == nullptr) return E_OUTOFMEMORY;
    // The count starts at zero, so this reference keeps the object alive during the query. If the
    // query fails, the Release below deletes the object; otherwise the caller's reference remains.
    link->AddRef();
    const HRESULT result = link->QueryInterface(iid, object);
    link->Release();
    return result;
}

}  // namespace platform_com_detail
