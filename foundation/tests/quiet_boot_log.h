#pragma once

#include <gtest/gtest.h>

#include "foundation/boot_log.h"

// A fixture that keeps the boot log quiet while its tests make exceptions.
class QuietBootLog : public testing::Test {
private:
    VSK::BootLogSilenced m_quiet;
};
