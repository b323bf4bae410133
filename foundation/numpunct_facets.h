#pragma once

#include <locale>
#include <string>

// Numeric punctuation of a named locale that never groups digits.
template <class CharT>
class NoThousandsSep : public std::numpunct_byname<CharT> {
public:
    explicit NoThousandsSep(const char* name, std::size_t refs = 0)
        : std::numpunct_byname<CharT>(name, refs)
    {
    }

protected:
    std::string do_grouping() const override { return {}; }
};

// The same with the user's own decimal point and thousands separator, whatever the named
// locale has.
template <class CharT>
class CRTBug_UserRadix_NoThousandsSep : public NoThousandsSep<CharT> {
public:
    CRTBug_UserRadix_NoThousandsSep(const char* name, CharT decimalPoint, CharT thousandsSep,
                                    std::size_t refs = 0)
        : NoThousandsSep<CharT>(name, refs), m_decimalPoint(decimalPoint),
          m_thousandsSep(thousandsSep)
    {
    }

protected:
    CharT do_decimal_point() const override { return m_decimalPoint; }
    CharT do_thousands_sep() const override { return m_thousandsSep; }

private:
    CharT m_decimalPoint;
    CharT m_thousandsSep;
};
