#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "host/linked_class_object.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/message_sender.h"
#include "host/msg_data.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fake_macro_text.h"

namespace {

using Lines = std::vector<std::wstring>;

// The fake framework gives TavrinDocumentGUID class id 0x0123; the Loop View's type id is
// index 4 under it.
constexpr ULONG CommandId(ULONG number) { return 0x01230000u | number; }
constexpr ULONG LoopViewTypeId = 0x01230004;

// An Automation argument as a table writes it.
struct Arg {
    VARTYPE vt;
    double number = 0;
    const wchar_t* text = nullptr;
};
Arg R8(double value) { return {VT_R8, value}; }
Arg I4(LONG value) { return {VT_I4, double(value)}; }
Arg Bool(bool value) { return {VT_BOOL, value ? 1.0 : 0.0}; }
Arg Str(const wchar_t* text) { return {VT_BSTR, 0, text}; }
Arg Unconvertible() { return {VT_ERROR}; }

// The arguments of one call, in reverse order as Automation passes them.
class ArgumentBlock {
public:
    explicit ArgumentBlock(const std::vector<Arg>& arguments) : m_values(arguments.size())
    {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            VARIANT& value = m_values[arguments.size() - 1 - i];
            VariantInit(&value);
            value.vt = arguments[i].vt;
            switch (arguments[i].vt) {
            case VT_R8: value.dblVal = arguments[i].number; break;
            case VT_I4: value.lVal = static_cast<LONG>(arguments[i].number); break;
            case VT_BOOL: value.boolVal = arguments[i].number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
            case VT_BSTR: value.bstrVal = SysAllocString(arguments[i].text); break;
            default: break;
            }
        }
        m_block = {m_values.data(), nullptr, static_cast<UINT>(m_values.size()), 0};
    }
    ~ArgumentBlock()
    {
        for (VARIANT& value : m_values)
            if (value.vt == VT_BSTR) VariantClear(&value);
    }
    DISPPARAMS* Get() { return &m_block; }

private:
    std::vector<VARIANT> m_values;
    DISPPARAMS m_block{};
};

// Record words: a double as its two 32-bit halves, low first.
template <class... V>
std::vector<ULONG> Words(V... values)
{
    std::vector<ULONG> words;
    (
        [&] {
            if constexpr (std::is_same_v<V, double>) {
                ULONG halves[2];
                std::memcpy(halves, &values, sizeof halves);
                words.insert(words.end(), {halves[0], halves[1]});
            } else {
                words.push_back(static_cast<ULONG>(values));
            }
        }(),
        ...);
    return words;
}

std::wstring Take(BSTR text)
{
    std::wstring value = text != nullptr ? text : L"";
    SysFreeString(text);
    return value;
}

IMsgIdMessageClassObject* Find(const std::wstring& name)
{
    for (VSK::LinkedClassObject* node = VSK::LinkedClassObject::Head(); node != nullptr;
         node = node->Next()) {
        BSTR found = nullptr;
        node->GetClassObjectInterface()->GetName(&found);
        if (Take(found) == name) return node->GetClassObjectInterface();
    }
    ADD_FAILURE() << "no command";
    return nullptr;
}

class MacroCommands : public testing::Test {
protected:
    void SetUp() override
    {
        fake::InstallFramework();
        framework.Reset();
        framework.copyCommandRecords = true;
        framework.idNames[LoopViewTypeId] = L"Loop View";
    }
    void TearDown() override { framework.Reset(); }

    // The command's message from the arguments, and the answer.
    HRESULT Create(const wchar_t* name, const std::vector<Arg>& arguments,
                   ComPtr<IMessage>& message)
    {
        ArgumentBlock block(arguments);
        return Find(name)->CreateMessage(block.Get(), message.ReleaseAndGetAddressOf());
    }

    fake::FakeFramework& framework = fake::Framework();
};

struct Row {
    ULONG number;
    const wchar_t* name;
    bool attributeB;
    std::vector<Arg> arguments;
    // From the type descriptor on; of a string value only the descriptor, and its text.
    std::vector<ULONG> payload;
    const wchar_t* text;
    const wchar_t* call;
    const wchar_t* defaultCall;
    // The help lines in full, or empty for the name, a description and a line per parameter.
    Lines help;
};

