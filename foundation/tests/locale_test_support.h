#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

#include "platform/win32/locale_info.h"
#include "platform/win32/message_box.h"

// Restores what a LocaleInfo changes: the global locale, the C runtime's numbers, the user's
// regional settings and the message boxes shown. The environment names the C locale meanwhile,
// so that the C runtime's user numbers are those of "C" wherever the tests run.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_numeric = std::setlocale(LC_NUMERIC, nullptr);
        const char* all = std::getenv("LC_ALL");
        m_hadAll = all != nullptr;
        m_all = all ? all : "";
        setenv("LC_ALL", "C", 1);
        standin::clear_message_boxes();
    }
    void TearDown() override
    {
        std::locale::global(m_global);
        std::setlocale(LC_NUMERIC, m_numeric.c_str());
        if (m_hadAll)
            setenv("LC_ALL", m_all.c_str(), 1);
        else
            unsetenv("LC_ALL");
        standin::reset_user_locale();
        standin::clear_message_boxes();
    }

    static void UseDecimalComma()
    {
        standin::set_user_locale_value(LOCALE_SDECIMAL, L",");
        standin::set_user_locale_value(LOCALE_STHOUSAND, L".");
        standin::set_user_locale_value(LOCALE_SLIST, L";");
        standin::set_user_locale_value(LOCALE_SDATE, L".");
        standin::set_user_locale_value(LOCALE_IDATE, L"1");
        standin::set_user_locale_value(LOCALE_ITIME, L"1");
    }

private:
    std::locale m_global;
    std::string m_numeric;
    bool m_hadAll = false;
    std::string m_all;
};
