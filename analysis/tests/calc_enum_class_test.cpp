/*
 * Four class objects are checked through their interfaces: three built on the event detectors' and
 * analyzer's descriptors, one on the sine fit's, each creating the probe calculation. The objects
 * live at namespace scope and are shared by the tests, so a test that changes a descriptor must
 * put it back. Tests get the parameter interface with PartOf and turn returned strings into
 * comparable text with Take. The last two tests follow the created objects themselves, using the
 * probe's count of live instances to see when a release destroys one.
 */
#include "analysis/calc_descriptors.h"
#include "analysis/calc_enum_class.h"
#include "analysis/tests/probe_enum.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_registry.h"
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

using analysis_test::ProbeEnum;

// Copies the text before giving up the reference the getter handed over, so the pointer must not
// be used again afterwards.
std::wstring Take(IVSKString* text)
{
    std::wstring value = kymora::calc::string_text(text);
    if (text != nullptr)
        text->Release();
    return value;
}

// Outside the module's registration list, as the test calculation is.
CalcEnums::CalcEnumNumericParamsClass<ProbeEnum> analyzerClass(Tavrin::TavrinAnalyzerDescriptor);
// The Ex variants also answer a query for ICalcNumericParamsFuncClassEx, which the plain ones
// refuse; the function info test checks both.
CalcEnums::CalcEnumNumericParamsClassEx<ProbeEnum> ecgClass(Tavrin::PVEcgEdpDetDescriptor);
CalcEnums::CalcEnumNumericParamsClassEx<ProbeEnum> edpClass(Tavrin::PVEdpDetDescriptor);
CalcEnums::CalcEnumNumericParamsClass<ProbeEnum> sineFitClass(Tavrin::PSineFitDescriptor);

// The cast goes through void*, so `iid` must be the identifier of exactly `Part`. The reference
// gained is not released: the class objects are static and their count stays at 1.
template <class Part>
Part* PartOf(ICalcEnumClass2& object, const IID& iid)
{
    void* part = nullptr;
    EXPECT_EQ(object.QueryInterface(iid, &part), S_OK);
    return static_cast<Part*>(part);
}

TEST(CalcEnumClassTest, ParameterInfoComesFromTheDescriptorAndAnIndexPastTheLastWritesNothing)
{
    auto* params = PartOf<ICalcNumericParamsFuncClass>(analyzerClass, IID_ICalcNumericParamsFuncClass);
    // None of the sevens is an expected answer, so any write by the refused call would show.
    double upper = 7, lower = 7;
    ULONG kind = 7;
    IVSKString* name = nullptr;
    EXPECT_EQ(params->GetParamInfo(11, &upper, &lower, &kind, &name), E_INVALIDARG);
    EXPECT_EQ(upper, 7);
    EXPECT_EQ(lower, 7);
    EXPECT_EQ(kind, 7u);
    EXPECT_EQ(name, nullptr);

    // With 11 parameters, index 10 is the last valid one and 11, refused above, the first beyond
    // it.
    ASSERT_EQ(params->GetParamInfo(10, &upper, &lower, &kind, &name), S_OK);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(Take(name), L"Ejection Fraction Method");

    // The kind and name outs may be null; the limits are still written.
    ASSERT_EQ(params->GetParamInfo(6, &upper, &lower, nullptr, nullptr), S_OK);
    EXPECT_EQ(upper, DBL_MAX);
    EXPECT_EQ(lower, -1);

    auto* edp = PartOf<ICalcNumericParamsFuncClass>(edpClass, IID_ICalcNumericParamsFuncClass);
    ASSERT_EQ(edp->GetParamInfo(2, &upper, &lower, nullptr, &name), S_OK);
    // A lower limit of DBL_EPSILON instead of 0 keeps zero itself out of the range.
    EXPECT_EQ(lower, DBL_EPSILON);
    EXPECT_EQ(Take(name), L"Minimum Peak Height");
}

