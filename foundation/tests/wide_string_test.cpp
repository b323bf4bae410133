#include <gtest/gtest.h>
#include "foundation/wide_string.h"
TEST(WideString, Builds) { VSK::String s(L"x"); EXPECT_EQ(s.Length(), 1u); }