const Row rows[] = {
    {256, L"AddSelToTavrinCuvetteCalibration", false, {}, Words(0), nullptr,
     L"Doc.AddSelToTavrinCuvetteCalibration()", L"Doc.AddSelToTavrinCuvetteCalibration()", {}},
    {257, L"AnalyzeTavrinNow", false, {}, Words(0), nullptr, L"Doc.AnalyzeTavrinNow()",
     L"Doc.AnalyzeTavrinNow()", {}},
    {258, L"ClearTavrinAnalysis", false, {}, Words(0), nullptr, L"Doc.ClearTavrinAnalysis()",
     L"Doc.ClearTavrinAnalysis()", {}},
    {259, L"ReselectTavrinAnalyzedRegion", false, {}, Words(0), nullptr,
     L"Doc.ReselectTavrinAnalyzedRegion()", L"Doc.ReselectTavrinAnalyzedRegion()", {}},
    {260, L"ToggleTavrinOnlineMode", false, {}, Words(0), nullptr,
     L"Doc.ToggleTavrinOnlineMode()", L"Doc.ToggleTavrinOnlineMode()", {}},
    {261, L"ToggleTavrinEventMarkers", false, {}, Words(0), nullptr,
     L"Doc.ToggleTavrinEventMarkers()", L"Doc.ToggleTavrinEventMarkers()", {}},
    {262, L"ApplyTavrinSalineCalibration", false, {R8(1.23456789)}, Words(3, 1.23456789),
     nullptr, L"Doc.ApplyTavrinSalineCalibration(Vp=1.23456789#0)",
     L"Doc.ApplyTavrinSalineCalibration(Vp=0#0)",
     {L"Name:        ApplyTavrinSalineCalibration",
      L"Description: Uses Vp as the parallel conductance to use in Tavrin calculations, and "
      L"reanalyzes",
      L"Parameters:  Vp - parallel conductance, in unprefixed units"}},
    {263, L"DisableTavrinSalineCalibration", false, {}, Words(0), nullptr,
     L"Doc.DisableTavrinSalineCalibration()", L"Doc.DisableTavrinSalineCalibration()", {}},
    {270, L"ApplyTavrinCuvetteCalibration", false, {R8(2.5), R8(-1.0)}, Words(0x33, 2.5, -1.0),
     nullptr, L"Doc.ApplyTavrinCuvetteCalibration(slope=2.5#0, intercept=-1#0)",
     L"Doc.ApplyTavrinCuvetteCalibration(slope=0#0, intercept=0#0)",
     {L"Name:        ApplyTavrinCuvetteCalibration",
      L"Description: Sets the values for the cuvette calibration, and reanalyzes",
      L"Parameters:  slope - coefficient of linear conversion, in uL per unprefixed conductance "
      L"unit,",
      L"             intercept - intercept of linear conversion, in uL"}},
    {271, L"DisableTavrinCuvetteCalibration", false, {}, Words(0), nullptr,
     L"Doc.DisableTavrinCuvetteCalibration()", L"Doc.DisableTavrinCuvetteCalibration()", {}},
    {268, L"SelectATavrin", false, {I4(-1)}, Words(2, 0xFFFFFFFFu), nullptr,
     L"Doc.SelectATavrin(LoopIdx=-1#0)", L"Doc.SelectATavrin(LoopIdx=0#0)",
     {L"Name:        SelectATavrin",
      L"Description: Selects specified loop in the Loop View and Hemodynamics Table",
      L"Parameters:  LoopIdx - loop index, starting from zero. -1 will deselect all loops"}},
    {269, L"TavrinTableRowSelected", true, {R8(7)}, Words(1, 7), nullptr,
     L"Doc.TavrinTableRowSelected(RowIdx=7#0)", L"Doc.TavrinTableRowSelected(RowIdx=0#0)",
     {L"Name:        TavrinTableRowSelected",
      L"Description: Message for special handling for when the table row being selected",
      L"Parameters:  RowIdx - row index, starting from zero"}},
    {264, L"ShowESPVRegression", false, {Bool(true)}, Words(1, 1), nullptr,
     L"Doc.ShowESPVRegression(ShowESPVR=1#5)", L"Doc.ShowESPVRegression(ShowESPVR=0#5)", {}},
    {265, L"ShowEDPVRegression", false, {I4(0)}, Words(1, 0), nullptr,
     L"Doc.ShowEDPVRegression(ShowEDPVR=0#5)", L"Doc.ShowEDPVRegression(ShowEDPVR=0#5)", {}},
    {266, L"SetESPVRegressionType", false, {Str(L"Tangent, \"fitted\"")}, Words(7),
     L"Tangent, \"fitted\"", L"Doc.SetESPVRegressionType(RegressionType=Tangent, \"fitted\"#2)",
     L"Doc.SetESPVRegressionType(RegressionType=#2)",
     {L"Name:        SetESPVRegressionType",
      L"Description: Sets the regression type for the end-systolic pressure-volume relation in "
      L"Loop view.",
      L"Parameters:  RegressionType - Can be one of: \"Linear\", \"Quadratic\", "
      L"\"Perpendicular\" or \"Tangent\""}},
    {267, L"SetEDPVRegressionType", false, {Str(L"Exponential")}, Words(7), L"Exponential",
     L"Doc.SetEDPVRegressionType(RegressionType=Exponential#2)",
     L"Doc.SetEDPVRegressionType(RegressionType=#2)", {}},
    {272, L"CopyPVTableToDataPad", false, {}, Words(0), nullptr, L"Doc.CopyPVTableToDataPad()",
     L"Doc.CopyPVTableToDataPad()", {}},
    {273, L"SetTavrinPressureValueFromSel", true, {Str(L"1")}, Words(2, 1), nullptr,
     L"Doc.SetTavrinPressureValueFromSel(pointIdx=1#0)",
     L"Doc.SetTavrinPressureValueFromSel(pointIdx=0#0)", {}},
    {274, L"SetTavrinConductanceValueFromSel", true, {I4(2)}, Words(2, 2), nullptr,
     L"Doc.SetTavrinConductanceValueFromSel(pointIdx=2#0)",
     L"Doc.SetTavrinConductanceValueFromSel(pointIdx=0#0)", {}},
    {276, L"OpenTavrinSettings", false, {}, Words(0), nullptr, L"Doc.OpenTavrinSettings()",
     L"Doc.OpenTavrinSettings()", {}},
    {280, L"ArrangeTavrinViews", false, {}, Words(0), nullptr, L"Doc.ArrangeTavrinViews()",
     L"Doc.ArrangeTavrinViews()", {}},
    {281, L"AddAnalyzedParallelConductance", false, {}, Words(0), nullptr,
     L"Doc.AddAnalyzedParallelConductance()", L"Doc.AddAnalyzedParallelConductance()", {}},
    {282, L"RemoveParallelConductanceFromList", false, {R8(3)}, Words(2, 3), nullptr,
     L"Doc.RemoveParallelConductanceFromList(position=3#0)",
     L"Doc.RemoveParallelConductanceFromList(position=0#0)", {}},
    {283, L"SetTavrinVolumeValueFromSel", true, {I4(0)}, Words(2, 0), nullptr,
     L"Doc.SetTavrinVolumeValueFromSel(pointIdx=0#0)",
     L"Doc.SetTavrinVolumeValueFromSel(pointIdx=0#0)", {}},
    {288, L"SetTavrinPhaseValueFromSel", true, {I4(1)}, Words(2, 1), nullptr,
     L"Doc.SetTavrinPhaseValueFromSel(pointIdx=1#0)",
     L"Doc.SetTavrinPhaseValueFromSel(pointIdx=0#0)", {}},
    {289, L"SetTavrinMagnitudeValueFromSel", true, {I4(4)}, Words(2, 4), nullptr,
     L"Doc.SetTavrinMagnitudeValueFromSel(pointIdx=4#0)",
     L"Doc.SetTavrinMagnitudeValueFromSel(pointIdx=0#0)", {}},
    {284, L"OpenZOZUControlSoftware", false, {}, Words(0), nullptr,
     L"Doc.OpenZOZUControlSoftware()", L"Doc.OpenZOZUControlSoftware()", {}},
    {285, L"EditParallelConductanceInList", false, {I4(3), R8(12.5)}, Words(0x32, 3, 12.5),
     nullptr, L"Doc.EditParallelConductanceInList(position=3#0, parallelConductance=12.5#0)",
     L"Doc.EditParallelConductanceInList(position=0#0, parallelConductance=0#0)", {}},
    {286, L"SetKnownTavrinVolumeValueFromSel", true, {I4(1)}, Words(2, 1), nullptr,
     L"Doc.SetKnownTavrinVolumeValueFromSel(pointIdx=1#0)",
     L"Doc.SetKnownTavrinVolumeValueFromSel(pointIdx=0#0)", {}},
    {287, L"SetShowESPointsType", false, {Str(L"TangentFitESPoints")}, Words(7),
     L"TangentFitESPoints", L"Doc.SetShowESPointsType(esPointsType=TangentFitESPoints#2)",
     L"Doc.SetShowESPointsType(esPointsType=#2)", {}},
};