TEST(CalcEnumClassTest, SourceKindsAreCheckedOnlyForTheSources)
{
    struct Case {
        ICalcEnumClass2* object;
        ULONG source;
        ULONG mask;
        HRESULT expected;
    };
    // S_FALSE means the source exists but does not take that kind; E_INVALIDARG means the index is
    // past the last source. The refused indices are tried with all mask bits set, so the mask
    // cannot be the reason for the refusal.
    const Case cases[] = {
        {&analyzerClass, 1, 0x80000000, S_OK},    {&analyzerClass, 2, 0x80000000, S_FALSE},
        {&analyzerClass, 2, 0x40000000, S_OK},    {&analyzerClass, 3, 0xFFFFFFFF, E_INVALIDARG},
        {&ecgClass, 0, 0x40000000, S_OK},         {&ecgClass, 1, 0xFFFFFFFF, E_INVALIDARG},
        {&sineFitClass, 0, 0x80000000, S_OK},     {&sineFitClass, 2, 0xFFFFFFFF, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        auto* params = PartOf<ICalcNumericParamsFuncClass>(*c.object, IID_ICalcNumericParamsFuncClass);
        EXPECT_EQ(params->CheckSourceKind(c.source, c.mask), c.expected) << c.source;
    }
}

TEST(CalcEnumClassTest, AliasesAreReadByCountAndAnIndexAtTheCountIsRefused)
{
    struct Case {
        ICalcEnumClass2* object;
        ULONG count;
        const wchar_t* first;
    };
    const Case cases[] = {{&analyzerClass, 0, nullptr},
                          {&ecgClass, 1, L"PVEcgEdpDetector"},
                          {&edpClass, 1, L"PVEdpDetector"},
                          {&sineFitClass, 1, L"PSinFit"}};
    for (const Case& c : cases) {
        auto* params = PartOf<ICalcNumericParamsFuncClass>(*c.object, IID_ICalcNumericParamsFuncClass);
        // Starts at 99 so that the analyzer's count of 0 must really have been written.
        ULONG count = 99;
        ASSERT_EQ(params->GetAliasCount(&count), S_OK);
        EXPECT_EQ(count, c.count);
        IVSKString* alias = nullptr;
        // The analyzer has no alias, so for it the first index tried is 0, and that one is already
        // refused.
        if (c.first != nullptr) {
            ASSERT_EQ(params->GetAlias(0, &alias), S_OK);
            EXPECT_EQ(Take(alias), c.first);
        }
        // Mended: "PSineFit" has no sentinel to read past; the out stays as it was.
        IVSKString* untouched = reinterpret_cast<IVSKString*>(0x10);
        // The made-up address is compared but not dereferenced. Being neither null nor a real
        // string, it shows both a stored alias and a cleared out.
        EXPECT_EQ(params->GetAlias(c.count, &untouched), E_INVALIDARG);
        EXPECT_EQ(untouched, reinterpret_cast<IVSKString*>(0x10));
    }
}

TEST(CalcEnumClassTest, FunctionInfoAnswersTheCalculationsConstants)
{
    struct Case {
        ICalcEnumClass2* object;
        const wchar_t* name;
        ULONG parameters, sources, first, extra, second;
        bool ex;
    };
    const Case cases[] = {
        {&analyzerClass, L"TavrinAnalyzer", 11, 3, 0xA0000000, 0, 0x40000000, false},
        {&ecgClass, L"PVEcgEdpDet", 5, 1, 0xA0000000, 1, 0x40000000, true},
        {&edpClass, L"PVEdpDet", 7, 2, 0xA0000000, 2, 0x40000000, true},
        {&sineFitClass, L"PSineFit", 3, 2, 0, 0, 0x80000000, false},
    };
    for (const Case& c : cases) {
        auto* params = PartOf<ICalcNumericParamsFuncClass>(*c.object, IID_ICalcNumericParamsFuncClass);
        IVSKString* name = nullptr;
        // No case expects 1 for the two kind masks, so the sine fit's first mask of 0 has to come
        // from the call.
        ULONG id = 0, parameters = 0, sources = 0, first = 1, second = 1;
        ASSERT_EQ(params->GetFuncInfo(&name, &id, &parameters, &sources, &first, &second), S_OK);
        EXPECT_EQ(Take(name), c.name);
        ULONG messageId = 0;
        c.object->GetMessageId(&messageId);
        // The table holds no id; it must match what GetMessageId answers for the same object.
        EXPECT_EQ(id, messageId);
        EXPECT_EQ(parameters, c.parameters);
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);

        void* ex = nullptr;
        // Comparing the outcome with S_OK gives a bool, so one line checks that the Ex classes
        // answer and the plain ones do not.
        EXPECT_EQ(c.object->QueryInterface(IID_ICalcNumericParamsFuncClassEx, &ex) == S_OK, c.ex);
        if (c.ex) {
            ULONG extra = 0;
            // The outs passed as null are skipped; the call succeeds with just the last two given.
            ASSERT_EQ(static_cast<ICalcNumericParamsFuncClassEx*>(ex)->GetFuncInfoEx(
                          0, nullptr, nullptr, nullptr, nullptr, nullptr, &extra, &second),
                      S_OK);
            EXPECT_EQ(extra, c.extra);
            EXPECT_EQ(second, c.second);
        } else {
            EXPECT_EQ(ex, nullptr);
        }
    }
}

