/*
 * Checks the table of class objects and the class object that answers from a descriptor. Classes
 * go in under a GUID and come out by GUID, class id, name or alias until they are revoked. Most
 * tests use a registry of their own; the message id test compares with the process-wide instance.
 * The registry keeps a reference to objects that live on the stack here, so the order of
 * declaration and revocation matters.
 */
#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_registry.h"

#include <gtest/gtest.h>

namespace kymora::calc {
namespace {

constexpr GUID pva_guid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from the first GUID in a single digit, so a comparison that skips part of the GUID would
// be noticed.
constexpr GUID other_guid = {0x11111112, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

const CalcParamInfo pva_params[] = {{L"Tick Source", 0, 0, CalcKindSampleSource},
                                    {L"Events", 0, 0, CalcKindEventSource},
                                    {L"Height", 0, 10, CalcKindNumber}};
const wchar_t* const pva_aliases[] = {L"PvaDetector"};
// The creating function returns null, which is enough because these tests describe the class and
// never run it.
const CalcDescriptor pva_descriptor = {
    L"PvaCalc", L"A test class.", pva_guid, pva_params, 2, pva_aliases,
    CalcOutputEvents, CalcKindEventSource, [](ICalcEnumClass2*, ULONG) -> ICalcEnum* { return nullptr; }};

TEST(CalcRegistry, GivesEachGuidOneClassIdForTheProcess)
{
    CalcRegistry registry;
    const std::uint16_t first = registry.class_id(pva_guid);
    const std::uint16_t second = registry.class_id(other_guid);
    // A valid class id is never 0, and asking again for the same GUID must not hand out a new one.
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(registry.class_id(pva_guid), first);
}

TEST(CalcRegistry, FindsAClassByGuidIdNameOrAliasWithoutRegardToCase)
{
    // The registry holds a reference until it goes: the object must outlive it.
    CalcClassObject object(pva_descriptor);
    CalcRegistry registry;
    ASSERT_EQ(registry.register_class(pva_guid, static_cast<ICalcEnumClass2*>(&object)), S_OK);
    const ICalcEnumClass2* expected = &object;
    EXPECT_EQ(registry.find(pva_guid).Get(), expected);
    EXPECT_EQ(registry.find(registry.class_id(pva_guid)).Get(), expected);
    for (const wchar_t* name : {L"PvaCalc", L"PVACalc", L"pvacalc", L"PVADETECTOR"})
        EXPECT_EQ(registry.find(std::wstring_view(name)).Get(), expected) << name;
    // The name without its last letter finds nothing: the whole name has to match.
    EXPECT_FALSE(registry.find(std::wstring_view(L"PvaCal")));
    EXPECT_FALSE(registry.find(other_guid));
}

TEST(CalcRegistry, RefusesASecondClassUnderOneGuidAndForgetsARevokedOne)
{
    CalcRegistry registry;
    CalcClassObject object(pva_descriptor);
    IUnknown* unknown = static_cast<ICalcEnumClass2*>(&object);
    // A null object is refused before the GUID is taken, so the registration that follows still
    // succeeds.
    EXPECT_EQ(registry.register_class(pva_guid, nullptr), E_POINTER);
    ASSERT_EQ(registry.register_class(pva_guid, unknown), S_OK);
    // Refused even though it is the same object; the GUID has to be revoked first.
    EXPECT_EQ(registry.register_class(pva_guid, unknown), E_FAIL);
    // Here the registry is declared before the object and outlives it, so its reference must be
    // given up while the object still exists.
    EXPECT_EQ(registry.revoke_class(pva_guid), S_OK);
    // S_FALSE says that there was nothing left to revoke.
    EXPECT_EQ(registry.revoke_class(pva_guid), S_FALSE);
    EXPECT_FALSE(registry.find(std::wstring_view(L"PvaCalc")));
}

// The framework's class registry is this table: the module's other class objects go in too,
// and only calculations are found by name.
TEST(CalcRegistry, HoldsOtherClassObjectsButFindsOnlyCalculationsByName)
{
    // Answers to IUnknown alone, so the registry cannot get a calculation interface from it.
    struct Plain final : IUnknown {
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            *object = iid == IID_IUnknown ? this : nullptr;
            return *object ? S_OK : E_NOINTERFACE;
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
    } plain;
    CalcRegistry registry;
    ASSERT_EQ(registry.register_class(other_guid, &plain), S_OK);
    // The general lookup gives the object back, while the lookups meant for calculations and the
    // class list leave it out.
    EXPECT_EQ(registry.find_object(other_guid).Get(), &plain);
    EXPECT_FALSE(registry.find(other_guid));
    EXPECT_TRUE(registry.classes().empty());
    registry.revoke_class(other_guid);
}

TEST(CalcClassObject, AnswersItsDescriptorAndRefusesBadIndices)
{
    CalcClassObject object(pva_descriptor);
    ULONG id = 0;
    ASSERT_EQ(object.GetMessageId(&id), S_OK);
    // The upper 16 bits carry the class id and the lower 16 bits are 0.
    EXPECT_EQ(id >> 16, CalcRegistry::instance().class_id(pva_guid));
    EXPECT_EQ(id & 0xFFFF, 0u);

    ULONG params = 0, sources = 0, output = 0, extra = 0, source_type = 0;
    // Null may be passed for results the caller does not want.
    ASSERT_EQ(object.GetFuncInfoEx(0, nullptr, nullptr, &params, &sources, &output, &extra,
                                   &source_type),
              S_OK);
    EXPECT_EQ(params, 3u);
    EXPECT_EQ(sources, 2u);
    EXPECT_EQ(output, CalcOutputEvents);
    EXPECT_EQ(extra, 2u);

    double upper = 0, lower = 0;
    // The three parameters have indices 0 to 2, so 3 is the first bad one.
    EXPECT_EQ(object.GetParamInfo(3, &upper, &lower, nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(object.GetParamInfo(2, &upper, &lower, nullptr, nullptr), S_OK);
    // The upper limit comes first in the call, although the descriptor lists the lower one first.
    EXPECT_EQ(upper, 10.0);
    EXPECT_EQ(object.CheckSourceKind(0, CalcKindSampleSource), S_OK);
    // A source parameter of another kind is answered S_FALSE, not an error.
    EXPECT_EQ(object.CheckSourceKind(1, CalcKindSampleSource), S_FALSE);
    EXPECT_EQ(object.CheckSourceKind(2, CalcKindNumber | CalcKindEventSource), E_INVALIDARG);

    // A copy has another address, so this passes just when the GUIDs are compared by value.
    const GUID copy = CalcClassKindGuid;
    EXPECT_EQ(object.IsKind(&copy), S_OK);
    EXPECT_EQ(object.IsKind(nullptr), S_FALSE);
    // The variable goes in holding a string; the one freed below is what the call left in it.
    BSTR name = SysAllocString(L"old");
    ASSERT_EQ(object.GetNameBstr(&name), S_OK);
    EXPECT_STREQ(name, L"PvaCalc");
    SysFreeString(name);
}

}  // namespace
}  // namespace kymora::calc