std::vector<ULONG> PayloadWords(const fake::FakeMessage& message)
{
    std::vector<ULONG> words(message.payload.size() / sizeof(ULONG));
    std::memcpy(words.data(), message.payload.data(), words.size() * sizeof(ULONG));
    return words;
}

TEST_F(MacroCommands, EachCommandsRecordCallTextDefaultTextAndHelp)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        framework.Reset();
        framework.copyCommandRecords = true;
        IMsgIdMessageClassObject* command = Find(row.name);
        ASSERT_NE(command, nullptr);
        ULONG id = 0;
        EXPECT_EQ(command->GetMsgId(&id), S_OK);
        EXPECT_EQ(id, CommandId(row.number));
        VARIANT_BOOL a = 0, b = 0;
        EXPECT_EQ(command->GetAttributeA(&a), S_OK);
        EXPECT_EQ(command->GetAttributeB(&b), S_OK);
        EXPECT_EQ(a, VARIANT_TRUE);
        EXPECT_EQ(b, row.attributeB ? VARIANT_TRUE : VARIANT_FALSE);
        BSTR category = nullptr;
        command->GetCategory(&category);
        EXPECT_EQ(Take(category), L"Tavrin");

        ComPtr<IMessage> message;
        ASSERT_EQ(Create(row.name, row.arguments, message), S_OK);
        ASSERT_EQ(framework.creates.size(), 1u);
        const fake::CreateCall& made = framework.creates[0];
        const ULONG flags = row.number == 276 ? 4 : 0;
        EXPECT_EQ(made.id, CommandId(row.number));
        EXPECT_EQ(made.flags, flags);
        EXPECT_EQ(made.p1, 0u);
        EXPECT_EQ(made.p2, 0u);
        EXPECT_EQ(made.object, nullptr);
        // The maker's one reference is the caller's; the fake holds the other.
        EXPECT_EQ(message.Get(), static_cast<IMessage*>(framework.lastMessage.Get()));
        EXPECT_EQ(framework.lastMessage->references, 2);
        const std::vector<ULONG> payload = PayloadWords(*framework.lastMessage.Get());
        if (row.text == nullptr) {
            EXPECT_EQ(payload, row.payload);
        } else {
            EXPECT_EQ(payload.size(), 1u + sizeof(IVSKString*) / sizeof(ULONG));
            EXPECT_EQ(payload[0], row.payload[0]);
            ASSERT_EQ(framework.lastMessage->strings.size(), 1u);
            EXPECT_STREQ(framework.lastMessage->strings[0]->GetText(), row.text);
        }

        fake::FakeWriter writer;
        EXPECT_EQ(command->GetMessageText(0, message.Get(), &writer, 0), S_OK);
        EXPECT_EQ(writer.Texts(), Lines{row.call});
        fake::FakeWriter defaults;
        EXPECT_EQ(command->GetDefaultText(0, &defaults, 0), S_OK);
        EXPECT_EQ(defaults.Texts(), Lines{row.defaultCall});

        fake::FakeHelpSink sink;
        EXPECT_EQ(command->GetHelpText(0, &sink, 0), S_OK);
        if (!row.help.empty()) {
            EXPECT_EQ(sink.lines, row.help);
        } else {
            ASSERT_EQ(sink.lines.size(), 2 + row.arguments.size());
            EXPECT_EQ(sink.lines[0], L"Name:        " + std::wstring(row.name));
            EXPECT_EQ(sink.lines[1].rfind(L"Description: ", 0), 0u);
            if (!row.arguments.empty()) {
                EXPECT_EQ(sink.lines[2].rfind(L"Parameters:  ", 0), 0u);
            }
        }
    }
}

