#pragma once

#include "foundation/mox_framework_loader.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/registration_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace kymora::hostobjects::testing {

// The host as `kymora` sets it up before it loads a module: the framework library registered
// with COM, and the application object and unit-test registry registered.
class HostProcess : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    // Revoked and freed while the platform's tables still exist, not at exit.
    static void TearDownTestSuite();

    // The module built beside the test program.
    static std::filesystem::path module_path();

private:
    static inline VSK::MoxFrameworkHolder* framework = nullptr;
    static inline std::unique_ptr<HostObjectsRegistration> host_objects;
};

// Sets the journal refusing for its lifetime.
class RefusingHost {
public:
    RefusingHost() { registration_journal().set_refusing(true); }
    ~RefusingHost() { registration_journal().set_refusing(false); }
    RefusingHost(const RefusingHost&) = delete;
    RefusingHost& operator=(const RefusingHost&) = delete;
};

}  // namespace kymora::hostobjects::testing
