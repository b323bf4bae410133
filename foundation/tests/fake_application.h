/*
 * Stands in for the host so that foundation code can ask it for a window, a language or settings
 * without a real one running. Tests write the public fields, the interface methods answer from
 * them, and shown and asked record what the code under test did. Reference counts are constant, so
 * the object's owner alone decides how long it lives.
 */
#pragma once

// A host application object for foundation tests: it records the version texts it is asked to
// show and answers the main window and language a test sets.

#include <string>
#include <vector>

#include "host/framework_interfaces.h"
#include "platform/com/bstr.h"

class FakeApplication final : public IMOXApplication {
public:
    // The pointer is handed out without counting a reference, which matches the constant counts
    // below.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != IID_IMOXApplication) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IMOXApplication*>(this);
        return S_OK;
    }
    // Callers may release as often as they like: nothing is deleted, so the fake can be a member
    // or a static.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetVersionDisplay(LONG* wanted, LONG* reserved) override
    {
        *wanted = wanted_;
        *reserved = reserved_;
        return S_OK;
    }
    HRESULT ShowVersionText(IVSKString* text) override
    {
        // GetBSTR hands over a string that this method must free. A null BSTR is an empty string,
        // and it is recorded as one because std::wstring cannot be built from null.
        BSTR value = nullptr;
        text->GetBSTR(&value);
        shown.emplace_back(value != nullptr ? value : L"");
        SysFreeString(value);
        return S_OK;
    }
    HRESULT GetMainWindow(HWND* window) override
    {
        *window = main_window;
        return S_OK;
    }
    HRESULT ShowHelp(IVSKString*, IVSKString*) override { return S_OK; }
    HRESULT GetPrintService(IMOXPrintService** service) override
    {
        *service = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetLanguage(WORD* value) override
    {
        *value = language;
        return S_OK;
    }
    // The address of a member is handed out, so the settings must not be used after the fake is
    // gone.
    HRESULT GetOptions(IMOXOptions** value) override
    {
        *value = has_options ? &options : nullptr;
        return has_options ? S_OK : E_NOTIMPL;
    }
    HRESULT ShowMessageBox(HWND, IVSKString*, IVSKString*, ULONG, LONG*) override { return S_OK; }
    HRESULT AddMessageFilter(WTL::CMessageFilter*) override { return E_NOTIMPL; }
    HRESULT RemoveMessageFilter(WTL::CMessageFilter*) override { return E_NOTIMPL; }
    HRESULT AddIdleHandler(WTL::CIdleHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveIdleHandler(WTL::CIdleHandler*) override { return E_NOTIMPL; }

    // The host's settings: only whether the application is visible.
    struct Options final : IMOXOptions {
        HRESULT QueryInterface(REFIID, void** object) override
        {
            *object = this;
            return S_OK;
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT GetBoolOption(const wchar_t* path, VARIANT_BOOL* value) override
        {
            // Counted before the path is looked at, so unknown options count as well.
            ++asked;
            const bool known = std::wstring(path) == L"vsk\\application\\visible";
            *value = known && visible ? VARIANT_TRUE : VARIANT_FALSE;
            // An unknown path yields VARIANT_FALSE with S_FALSE, which still passes a SUCCEEDED
            // check.
            return known ? S_OK : S_FALSE;
        }
        bool visible = true;
        int asked = 0;
    } options;
    bool has_options = true;

    LONG wanted_ = 1;
    LONG reserved_ = 0;
    std::vector<std::wstring> shown;
    HWND main_window = nullptr;
    WORD language = 0x0409;
};
