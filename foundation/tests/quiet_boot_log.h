#pragma once

#include <gtest/gtest.h>

#include "foundation/boot_log.h"

// A fixture that keeps the boot log quiet while its tests make exceptions.
class QuietBootLog : public testing::Test {
protected:
    void SetUp() override { m_previous = VSK::SetBootLogSink([](std::string_view) {}); }
    void TearDown() override { VSK::SetBootLogSink(m_previous); }

private:
    VSK::BootLogSink m_previous;
};
