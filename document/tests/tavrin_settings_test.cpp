/*
 * Drives a module document through its settings interface alone, as a host would: values go in and
 * come out as text, addressed by model kind and setting id. A set value is pending at once, and
 * both the text and the record read afterwards show it; Commit then accepts the kind's pending
 * values together or refuses them with a status, and Revert drops them. The tests tell refusals
 * apart by code: E_INVALIDARG for a kind or id that does not exist, DISP_E_TYPEMISMATCH for text
 * that is no value of the type, and DISP_E_OVERFLOW for a value out of its range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/tavrin_document.h"
#include "host/tavrin_settings_interface.h"
#include "host/units_interfaces.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"

namespace {

using Tavrin::TavrinDocument;

// Copies the string and frees it, so the caller must not use the BSTR again. A null and an empty
// string both come back empty.
std::wstring Take(BSTR text)
{
    std::wstring taken = text != nullptr ? text : L"";
    SysFreeString(text);
    return taken;
}

// The bytes of a record as hexadecimal pairs, separated by spaces.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        if (!text.empty()) text += ' ';
        // The cast keeps a byte from 0x80 up from becoming a negative index where char is signed:
        // 0xff gives digits 15 and 15, "ff".
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

// A module document over a host document of three channels, and its settings interface.
class SettingsInterface : public testing::Test {
protected:
    SettingsInterface()
    {
        auto data = std::make_shared<kymora::Document>();
        data->add_channel(L"Pressure", L"mmHg");
        data->add_channel(L"Volume", L"uL");
        data->add_channel(L"ECG", L"mV");
        data->add_record(0, 0.001);
        data->append_samples(0, 0, std::vector<float>(10, 1.0f));
        host = kymora::hostobjects::HostDocument::create(data);
        document = ComPtr<TavrinDocument>(
            new TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
        // An EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(
            document->QueryInterface(IID_ITavrinSettings,
                                     reinterpret_cast<void**>(settings.ReleaseAndGetAddressOf())),
            S_OK);
    }

    std::wstring Text(LONG kind, LONG id)
    {
        // Stays null if the call fails; the failure is recorded with the setting's address and the
        // test goes on with an empty text.
        BSTR text = nullptr;
        EXPECT_EQ(settings->GetSettingText(kind, id, &text), S_OK) << kind << "." << id;
        return Take(text);
    }

    // The set's result, with the title and reason of a refusal.
    HRESULT Set(LONG kind, LONG id, const wchar_t* text, std::wstring* why = nullptr)
    {
        // The input string remains the caller's to free, while the title and reason come back
        // allocated and are freed by Take. When neither is given, the joined text is just ": ".
        BSTR value = SysAllocString(text);
        BSTR title = nullptr;
        BSTR reason = nullptr;
        const HRESULT result = settings->SetSettingText(kind, id, value, &title, &reason);
        SysFreeString(value);
        const std::wstring said = Take(title) + L": " + Take(reason);
        if (why != nullptr) *why = said;
        return result;
    }

    // The record's bytes as the interface writes them, pending values included. At most 256 bytes
    // are read, so a longer record would come back cut without a failure.
    std::string Record(LONG kind, LONG which)
    {
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(settings->GetRecord(kind, which, stream.Get()), S_OK);
        // GetRecord leaves the position behind what it wrote; without the rewind the read would
        // find nothing.
        stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        std::string bytes(256, '\0');
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        bytes.resize(read);
        return bytes;
    }

    // Members are destroyed in reverse order, so the settings interface goes first and the host
    // document, which the module document was built on, goes last.
    ComPtr<kymora::hostobjects::HostDocument> host;
    ComPtr<TavrinDocument> document;
    ComPtr<ITavrinSettings> settings;
};

TEST_F(SettingsInterface, ListsTheKindsAndEachKindsIds)
{
    LONG kinds[32] = {};
    LONG count = 0;
    ASSERT_EQ(settings->GetModelKinds(32, kinds, &count), S_OK);
    ASSERT_EQ(count, 19);
    // The kinds run from 1 without a gap, so 20 is the first number past them, which other tests
    // use as a kind that has no model.
    for (LONG i = 0; i < count; ++i) EXPECT_EQ(kinds[i], i + 1);
    // With no room and no array the call still succeeds, so a host can ask for the count alone.
    EXPECT_EQ(settings->GetModelKinds(0, nullptr, &count), S_OK);

    ULONGLONG low = 0, high = 0;
    ASSERT_EQ(settings->GetSettingIds(8, &low, &high), S_OK);
    // The ids come as a set of 128 bits in two halves: id n is bit n of the low half up to 63 and
    // bit n - 64 of the high half from there, so 74 is bit 10 of the high half.
    EXPECT_EQ(low, (1ull << 21) | (1ull << 22) | (1ull << 23) | (1ull << 24) | (1ull << 61));
    EXPECT_EQ(high, 1ull << (74 - 64));
    EXPECT_EQ(settings->GetSettingIds(20, &low, &high), E_INVALIDARG);

    LONG type = -1;
    EXPECT_EQ(settings->GetSettingType(38, &type), S_OK);
    EXPECT_EQ(type, 11);
    // Ids end at 94, so 95 is the first one refused.
    EXPECT_EQ(settings->GetSettingType(95, &type), E_INVALIDARG);
}

TEST_F(SettingsInterface, WritesTheDefaultsInTheirTypesForms)
{
    // One setting or more for each written form: "none" for an unset channel, "blank" for an empty
    // number, words for booleans and units, pairs and id sets as numbers separated by spaces, and
    // a matrix as rows x columns followed by its values.
    EXPECT_EQ(Text(1, 1), L"none");
    EXPECT_EQ(Text(1, 29), L"");
    EXPECT_EQ(Text(1, 30), L"20");
    EXPECT_EQ(Text(1, 34), L"true");
    EXPECT_EQ(Text(1, 58), L"-1");
    EXPECT_EQ(Text(1, 60), L"0 0");
    EXPECT_EQ(Text(2, 3), L"blank");
    EXPECT_EQ(Text(3, 13), L"mS");
    EXPECT_EQ(Text(5, 33), L"\u00B5L");
    EXPECT_EQ(Text(5, 38), L"0x0");
    EXPECT_EQ(Text(12, 55),
              L"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 "
              L"30 31");
    BSTR text = nullptr;
    EXPECT_EQ(settings->GetSettingText(1, 3, &text), E_INVALIDARG) << "kind 1 has no id 3";
    EXPECT_EQ(settings->GetSettingText(0, 1, &text), E_INVALIDARG);
}

TEST_F(SettingsInterface, TakesEveryTypeInTheFormItWrites)
{
    struct Case {
        LONG kind, id;
        const wchar_t* text;
        const wchar_t* written;
    };
    // The two texts differ where several spellings mean one value: "1" is written as true, an
    // empty number as blank, uS with the micro sign, and ids in ascending order, so {9 7} comes
    // back as {7 9}. A row of 6.40 is a value, four whole numbers and a braced id set, with rows
    // separated by semicolons.
    const Case cases[] = {
        {1, 0, L"3", L"3"},
        {1, 1, L"2", L"2"},
        {1, 76, L"none", L"none"},
        {1, 35, L"1", L"true"},
        {2, 3, L"0.25", L"0.25"},
        {2, 4, L"", L"blank"},
        {2, 5, L"abc", L"not-a-number"},
        {2, 6, L"-1e-300", L"-1e-300"},
        {3, 13, L"RVU", L"RVU"},
        {16, 87, L"uS", L"\u00B5S"},
        {1, 29, L"ECG 1", L"ECG 1"},
        {5, 37, L"1.5 2 blank", L"1.5 2 blank"},
        {6, 40, L"0.5 1 2 3 4 {9 7}; 1 0 0 0 0 {}", L"0.5 1 2 3 4 {7 9}; 1 0 0 0 0 {}"},
        {12, 55, L"5 0 3", L"0 3 5"},
        {1, 59, L"100 2", L"100 2"},
        {8, 61, L"9 4", L"4 9"},
        {5, 38, L"2x3 1 2 3 4 5 6", L"2x3 1 2 3 4 5 6"},
        {5, 38, L"0x5", L"0x5"},
    };
    for (const Case& c : cases) {
        // Nothing is committed between the cases, so the text read next is the pending value.
        EXPECT_EQ(Set(c.kind, c.id, c.text), S_OK) << c.kind << "." << c.id;
        EXPECT_EQ(Text(c.kind, c.id), c.written) << c.kind << "." << c.id;
    }
}

TEST_F(SettingsInterface, RefusesATextThatIsNoValueOfTheType)
{
    struct Case {
        LONG kind, id;
        const wchar_t* text;
    };
    // Each text breaks one rule of its type: 99999999999 is beyond a 32-bit integer, "2x3 1 2"
    // gives two of the six values its size calls for, "2 3 1" has no x in its size, and "1 2 {3}"
    // has one of the four whole numbers a row needs.
    const Case cases[] = {
        {1, 0, L"x"},           {1, 0, L"1.5"},
        {1, 0, L"99999999999"}, {1, 1, L"1 2"},
        {1, 34, L"yes"},        {1, 59, L"1"},
        {5, 38, L"2x3 1 2"},    {5, 38, L"2 3 1"},
        {6, 40, L"1 2 {3}"},    {6, 40, L"1 2 3 4 5 {x}"},
        {8, 61, L"4 x"},        {5, 37, L"1 two"},
    };
    for (const Case& c : cases) {
        // Taken afresh for each case, because the settings start from different defaults and a
        // refusal must leave the one at hand as it was.
        const std::wstring before = Text(c.kind, c.id);
        EXPECT_EQ(Set(c.kind, c.id, c.text), DISP_E_TYPEMISMATCH) << c.kind << "." << c.id;
        EXPECT_EQ(Text(c.kind, c.id), before);
    }
    // The address is judged apart from the text: "1" is a well-formed number, yet a wrong id or
    // kind gives E_INVALIDARG.
    EXPECT_EQ(Set(1, 3, L"1"), E_INVALIDARG) << "an id the kind lacks";
    EXPECT_EQ(Set(20, 1, L"1"), E_INVALIDARG) << "a kind without a model";
}

TEST_F(SettingsInterface, TakesThePeakHeightAndPeriodOnlyAsNumbersInTheirRanges)
{
    std::wstring why;
    EXPECT_EQ(Set(1, 30, L"0", &why), DISP_E_OVERFLOW);
    EXPECT_EQ(why, L"Out of Range: The minimum peak height must be between 1e-9 and 1000 mmHg.");
    // "nan" reads as a number and so fails on the range, while "abc" below is no number at all and
    // fails on the type.
    EXPECT_EQ(Set(1, 30, L"nan"), DISP_E_OVERFLOW) << "a NaN is in no range";
    EXPECT_EQ(Set(1, 30, L"abc", &why), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(why, L"Not A Number: The text entered is not a number.");
    // The setting is in seconds, so 20000 is above the limit of 10000 s.
    EXPECT_EQ(Set(1, 31, L"20000", &why), DISP_E_OVERFLOW);
    EXPECT_EQ(why, L"Out of Range: The minimum period must be between 0 ms and 10000 s.");
    EXPECT_EQ(Set(1, 31, L"-1"), DISP_E_OVERFLOW);
    // An empty text is no blank here, unlike the pressure values of kind 2, where it is stored as
    // one.
    EXPECT_EQ(Set(1, 31, L""), DISP_E_TYPEMISMATCH);
    // None of the refused values has replaced the defaults.
    EXPECT_EQ(Text(1, 30), L"20");
    EXPECT_EQ(Text(1, 31), L"0");
    // The upper end of the range belongs to it.
    EXPECT_EQ(Set(1, 30, L"1000"), S_OK);
    EXPECT_EQ(Set(1, 31, L"0.25"), S_OK);
    EXPECT_EQ(Text(1, 31), L"0.25");
}

// The ECG event source is one line of text: a line feed or carriage return, anywhere, is
// refused with why and leaves the stored text; any other text is taken as it is.
TEST_F(SettingsInterface, TakesTheEcgSourceOnlyAsOneLine)
{
    const std::wstring before = Text(1, 29);
    // A break at the end, at the start and in the middle, so that trimming the ends would not be
    // enough to pass.
    for (const wchar_t* text : {L"CMPeakDet(ch3, 0.5, 0)\n", L"\rch3", L"ch3\r\nch4"}) {
        std::wstring why;
        EXPECT_EQ(Set(1, 29, text, &why), DISP_E_OVERFLOW);
        EXPECT_EQ(why, L"Out of Range: The text must be one line, without a line feed, a carriage return or a NUL "
                       L"character.");
        EXPECT_EQ(Text(1, 29), before);
    }
    // The trailing tab and space must survive: the text is stored as typed, not trimmed.
    EXPECT_EQ(Set(1, 29, L"CMPeakDet(ch3, 0.5, 0)\t "), S_OK);
    EXPECT_EQ(Text(1, 29), L"CMPeakDet(ch3, 0.5, 0)\t ");
}

// The Hemodynamics Table's parameters (12.55) are taken as its record holds them: numbers 1 to
// 31, one byte each, and 0, the loop's number, which the record never stores and a loaded set
// always holds: a set typed without 0 is taken with it, as its load gives it back. Any other
// number is refused naming the range and leaves the stored set; what is taken is what the
// record keeps.
TEST_F(SettingsInterface, TakesTheTableParametersOnlyAsTheRecordHoldsThem)
{
    const std::wstring before = Text(12, 55);
    // Numbers on both sides of 0 to 31, with and without 0 beside them. One bad number refuses the
    // whole set: "0 31 32" does not take the 31.
    for (const wchar_t* text : {L"0 99", L"0 -1", L"-2", L"0 32", L"0 31 32", L"-1 5", L"5 32"}) {
        std::wstring why;
        EXPECT_EQ(Set(12, 55, text, &why), DISP_E_OVERFLOW) << text;
        EXPECT_EQ(why, L"Out of Range: The parameters must be numbers from 0 to 31, 0 (the loop's number) among them.");
        EXPECT_EQ(Text(12, 55), before);
    }
    const struct {
        const wchar_t* typed;
        const wchar_t* held;
        std::vector<int> stored;
    } taken[] = {
        {L"31 0 1 5", L"0 1 5 31", {1, 5, 31}},
        {L"31 1 5", L"0 1 5 31", {1, 5, 31}},
        {L"5", L"0 5", {5}},
        {L"", L"0", {}},
    };
    // The cases cover 0 typed, 0 left out, a single parameter and an empty text, which still holds
    // 0.
    for (const auto& [typed, held, stored] : taken) {
        ASSERT_EQ(Set(12, 55, typed), S_OK) << typed;
        EXPECT_EQ(Text(12, 55), held) << typed;
        // The two flags, then parameters 1 to 31.
        std::string shown = "01 00";
        // Starts at 1 because 0 has no byte in the record. For the typed "5" the two flags are
        // followed by four 00, one 01 and twenty-six 00, 33 bytes in all.
        for (int parameter = 1; parameter <= 31; ++parameter)
            shown += std::ranges::find(stored, parameter) != stored.end() ? " 01" : " 00";
        // Read without a commit, so the record is compared with the pending set.
        EXPECT_EQ(Hex(Record(12, PrimaryRecord)), shown) << typed;
    }
}

// The change signal of the dual-channel calibrations (17.94, 18.94) relays a change and rests at
// 94; no record holds it, so a typed value but its rest is refused.
TEST_F(SettingsInterface, TakesTheChangeSignalOnlyAtItsRest)
{
    for (const LONG kind : {17, 18}) {
        std::wstring why;
        // 8 is a well-formed number, so the refusal is one of range and not of type.
        EXPECT_EQ(Set(kind, 94, L"8", &why), DISP_E_OVERFLOW) << kind;
        EXPECT_EQ(why, L"Out of Range: The change signal is not a setting one stores: it names the setting that "
                       L"changed to the dual-channel panes while they are told, and rests at 94.");
        EXPECT_EQ(Set(kind, 94, L"94"), S_OK) << kind;
        EXPECT_EQ(Text(kind, 94), L"94");
    }
}

// The known-volume record keeps the four volumes of its mode: another volume, but a blank (what
// the record reads back for it), is one a save would drop, as the mode held now decides.
TEST_F(SettingsInterface, SaysWhetherTheRecordsKeepTheValueASettingHolds)
{
    // Asks whether a save would keep the value now held. S_OK means yes and S_FALSE no, with the
    // reason; both are success codes, so the result has to be compared and not merely tested for
    // success.
    const auto kept = [&](LONG kind, LONG id, std::wstring* why = nullptr) {
        BSTR title = nullptr;
        BSTR reason = nullptr;
        const HRESULT answer = settings->IsSettingKept(kind, id, &title, &reason);
        const std::wstring said = Take(title) + L": " + Take(reason);
        if (why != nullptr) *why = said;
        return answer;
    };
    // The set itself succeeds although mode 0 does not keep this volume; only IsSettingKept tells
    // that a save would lose it.
    ASSERT_EQ(Set(14, 67, L"12"), S_OK);
    std::wstring why;
    EXPECT_EQ(kept(14, 67, &why), S_FALSE);
    EXPECT_EQ(why, L"Out of Range: The volume belongs to another known-volume mode than the one set, 0 (ESV and "
                   L"EDV): modes 1 (ESV and SV) and 2 (EDV and SV) keep it.");
    EXPECT_EQ(kept(14, 70), S_OK) << "blank";
    EXPECT_EQ(kept(14, 65), S_OK);
    // Changing the mode alone turns the answer for 67 around; its value is still 12. The mode is
    // not committed, so the answer follows the pending one.
    ASSERT_EQ(Set(14, 63, L"1"), S_OK);
    EXPECT_EQ(kept(14, 67), S_OK);
    // The same in the other direction: 66 is dropped in mode 1 and kept once the mode is 2.
    ASSERT_EQ(Set(14, 66, L"3"), S_OK);
    EXPECT_EQ(kept(14, 66, &why), S_FALSE);
    EXPECT_EQ(why, L"Out of Range: The volume belongs to another known-volume mode than the one set, 1 (ESV and "
                   L"SV): modes 0 (ESV and EDV) and 2 (EDV and SV) keep it.");
    ASSERT_EQ(Set(14, 63, L"2"), S_OK);
    EXPECT_EQ(kept(14, 66), S_OK);
    EXPECT_EQ(kept(14, 63), S_OK);
    EXPECT_EQ(kept(17, 94), S_OK);
    // An id that exists but not in kind 14, ids on either side of the range, and a kind without a
    // model.
    for (const auto& [kind, id] : {std::pair<LONG, LONG>{14, 1}, {14, 95}, {14, -1}, {20, 1}})
        EXPECT_EQ(kept(kind, id), E_INVALIDARG) << kind << "." << id;
}

TEST_F(SettingsInterface, CommitsOrSaysWhyNot)
{
    EXPECT_EQ(settings->Commit(1), S_FALSE) << "nothing pending";
    ASSERT_EQ(Set(1, 1, L"2"), S_OK);
    EXPECT_EQ(settings->Commit(1), S_OK);
    // Each channel is valid by itself, so the set passes; that the two are the same shows only
    // when the commit looks at them together.
    ASSERT_EQ(Set(1, 2, L"2"), S_OK);
    EXPECT_EQ(settings->Commit(1), E_FAIL);
    LONG code = 0;
    BSTR title = nullptr;
    BSTR text = nullptr;
    ASSERT_EQ(settings->GetStatus(1, &code, &title, &text), S_OK);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Take(title), L"Invalid Channel Selection");
    EXPECT_EQ(Take(text),
              L"The pressure and volume source channels are the same. You must select different "
              L"source channels before continuing.");
    // Goes back to the last commit that succeeded: channel 2 stays in 1.1 because it was committed
    // before the clash, while 1.2 returns to none.
    EXPECT_EQ(settings->Revert(1), S_OK);
    EXPECT_EQ(Text(1, 2), L"none");
    EXPECT_EQ(Text(1, 1), L"2");
    EXPECT_EQ(settings->Commit(1), S_FALSE);
}

TEST_F(SettingsInterface, WritesBothRecordsAsTheDocumentStoresThem)
{
    // The set-up's defaults, field by field.
    const std::string emptyText = "01 00 00 80 01 00 00 00 ff ff ff ff 00 00";
    // This run of bytes occurs twice in the expected record, so it is spelled out once.
    EXPECT_EQ(Hex(Record(1, PrimaryRecord)),
              "01 00 00 00 80 00 00 00 80 00 00 00 00 00 00 00 00 00 00 00 00 " + emptyText +
                  " 00 00 00 00 00 00 34 40 00 00 00 00 00 00 00 00 08 00 00 00 00 01 00"
                  " 00 00 00 00 00 00 00 00 " +
                  emptyText + " 00 00 00 00 00 00 00 80 00 00 00 80 07 00 00 00");
    EXPECT_EQ(Hex(Record(1, SecondaryRecord)),
              "ff ff ff ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(Record(13, PrimaryRecord)), "00 00 00 00");
    // A kind may have no secondary record; asking for it succeeds and writes nothing.
    EXPECT_EQ(Record(13, SecondaryRecord), "");
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf());
    // The record selector is checked as well as the stream: an unknown one is an invalid argument,
    // a null stream a null pointer.
    EXPECT_EQ(settings->GetRecord(1, 2, stream.Get()), E_INVALIDARG);
    EXPECT_EQ(settings->GetRecord(1, PrimaryRecord, nullptr), E_POINTER);
}

TEST_F(SettingsInterface, ReachesTheDocumentsCalibrators)
{
    ComPtr<IUnknown> units;
    EXPECT_EQ(settings->IsCalibrated(PressureCalibratorIndex), S_FALSE);
    EXPECT_EQ(settings->Calibrate(PressureCalibratorIndex, 0, units.ReleaseAndGetAddressOf()),
              E_FAIL)
        << "not applied, and no uncalibrated units to give back";
    // A failed call must leave no object behind in the output.
    EXPECT_FALSE(units);

    // Committed first, so that the workflow is off before the calibrations are entered.
    ASSERT_EQ(Set(1, 34, L"false"), S_OK);
    ASSERT_EQ(settings->Commit(1), S_OK);
    for (const auto& [id, value] :
         {std::pair{3, L"0.5"}, {4, L"0"}, {5, L"10.5"}, {6, L"100"}, {7, L"true"}})
        ASSERT_EQ(Set(2, id, value), S_OK) << id;
    // Only the commit of kind 2 stands between the failing Calibrate above and the one that
    // succeeds, apart from the workflow; the volume calibrator still answers S_FALSE, since each
    // is judged by its own settings.
    ASSERT_EQ(settings->Commit(2), S_OK);
    EXPECT_EQ(settings->IsCalibrated(PressureCalibratorIndex), S_OK);
    EXPECT_EQ(settings->IsCalibrated(VolumeCalibratorIndex), S_FALSE);
    ASSERT_EQ(settings->Calibrate(PressureCalibratorIndex, 0, units.ReleaseAndGetAddressOf()),
              S_OK);
    // Only the presence of the interface matters, so a plain pointer is enough, but the successful
    // query added a reference that must be released.
    void* host = nullptr;
    ASSERT_EQ(units->QueryInterface(IID_IHostUnits, &host), S_OK);
    static_cast<IUnknown*>(host)->Release();

    BSTR text = nullptr;
    // Before the calibration is applied the expression is the bare channel. With 5.15 as factor 2
    // and 5.16 as offset 1, a sample of 10 becomes 2 * 10 + 1 = 21.
    ASSERT_EQ(settings->BuildExpression(1, &text), S_OK);
    EXPECT_EQ(Take(text), L"ch2");
    for (const auto& [id, value] : {std::pair{15, L"2"}, {16, L"1"}, {17, L"true"}})
        ASSERT_EQ(Set(5, id, value), S_OK) << id;
    ASSERT_EQ(settings->Commit(5), S_OK);
    ASSERT_EQ(settings->BuildExpression(1, &text), S_OK);
    EXPECT_EQ(Take(text), L"(2 * ch(2, \"base\") + 1)");

    // Indices on either side of the calibrators are refused as arguments, a null output as a
    // pointer.
    EXPECT_EQ(settings->Calibrate(4, 0, units.ReleaseAndGetAddressOf()), E_INVALIDARG);
    EXPECT_EQ(settings->IsCalibrated(-1), E_INVALIDARG);
    EXPECT_EQ(settings->Calibrate(PressureCalibratorIndex, 0, nullptr), E_POINTER);
}

// A host may ask with any number: a setting id or model kind outside those there are is an
// invalid argument, never an exception out of the interface.
TEST_F(SettingsInterface, AnswersAnIdOutsideThoseThereAreAsAnInvalidArgument)
{
    // The nearest numbers outside 0 to 94 on each side, and one far beyond.
    for (const LONG id : {-1, 95, 1000}) {
        SCOPED_TRACE(id);
        LONG type = 0;
        EXPECT_EQ(settings->GetSettingType(id, &type), E_INVALIDARG);
        BSTR text = nullptr;
        EXPECT_EQ(settings->GetSettingText(1, id, &text), E_INVALIDARG);
        // A refused call hands out no string, so there is nothing for the caller to free.
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(Set(1, id, L"1"), E_INVALIDARG);
        BSTR title = nullptr;
        BSTR reason = nullptr;
        EXPECT_EQ(settings->IsSettingKept(1, id, &title, &reason), E_INVALIDARG);

        // The same number now serves as the kind, beside an id that is valid for kind 1, so that
        // only the kind can be the cause of the refusal.
        const LONG kind = id;
        ULONGLONG low = 0, high = 0;
        EXPECT_EQ(settings->GetSettingIds(kind, &low, &high), E_INVALIDARG);
        EXPECT_EQ(settings->GetSettingText(kind, 1, &text), E_INVALIDARG);
        EXPECT_EQ(Set(kind, 1, L"1"), E_INVALIDARG);
        EXPECT_EQ(settings->Commit(kind), E_INVALIDARG);
        EXPECT_EQ(settings->Revert(kind), E_INVALIDARG);
        LONG code = 0;
        EXPECT_EQ(settings->GetStatus(kind, &code, &title, &text), E_INVALIDARG);
        ComPtr<IStream> stream;
        // A real stream is passed, so the refusal cannot come from a missing one.
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(settings->GetRecord(kind, PrimaryRecord, stream.Get()), E_INVALIDARG);
        EXPECT_EQ(settings->IsSettingKept(kind, 1, &title, &reason), E_INVALIDARG);
        EXPECT_EQ(settings->OnModelKindChanged(kind), S_OK) << "nothing to do for a kind without a reaction";
    }
}

TEST_F(SettingsInterface, KeepsTheDocumentAliveAndAnswersItsOtherInterfaces)
{
    ComPtr<IUnknown> observer;
    EXPECT_EQ(settings->QueryInterface(IID_IObserver,
                                       reinterpret_cast<void**>(observer.ReleaseAndGetAddressOf())),
              S_OK);
    // With these two released, the settings pointer is the test's last hold on the module
    // document; reading the default peak height through it shows that the document still lives.
    observer = nullptr;
    document = nullptr;
    EXPECT_EQ(Text(1, 30), L"20");
}

}  // namespace
