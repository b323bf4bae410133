/*
 * Defines the HRESULT codes and the helpers that test and build them. Failure codes have the top
 * bit set and are therefore negative, so SUCCEEDED and FAILED need just the sign.
 * HRESULT_FROM_WIN32 brings Win32 error numbers into the same range.
 */
#pragma once

#include "platform/win32/windows_types.h"

// HRESULT values are 32-bit signed; the codes are written as their unsigned bit patterns.
constexpr HRESULT hresult_from_bits(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

constexpr HRESULT S_OK = 0;
// Positive, so it passes SUCCEEDED; a caller that must tell it from S_OK has to compare the value,
// as with GetErrorInfo when there is no error object.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = hresult_from_bits(0x80004001);
constexpr HRESULT E_NOINTERFACE = hresult_from_bits(0x80004002);
constexpr HRESULT E_POINTER = hresult_from_bits(0x80004003);
constexpr HRESULT E_FAIL = hresult_from_bits(0x80004005);
constexpr HRESULT E_UNEXPECTED = hresult_from_bits(0x8000FFFF);
// The same value as HRESULT_FROM_WIN32(14): 0x80070000 with 14 (0xE) in the low bits.
constexpr HRESULT E_OUTOFMEMORY = hresult_from_bits(0x8007000E);
constexpr HRESULT E_INVALIDARG = hresult_from_bits(0x80070057);
constexpr HRESULT DISP_E_TYPEMISMATCH = hresult_from_bits(0x80020005);
constexpr HRESULT DISP_E_BADVARTYPE = hresult_from_bits(0x80020008);
constexpr HRESULT DISP_E_OVERFLOW = hresult_from_bits(0x8002000A);
constexpr HRESULT DISP_E_BADPARAMCOUNT = hresult_from_bits(0x8002000E);
constexpr HRESULT CLASS_E_NOAGGREGATION = hresult_from_bits(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hresult_from_bits(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = hresult_from_bits(0x80040154);
constexpr HRESULT CO_E_OBJNOTREG = hresult_from_bits(0x800401FB);
constexpr HRESULT STG_E_INVALIDFUNCTION = hresult_from_bits(0x80030001);
constexpr HRESULT STG_E_FILENOTFOUND = hresult_from_bits(0x80030002);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = hresult_from_bits(0x80030008);
constexpr HRESULT STG_E_INVALIDPOINTER = hresult_from_bits(0x80030009);
constexpr HRESULT STG_E_FILEALREADYEXISTS = hresult_from_bits(0x80030050);
// Ends in 0x57 like E_INVALIDARG but is a different value, so a comparison with one does not catch
// the other.
constexpr HRESULT STG_E_INVALIDPARAMETER = hresult_from_bits(0x80030057);
constexpr HRESULT STG_E_MEDIUMFULL = hresult_from_bits(0x80030070);
constexpr HRESULT STG_E_DOCFILECORRUPT = hresult_from_bits(0x80030109);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Zero stays S_OK, and a value whose top bit is set is taken as an HRESULT already and passes
// unchanged. Otherwise the low 16 bits are kept: 5 becomes 0x80070005, and converting that again
// changes nothing.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error)
{
    return static_cast<HRESULT>(error) <= 0
               ? static_cast<HRESULT>(error)
               : hresult_from_bits((error & 0xFFFF) | 0x80070000);
}