TEST(CalcEnumClassTest, MessageIdIsTheClassIdOfTheGuidShiftedAndIsComputedOnce)
{
    ULONG first = 0, second = 0;
    ASSERT_EQ(edpClass.GetMessageId(&first), S_OK);
    const ULONG classId = kymora::calc::CalcRegistry::instance().class_id(Tavrin::PVEdpDetGUID);
    // The class id fills the upper half and leaves the low 16 bits zero: class id 3 would give
    // 0x30000.
    EXPECT_EQ(first, classId << 16);
    EXPECT_EQ(Tavrin::PVEdpDetDescriptor.header->cachedId, first);
    // A changed cache shows that the registry is not asked again.
    Tavrin::PVEdpDetDescriptor.header->cachedId = first | 7;
    // Since the low bits of `first` are zero, `first | 7` is sure to differ from it. A fresh
    // computation would give `first` again and fail the next check.
    edpClass.GetMessageId(&second);
    EXPECT_EQ(second, first | 7);
    // The descriptor is shared with the other tests, so the true id goes back into the cache.
    Tavrin::PVEdpDetDescriptor.header->cachedId = first;
}

TEST(CalcEnumClassTest, NamesKindAndInterfaces)
{
    // A copy at another address shows that the GUIDs are compared by value and not by pointer.
    const GUID copy = CalcClassKindGuid;
    EXPECT_EQ(analyzerClass.IsKind(&copy), S_OK);
    EXPECT_EQ(analyzerClass.IsKind(&IID_ICalcEnum), S_FALSE);
    EXPECT_EQ(analyzerClass.IsKind(nullptr), S_FALSE);
    const GUID* kind = nullptr;
    analyzerClass.GetKindGuid(&kind);
    EXPECT_EQ(*kind, CalcClassKindGuid);

    BSTR name = SysAllocString(L"previous");
    ASSERT_EQ(ecgClass.GetNameBstr(&name), S_OK);  // the old BSTR is freed, not leaked
    EXPECT_EQ(std::wstring(name), L"PVEcgEdpDet");
    SysFreeString(name);

    IVSKString* description = nullptr;
    sineFitClass.GetDescription(&description);
    EXPECT_EQ(Take(description), L"Returns beat to beat sine fit to the pressure signal.");

    void* object = nullptr;
    EXPECT_EQ(analyzerClass.QueryInterface(IID_IMOXClassObject, &object), S_OK);
    EXPECT_EQ(object, static_cast<ICalcEnumClass2*>(&analyzerClass));
    // `object` still holds the address from the query before, so the null checked next shows that
    // a refused query clears its out.
    EXPECT_EQ(analyzerClass.QueryInterface(IID_IEnumEventEx, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(analyzerClass.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // A static class object is not destroyed by its count: both calls answer 1, and an extra
    // Release does no harm.
    EXPECT_EQ(analyzerClass.AddRef(), 1u);
    EXPECT_EQ(analyzerClass.Release(), 1u);
    // Set to a non-null address first, to show that the last out is nulled even though the call
    // answers E_NOTIMPL.
    void* reserved = &object;
    EXPECT_EQ(analyzerClass.Reserved(0, 0, 0, 0, 0, 0, 0, &reserved), E_NOTIMPL);
    EXPECT_EQ(reserved, nullptr);
}

TEST(CalcEnumClassTest, CreateEnumHandsTheCallerTheOnlyReference)
{
    ICalcEnum* created = nullptr;
    ASSERT_EQ(edpClass.CreateEnum(42, &created), S_OK);
    EXPECT_EQ(ProbeEnum::alive, 1);
    EXPECT_EQ(static_cast<ProbeEnum*>(created)->context(), 42u);
    // A count of 0 after one Release proves that CreateEnum kept no reference of its own.
    EXPECT_EQ(created->Release(), 0u);
    EXPECT_EQ(ProbeEnum::alive, 0);

    IUnknown* plain = nullptr;
    // Without an outer object the result stands alone and its own count governs its life.
    ASSERT_EQ(edpClass.CreateAggregatedEnum(nullptr, 1, &plain), S_OK);
    EXPECT_EQ(plain->Release(), 0u);
    EXPECT_EQ(ProbeEnum::alive, 0);
}

// An outer object that counts the calls delegated to it.
struct CountingOuter final : IUnknown {
    int queries = 0;
    // The first reference belongs to the test itself, so the counts below start from 1.
    ULONG count = 1;
    // Answers every identifier with its own address, which lets the test recognise a delegated
    // query. The result must not be called as the interface asked for.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        ++queries;
        *object = this;
        ++count;
        return S_OK;
    }
    ULONG AddRef() override { return ++count; }
    // Nothing is deleted at zero, because the object lives on the test's stack.
    ULONG Release() override { return --count; }
};

TEST(CalcEnumClassTest, AnAggregateDelegatesToItsOuterAndItsInnerPartOwnsIt)
{
    CountingOuter outer;
    IUnknown* inner = nullptr;
    ASSERT_EQ(edpClass.CreateAggregatedEnum(&outer, 3, &inner), S_OK);
    EXPECT_EQ(ProbeEnum::alive, 1);

    ICalcEnum* calculation = nullptr;
    // `inner` is the aggregate's own IUnknown: this query is answered by the aggregate and does
    // not reach the outer object's QueryInterface.
    ASSERT_EQ(inner->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(&calculation)), S_OK);
    EXPECT_EQ(outer.count, 2u);  // an interface handed out is counted by the outer object
    void* through = nullptr;
    calculation->QueryInterface(IID_IEnumEventEx, &through);
    EXPECT_EQ(outer.queries, 1);
    EXPECT_EQ(through, &outer);
    calculation->AddRef();
    // 1 at the start, plus the interface handed out, the delegated query and this AddRef.
    EXPECT_EQ(outer.count, 4u);

    // A copy under the same outer is a second aggregate; without an outer a plain object.
    IUnknown* copyInner = nullptr;
    ASSERT_EQ(calculation->Clone(&outer, &copyInner), S_OK);
    EXPECT_EQ(ProbeEnum::alive, 2);
    IUnknown* unknown = nullptr;
    copyInner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    // Asking the inner part for IUnknown gives the inner part again and not the outer object;
    // otherwise the owner would lose its hold on the aggregate.
    EXPECT_EQ(unknown, copyInner);
    unknown->Release();
    EXPECT_EQ(copyInner->Release(), 0u);
    IUnknown* own = nullptr;
    ASSERT_EQ(calculation->Clone(nullptr, &own), S_OK);
    EXPECT_EQ(own->AddRef(), 2u);
    EXPECT_EQ(own->Release(), 1u);
    EXPECT_EQ(own->Release(), 0u);
    EXPECT_EQ(ProbeEnum::alive, 1);

    // The references taken through `calculation` were counted by the outer object, so they do not
    // keep the aggregate alive. This release destroys it, and `calculation` must not be used after
    // it.
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(ProbeEnum::alive, 0);
}

}  // namespace