TEST_F(MacroCommands, TheListRunsFromTheLastCommandMadeToTheFirst)
{
    std::vector<ULONG> ids;
    for (VSK::LinkedClassObject* node = VSK::LinkedClassObject::Head(); node != nullptr;
         node = node->Next()) {
        ULONG id = 0;
        node->GetClassObjectInterface()->GetMsgId(&id);
        ids.push_back(id & 0xFFFF);
    }
    EXPECT_EQ(ids, (std::vector<ULONG>{287, 286, 285, 284, 289, 288, 283, 282, 281, 280,
                                       276, 274, 273, 272, 267, 266, 265, 264, 269, 268,
                                       271, 270, 263, 262, 261, 260, 259, 258, 257, 256}));
}

TEST_F(MacroCommands, ACommandWithoutParametersTakesAViewTypeByNameAsItsTarget)
{
    ComPtr<IMessage> message;
    ASSERT_EQ(Create(L"ClearTavrinAnalysis", {Str(L"Loop View")}, message), S_OK);
    ASSERT_EQ(framework.creates.size(), 1u);
    EXPECT_EQ(framework.creates[0].p1, LoopViewTypeId);
    EXPECT_EQ(framework.creates[0].p2, 1u);
    fake::FakeWriter writer;
    EXPECT_EQ(Find(L"ClearTavrinAnalysis")->GetMessageText(0, message.Get(), &writer, 0), S_OK);
    EXPECT_EQ(writer.Texts(), Lines{L"Doc.ClearTavrinAnalysis(ViewType=\"Loop View\"#0)"});

    // A name the host does not know makes no message: never a target with id 0.
    EXPECT_EQ(Create(L"ClearTavrinAnalysis", {Str(L"Nowhere")}, message), E_INVALIDARG);
    EXPECT_FALSE(message);
    EXPECT_EQ(framework.creates.size(), 1u);
}

