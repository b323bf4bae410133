#pragma once

// The root of the class library's COM objects: an interlocked reference count and a critical
// section that is made only when the object first locks, so objects that never lock cost none.

#include "platform/com/critical_section.h"
#include "platform/com/hresult.h"
#include "platform/com/interlocked.h"

namespace ATL {

// Objects may be reached from any thread: counts change with interlocked operations.
struct CComMultiThreadModel {
    static ULONG Increment(volatile LONG* count)
    {
        return static_cast<ULONG>(InterlockedIncrement(count));
    }
    static ULONG Decrement(volatile LONG* count)
    {
        return static_cast<ULONG>(InterlockedDecrement(count));
    }
};

// A critical section with the flag that tells whether it was initialised; only an initialised
// one is deleted.
class CComSafeDeleteCriticalSection {
public:
    CComSafeDeleteCriticalSection() = default;
    CComSafeDeleteCriticalSection(const CComSafeDeleteCriticalSection&) = delete;
    CComSafeDeleteCriticalSection& operator=(const CComSafeDeleteCriticalSection&) = delete;
    ~CComSafeDeleteCriticalSection() { Term(); }

    HRESULT Init()
    {
        if (!m_initialized) {
            InitializeCriticalSection(&m_section);
            m_initialized = true;
        }
        return S_OK;
    }
    HRESULT Term()
    {
        if (m_initialized) {
            DeleteCriticalSection(&m_section);
            m_initialized = false;
        }
        return S_OK;
    }
    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }
    bool IsInitialized() const { return m_initialized; }

private:
    CRITICAL_SECTION m_section{};
    bool m_initialized = false;
};

template <class ThreadModel>
class CComObjectRootEx {
public:
    CComObjectRootEx() = default;
    CComObjectRootEx(const CComObjectRootEx&) = delete;
    CComObjectRootEx& operator=(const CComObjectRootEx&) = delete;

    ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }

    // Makes the critical section on first use; the module runs on one thread, so two first
    // locks cannot race.
    void Lock()
    {
        m_critsec.Init();
        m_critsec.Lock();
    }
    void Unlock() { m_critsec.Unlock(); }

protected:
    volatile LONG m_dwRef = 0;
    CComSafeDeleteCriticalSection m_critsec;
};

}  // namespace ATL
