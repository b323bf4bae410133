/*
 * Keeps the self-tests handed to the host and enters each non-null arrival in the registration
 * journal, whether kept or refused. AddTest decides the answer, stores the test, and gives the
 * journal a callback to drop() that takes the test out again. The mutex guards only the list and
 * is not held while the journal is called.
 */
#include "kymora/hostobjects/unit_test_registry.h"

#include "kymora/hostobjects/registration_journal.h"

#include <algorithm>

namespace kymora::hostobjects {

HRESULT UnitTestRegistry::AddTest(IUnknown* test)
{
    if (test == nullptr) return E_POINTER;
    // Held while it arrives, so that a test handed over without a reference and not kept is
    // destroyed here.
    const ComPtr<IUnknown> held(test);
    ComPtr<IUnitTest> unitTest;
    if (FAILED(test->QueryInterface(IID_IUnitTest,
                                    reinterpret_cast<void**>(unitTest.ReleaseAndGetAddressOf()))))
        unitTest = nullptr;
    RegistrationJournal& journal = registration_journal();
    RegistrationEntry entry;
    entry.receiver = Receiver::unit_test_registry;
    entry.kind = RegistrationKind::self_test;
    // A refusing host comes first: a test without IUnitTest then gets E_FAIL, not E_NOINTERFACE.
    entry.answer = journal.refusing() ? E_FAIL : !unitTest ? E_NOINTERFACE : S_OK;
    entry.id = static_cast<ULONG>(journal.arrivals(Receiver::unit_test_registry) + 1);
    if (entry.answer == S_OK) {
        std::lock_guard lock(mutex_);
        tests_.push_back(unitTest);
    }
    // Copied out because `entry` is moved into the journal before the answer is returned.
    const HRESULT answer = entry.answer;
    if (answer != S_OK) {
        journal.append(std::move(entry));
        return answer;
    }
    // The callback holds a bare pointer and no reference of its own; the list keeps the test alive
    // until drop() removes it.
    IUnitTest* const kept = unitTest.Get();
    journal.append(std::move(entry), [this, kept] { drop(kept); });
    return S_OK;
}

std::vector<ComPtr<IUnitTest>> UnitTestRegistry::tests() const
{
    std::lock_guard lock(mutex_);
    return tests_;
}

void UnitTestRegistry::drop(IUnitTest* test)
{
    // Declared before the lock, so it is destroyed after it: the test's last Release may run its
    // destructor, which must not happen under the mutex. A test added twice has two entries, and
    // one call removes one of them.
    ComPtr<IUnitTest> dropped;
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(tests_.begin(), tests_.end(),
                     [test](const ComPtr<IUnitTest>& kept) { return kept.Get() == test; });
    if (found == tests_.end()) return;
    dropped = std::move(*found);
    tests_.erase(found);
}

UnitTestRegistry& unit_test_registry()
{
    static UnitTestRegistry* const registry = new UnitTestRegistry;
    return *registry;
}

}  // namespace kymora::hostobjects
