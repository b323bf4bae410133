#pragma once

#include "foundation/mox_framework_loader.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

namespace kymora::framework::testing {

// The framework as a host has it: Mox.so loaded from beside the program and its class object
// registered with COM, for each suite. The services outlive the registration.
class Framework : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    // Revoked and freed while the platform's tables still exist, not at exit.
    static void TearDownTestSuite();

    static HMODULE library() { return holder->Module(); }

    // The service the framework's class object hands out for `iid`.
    template <class Interface>
    static Interface* service(REFIID iid)
    {
        void* object = nullptr;
        EXPECT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, iid, &object), S_OK);
        return static_cast<Interface*>(object);
    }

private:
    static inline VSK::MoxFrameworkHolder* holder = nullptr;
};

// Answers QueryInterface for one interface and counts its references.
template <class Interface>
class Counted : public Interface {
public:
    explicit Counted(const IID& iid) : iid_(iid) {}
    virtual ~Counted() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != iid_) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        const ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }

    ULONG references = 1;

private:
    const IID iid_;
};

}  // namespace kymora::framework::testing
