#include "foundation/mox_framework_loader.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

#include "foundation/xvsk.h"
#include "platform/com/class_objects.h"
#include "platform/com/unknown.h"
#include "platform/win32/language_id.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"

namespace VSK {
namespace {

using GetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

// The host program's path with its file name replaced by libraryName, in canonical form.
std::wstring FrameworkPath(const wchar_t* libraryName)
{
    std::array<wchar_t, MAX_PATH> program{};
    GetModuleFileNameW(nullptr, program.data(), MAX_PATH);
    std::filesystem::path path(program.data());
    path.replace_filename(std::filesystem::path(libraryName).filename());
    return path.lexically_normal().wstring();
}

void ReportMissingFramework(const std::wstring& path)
{
    constexpr std::size_t MaxText = 511;
    std::wstring text = L"Zevar failed to load " + path;
    if (text.size() > MaxText)
        text.resize(MaxText);
    MessageBoxExW(nullptr, text.c_str(), L"Zevar load failed", MB_OK,
                  MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

MoxFrameworkHolder& ProcessHolder()
{
    static MoxFrameworkHolder holder;
    return holder;
}

// Exit handlers run in the reverse order of their registration, the framework library's own
// teardown among them: registered once the library has made its class object, this one runs
// while that object still lives.
void ResetAtExit() { ProcessHolder().Reset(); }

static_assert(std::is_trivially_destructible_v<MoxFrameworkHolder>,
              "the holder's release is ordered by ResetAtExit, not by a destructor");

} // namespace

// The class object lives in the library: its registration goes before the library does.
void MoxFrameworkHolder::Reset()
{
    if (m_cookie != 0) {
        CoRevokeClassObject(m_cookie);
        m_cookie = 0;
    }
    SetModule(nullptr);
}

void MoxFrameworkHolder::SetModule(HMODULE module)
{
    if (m_module != nullptr)
        FreeLibrary(m_module);
    m_module = module;
}

MoxFrameworkHolder& LoadMoxFramework(const wchar_t* libraryName)
{
    MoxFrameworkHolder& holder = ProcessHolder();
    holder.Reset();
    const std::wstring path = FrameworkPath(libraryName);
    holder.SetModule(LoadLibraryW(path.c_str()));
    const auto getClassObject = holder.Module() == nullptr
        ? nullptr
        : reinterpret_cast<GetClassObjectFunction>(reinterpret_cast<void (*)()>(
              GetProcAddress(holder.Module(), "DllGetClassObject")));
    if (getClassObject == nullptr) {
        // A module must not end its host: the user is told, and nothing is registered.
        ReportMissingFramework(path);
        holder.Reset();
        return holder;
    }
    IUnknown* classObject = nullptr;
    HRESULT hr = getClassObject(CLSID_MOXFrameWork, IID_IUnknown,
                                reinterpret_cast<void**>(&classObject));
    if (FAILED(hr))
        throw XHResult(hr);
    if (classObject == nullptr)
        throw XHResult(E_POINTER);
    hr = CoRegisterClassObject(CLSID_MOXFrameWork, classObject, CLSCTX_INPROC_SERVER,
                               REGCLS_MULTIPLEUSE, &holder.m_cookie);
    classObject->Release();
    if (FAILED(hr))
        throw XHResult(hr);
    std::atexit(ResetAtExit);
    return holder;
}

} // namespace VSK