TEST_F(MacroCommands, WrongCountsNamedArgumentsAndFailedConversionsMakeNoMessage)
{
    const struct {
        const wchar_t* name;
        std::vector<Arg> arguments;
        HRESULT answer;
    } cases[] = {
        {L"AnalyzeTavrinNow", {Str(L"Loop View"), Str(L"Loop View")}, DISP_E_BADPARAMCOUNT},
        {L"AnalyzeTavrinNow", {I4(1), I4(2), I4(3)}, DISP_E_BADPARAMCOUNT},
        {L"SelectATavrin", {}, DISP_E_BADPARAMCOUNT},
        // The commands with parameters take no target.
        {L"SelectATavrin", {I4(1), Str(L"Loop View")}, DISP_E_BADPARAMCOUNT},
        {L"ApplyTavrinCuvetteCalibration", {R8(1)}, DISP_E_BADPARAMCOUNT},
        {L"SelectATavrin", {Str(L"five")}, DISP_E_TYPEMISMATCH},
        {L"EditParallelConductanceInList", {I4(1), Str(L"1.5 mS")}, DISP_E_TYPEMISMATCH},
        {L"TavrinTableRowSelected", {I4(-1)}, DISP_E_OVERFLOW},
        {L"ClearTavrinAnalysis", {Unconvertible()}, DISP_E_BADVARTYPE},
    };
    for (const auto& c : cases) {
        ComPtr<IMessage> message;
        EXPECT_EQ(Create(c.name, c.arguments, message), c.answer) << c.name;
        EXPECT_FALSE(message) << c.name;
    }
    EXPECT_TRUE(framework.creates.empty());

    IMsgIdMessageClassObject* select = Find(L"SelectATavrin");
    ArgumentBlock one({I4(1)});
    DISPID named = 0;
    DISPPARAMS withName = *one.Get();
    withName.rgdispidNamedArgs = &named;
    withName.cNamedArgs = 1;
    IMessage* message = reinterpret_cast<IMessage*>(1);
    EXPECT_EQ(select->CreateMessage(&withName, &message), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(select->CreateMessage(nullptr, &message), DISP_E_BADPARAMCOUNT);
    DISPPARAMS noArray{nullptr, nullptr, 1, 0};
    EXPECT_EQ(select->CreateMessage(&noArray, &message), E_POINTER);
    EXPECT_EQ(select->CreateMessage(one.Get(), nullptr), E_POINTER);
    EXPECT_TRUE(framework.creates.empty());
}

TEST_F(MacroCommands, AFailingMakerGivesItsAnswerAndLeavesNoMessage)
{
    ComPtr<IMessage> message;
    framework.createResult = E_OUTOFMEMORY;
    EXPECT_EQ(Create(L"AnalyzeTavrinNow", {}, message), E_OUTOFMEMORY);
    EXPECT_FALSE(message);

    // A message handed out with the failure is released.
    framework.messageWithFailure = true;
    EXPECT_EQ(Create(L"AnalyzeTavrinNow", {}, message), E_OUTOFMEMORY);
    EXPECT_FALSE(message);
    EXPECT_EQ(framework.lastMessage->references, 1);

    framework.createResult = S_OK;
    framework.createNothing = true;
    EXPECT_EQ(Create(L"AnalyzeTavrinNow", {}, message), E_FAIL);
    EXPECT_FALSE(message);
}

TEST_F(MacroCommands, MessageTextNeedsAWriterAndThisCommandsMessage)
{
    IMsgIdMessageClassObject* select = Find(L"SelectATavrin");
    fake::FakeWriter writer;
    EXPECT_EQ(select->GetMessageText(0, nullptr, &writer, 0), E_FAIL);
    EXPECT_EQ(select->GetDefaultText(0, nullptr, 0), E_FAIL);

    ComPtr<IMessage> message;
    ASSERT_EQ(Create(L"SelectATavrin", {I4(3)}, message), S_OK);
    EXPECT_EQ(select->GetMessageText(0, message.Get(), nullptr, 0), E_FAIL);
    // Another command's message, and a record of another type under this command's id.
    EXPECT_EQ(Find(L"SetTavrinPhaseValueFromSel")->GetMessageText(0, message.Get(), &writer, 0),
              E_INVALIDARG);
    VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, 268>, double, 0> other(3.0);
    const auto forged = fake::FakeMessage::Make(CommandId(268), 0, &other.data);
    EXPECT_EQ(select->GetMessageText(0, forged.Get(), &writer, 0), E_INVALIDARG);
    EXPECT_EQ(Find(L"AnalyzeTavrinNow")->GetMessageText(0, forged.Get(), &writer, 0),
              E_INVALIDARG);
    EXPECT_TRUE(writer.lines.empty());

    // A command without parameters writes its call for no message at all.
    EXPECT_EQ(Find(L"AnalyzeTavrinNow")->GetMessageText(0, nullptr, &writer, 0), S_OK);
    EXPECT_EQ(writer.Texts(), Lines{L"Doc.AnalyzeTavrinNow()"});
}

TEST_F(MacroCommands, NullOutPlacesAreRefusedAndStaticObjectsOnlyCount)
{
    IMsgIdMessageClassObject* command = Find(L"AnalyzeTavrinNow");
    EXPECT_EQ(command->GetMsgId(nullptr), E_POINTER);
    EXPECT_EQ(command->GetDescription(nullptr), E_POINTER);
    EXPECT_EQ(command->GetAttributeA(nullptr), E_POINTER);
    EXPECT_EQ(command->GetAttributeB(nullptr), E_POINTER);
    EXPECT_EQ(command->GetName(nullptr), S_OK);
    EXPECT_EQ(command->GetCategory(nullptr), S_OK);

    IVSKString* description = nullptr;
    ASSERT_EQ(command->GetDescription(&description), S_OK);
    EXPECT_STREQ(description->GetText(), L"Performs the analysis currently set up in the Tavrin module");
    description->Release();

    IUnknown* unknown = nullptr;
    ASSERT_EQ(command->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, command);
    void* other = nullptr;
    EXPECT_EQ(command->QueryInterface(IID_IMessage, &other), E_NOINTERFACE);
    const ULONG count = command->Release();
    EXPECT_EQ(command->AddRef(), count + 1);
    EXPECT_EQ(command->Release(), count);
}

// The records are what the message sender sends as they stand: id, flags, and the payload from
// the descriptor on.
TEST_F(MacroCommands, ARecordGoesOutThroughTheMessageSenderUnchanged)
{
    MOXMessageSender sender;
    const VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, 269>, ULONG, 0> row(5);
    EXPECT_EQ(sender.SendMessage(nullptr, row, 0), S_OK);
    const VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, 276>, 4> settings;
    EXPECT_EQ(sender.SendMessage(nullptr, settings, 0), S_OK);
    ASSERT_EQ(framework.creates.size(), 2u);
    EXPECT_EQ(framework.creates[0].id, CommandId(269));
    EXPECT_EQ(framework.creates[0].flags, 0u);
    EXPECT_EQ(PayloadWords(*framework.lastMessage.Get()), Words(0));
    EXPECT_EQ(framework.creates[1].flags, 4u);
    ULONG words[2];
    std::memcpy(words, framework.creates[0].data, sizeof words);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 5u);
}

}  // namespace
