/*
 * Wraps a real memory stream so that tests can make single operations fail, shorten writes or
 * report another access mode. Calls that are not set to fail go to the inner stream, so the bytes
 * written can be checked through Inner().
 */
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

// A memory stream whose access mode, failures and write calls a test controls and reads.
class FakeStream final : public IStream {
public:
    // TRUE ties the memory to the inner stream, which frees it on its last release.
    FakeStream() { CreateStreamOnHGlobal(nullptr, TRUE, m_inner.ReleaseAndGetAddressOf()); }

    DWORD mode = STGM_READWRITE;
    bool failStat = false;
    bool failSeek = false;
    bool failWrite = false;
    // Writes accept at most this many bytes (and report success).
    ULONG writeLimit = 0xFFFFFFFF;
    int writes = 0;
    // Starts at 1 for the test's own reference. Release does not delete the object, so a test can
    // compare the count afterwards.
    ULONG references = 1;

    IStream* Inner() const { return m_inner.Get(); }

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        return m_inner->Read(buffer, count, read);
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override
    {
        // Failed writes are counted too.
        ++writes;
        if (failWrite) return STG_E_MEDIUMFULL;
        // A shortened write still succeeds, so the caller learns of it just from the count in
        // written.
        return m_inner->Write(buffer, count < writeLimit ? count : writeLimit, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return failSeek ? STG_E_INVALIDFUNCTION : m_inner->Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override { return m_inner->SetSize(size); }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (failStat) return STG_E_INVALIDFUNCTION;
        const HRESULT hr = m_inner->Stat(stat, flags);
        // The inner Stat fills the whole structure, so the mode must be set after it.
        stat->grfMode = mode;
        return hr;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    ComPtr<IStream> m_inner;
};
