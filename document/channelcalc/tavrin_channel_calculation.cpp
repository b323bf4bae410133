/*
 * Turns a set of calculation settings into a working host channel. Construction aggregates the
 * host's channel object, and ApplySettings then does the main work: it binds that channel when
 * forced, derives the scale of the 16-bit counts, looks up the loop data's source channels and the
 * unit factors, writes the selector expression and asks the context to update the channel.
 * SetSettings and GetSettings only move copies of the settings. The base class holds the
 * aggregate, the context and the scaling, and the derived class holds the settings, the expression
 * text and the loop data.
 */
#include "document/channelcalc/tavrin_channel_calculation.h"

#include <cmath>
#include <limits>
#include <locale>
#include <new>
#include <sstream>

#include "analysis/loop_data_lookup.h"
#include "document/loopdata/tavrin_data.h"
#include "host/com_helpers.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/view_interfaces.h"
#include "kymora/services/document_calc.h"

namespace Tavrin {
namespace {

// The host's channel object is made under the host document's message class, index 17.
constexpr ULONG HostChannelIndex = 17;
constexpr ULONG ChannelCalcFlags = 0x10000000;
// The names of the loop data's channels the selectors read: the host finds the channels by
// them, where their expressions would run the analysis once more.
constexpr const wchar_t* LoopSourceName = L"tavrin";
constexpr const wchar_t* AreaSourceName = L"pva";

bool IsAreaIndex(std::int32_t index) { return index >= 26 && index <= 28; }

// The class part of a message id is looked up at run time. If the lookup fails, classId stays 0
// and the id is made from 0 and the index.
ULONG MessageIdOf(const GUID& guid, ULONG index)
{
    WORD classId = 0;
    MOX::detail::ClassIdCache lookup;
    if (MOX::detail::LookUpClassId(&guid, lookup)) classId = lookup.classId;
    return MOX::MakeMsgId(classId, index);
}

// A missing document or a failed call gives 1.0, even if the call has written to scale before
// failing, so a factor from here leaves values as they are when the unit is unknown.
double UnitScale(ITavrinDocInterface* document, bool pressure)
{
    double scale = 1.0;
    if (document == nullptr || FAILED(pressure ? document->GetPressureUnitScale(&scale)
                                               : document->GetVolumeUnitScale(&scale)))
        return 1.0;
    return scale;
}

}  // namespace

// calcClass is kept as a plain pointer without a reference, and BindHostChannel hands it on later,
// so the class object has to outlive this one.
ChannelCalcBase::ChannelCalcBase(IUnknown* calcClass, IUnknown* context, ULONG word1, ULONG word2)
    : m_context(MOX::Query<IChannelCalcContext>(context, IID_IChannelCalcContext)),
      m_calcClass(calcClass),
      m_word1(word1),
      m_word2(word2),
      m_valueMaximum(std::numeric_limits<float>::infinity()),
      m_valueMinimum(-std::numeric_limits<float>::infinity())
{
    if (m_context) m_context->GetHostDocument(m_hostDocument.ReleaseAndGetAddressOf());
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    ComPtr<IMOXClassObjectFactory> factory;
    // COM aggregation requires the outer object to ask for IID_IUnknown, which yields the inner
    // object's own IUnknown. If a step fails, m_channel stays null: QueryInterface then answers
    // only for this object's interfaces, and ApplySettings fails.
    if (registry == nullptr ||
        FAILED(registry->GetClassObject(MessageIdOf(HostDocMsgGUID, HostChannelIndex), IID_IMOXClassObjectFactory,
                                        reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()))) ||
        !factory ||
        FAILED(factory->CreateInstance(static_cast<IChannelCalc*>(this), IID_IUnknown,
                                       reinterpret_cast<void**>(m_inner.ReleaseAndGetAddressOf()))) ||
        !m_inner)
        return;
    // The aggregated object's interfaces count on this object: the one reference they add is
    // given back, so that the object does not keep itself alive.
    void* channel = nullptr;
    if (SUCCEEDED(m_inner->QueryInterface(IID_IHostCalcChannel, &channel)) && channel != nullptr) {
        m_channel = static_cast<IHostCalcChannel*>(channel);
        Release();
    }
}

ChannelCalcBase::~ChannelCalcBase()
{
    // m_channel is cleared without a Release, because the constructor has already given its
    // reference back. It points into the inner object, so it goes before m_inner.
    m_converter = nullptr;
    m_channel = nullptr;
    m_inner = nullptr;
}

HRESULT ChannelCalcBase::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IChannelCalc) {
        *object = static_cast<IChannelCalc*>(this);
        AddRef();
        return S_OK;
    }
    // IUnknown is answered above and not forwarded, since COM identity requires the aggregate to
    // show one IUnknown whichever interface is asked.
    return m_inner ? m_inner->QueryInterface(iid, object) : E_NOINTERFACE;
}

ComPtr<IHostCalcChannelState> ChannelCalcBase::HostChannelState() const
{
    return MOX::Query<IHostCalcChannelState>(m_inner.Get(), IID_IHostCalcChannelState);
}

HRESULT ChannelCalcBase::DescribeData(ULONG, IUnknown** converter, CalcStreamInfo* info, ULONG, ULONG* answer)
{
    if (converter != nullptr) {
        *converter = m_converter.Get();
        // The caller receives its own reference. The converter is null until SetScaling has had
        // one made.
        if (*converter != nullptr) (*converter)->AddRef();
    }
    if (info != nullptr) *info = CalcStreamInfo{};
    if (answer != nullptr) *answer = 0;
    return S_OK;
}

HRESULT ChannelCalcBase::GetFlags(ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = ChannelCalcFlags;
    return S_OK;
}

HRESULT ChannelCalcBase::Reserved8(ULONG* value)
{
    if (value != nullptr) *value = 0;
    return E_NOTIMPL;
}

HRESULT ChannelCalcBase::GetName(IVSKString** name)
{
    if (name == nullptr) return E_POINTER;
    *name = VSK::String(L"Tavrin").GetInterface();
    return S_OK;
}

HRESULT ChannelCalcBase::BindHostChannel()
{
    const ULONG messageId = MessageIdOf(ChannelCalcMessageGUID, 0);
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    ComPtr<ICalcEnumClass2> calculations;
    if (m_channel == nullptr || registry == nullptr ||
        FAILED(registry->GetClassObject(messageId, IID_ICalcEnumClass2,
                                        reinterpret_cast<void**>(calculations.ReleaseAndGetAddressOf()))) ||
        !calculations)
        return E_FAIL;
    // The context stays 0 when the host document does not offer IDocumentCalc, and the enumeration
    // is then made with 0.
    ULONG documentContext = 0;
    if (const auto calc = MOX::Query<IDocumentCalc>(m_hostDocument.Get(), IID_IDocumentCalc))
        calc->GetCalcContext(&documentContext);
    ComPtr<ICalcEnum> calculation;
    const HRESULT made = calculations->CreateEnum(documentContext, calculation.ReleaseAndGetAddressOf());
    if (FAILED(made)) return made;
    m_boundMessageId = messageId;
    return m_channel->Bind(m_calcClass, m_word1, m_word2, m_context.Get(), calculation.Get());
}

void ChannelCalcBase::SetScaling(const SampleScaling& scaling, LONG decimals, const VSK::PrefixedUnit& unit)
{
    // The old converter belongs to the old scale, so it is dropped first. Without a context none
    // replaces it, and DescribeData hands out null.
    m_converter = nullptr;
    m_scaling = scaling;
    m_decimals = decimals;
    m_valueMaximum = std::numeric_limits<float>::infinity();
    m_valueMinimum = -std::numeric_limits<float>::infinity();
    m_word = 0;
    if (m_context)
        m_context->MakeConverter(unit.GetText().c_str(), scaling.scale, scaling.offset,
                                 m_converter.ReleaseAndGetAddressOf());
    m_prefixIndex = unit.GetPrefixIndex();
}

TavrinChannelCalculation::TavrinChannelCalculation(IUnknown* calcClass, IUnknown* context, ULONG word1, ULONG word2)
    : ChannelCalcBase(calcClass, context, word1, word2)
{
    // Attach takes over the reference the new object starts with, where assigning the pointer
    // would add a second one.
    m_settings.Attach(new Settings(static_cast<std::int32_t>(word1)));
    // Loop data is kept only if it is this module's own TavrinData. Otherwise m_loopData stays
    // empty and ApplySettings writes the constant expression.
    if (const ComPtr<ITavrinLoopData> loops = FindLoopData(HostDocument()))
        if (auto* data = dynamic_cast<TavrinData*>(loops.Get())) m_loopData = ComPtr<TavrinData>(data);
}

std::wstring TavrinChannelCalculation::Expression(const Settings& settings, double pressureFactor,
                                                  double volumeFactor)
{
    std::wostringstream out;
    // The classic locale keeps a point as the decimal sign. Under a locale with a decimal comma,
    // 0.5 would become "0,5" and read as two arguments. Index 27 with factors 1 and 0.5 gives
    // "TavrinPVAParamSelector(pva, 27, 1, 0.5)".
    out.imbue(std::locale::classic());
    const bool area = IsAreaIndex(settings.calcIndex);
    out << (area ? L"TavrinPVAParamSelector(" : L"TavrinParamSelector(") << (area ? AreaSourceName : LoopSourceName)
        << L", " << settings.calcIndex << L", "
        << pressureFactor << L", " << volumeFactor << L")";
    return out.str();
}

std::pair<double, double> TavrinChannelCalculation::PrefixFactors(IUnknown* context)
{
    ComPtr<IUnknown> document;
    ULONG typeId = 0;
    const auto service = MOX::Query<IHostObjectsByType>(
        MOX::Query<IUnknown>(context, IID_IMOXWindowService).Get(), IID_IHostObjectsByType);
    if (service && MsgIdClass<&TavrinDocumentGUID, 0>::TryGetMsgId(typeId))
        service->GetObjectByType(typeId, document.ReleaseAndGetAddressOf());
    const auto module = MOX::Query<ITavrinDocInterface>(document.Get(), IID_ITavrinDocInterface);
    return {UnitScale(module.Get(), true), UnitScale(module.Get(), false)};
}

HRESULT TavrinChannelCalculation::ApplySettings(IPersistObject* settings, LONG force)
{
    auto* given = dynamic_cast<Settings*>(settings);
    if (given == nullptr) return E_INVALIDARG;
    // Without force, settings equal in these five fields end here with S_FALSE, before the host
    // channel is touched.
    if (force == 0 && given->calcIndex == m_settings->calcIndex && given->rangeBottom == m_settings->rangeBottom &&
        given->rangeTop == m_settings->rangeTop && given->decimalPlaces == m_settings->decimalPlaces &&
        given->autoScale == m_settings->autoScale)
        return S_FALSE;
    if (force != 0) {
        const HRESULT bound = BindHostChannel();
        if (FAILED(bound)) return bound;
    }
    // Checked while m_settings still holds the old values, so a failure here leaves the settings
    // as they were.
    if (HostChannel() == nullptr || Context() == nullptr) return E_FAIL;
    // A range of 10 to 150 gives about 457.14 counts per unit and a shift of -80: (10 - 80) ·
    // 457.14 is about -32000 and (150 - 80) · 457.14 about 32000.
    const SampleScaling scaling = ScaleSamples(given->rangeTop, given->rangeBottom);
    SetScaling(scaling, static_cast<LONG>(given->decimalPlaces), given->unit);

    CalcChannelRef loopSource, areaSource;
    const bool sources =
        m_loopData && m_loopData->MainChannels().GetSourceChannelInfo(&loopSource, nullptr, &areaSource, nullptr);
    const auto [pressureFactor, volumeFactor] = PrefixFactors(Context());
    // The given settings are copied first, so that the sources just read from the loop data are
    // laid over them and not the reverse.
    m_settings->CopyFrom(*given);
    if (sources) {
        m_settings->loopSource = loopSource;
        m_settings->pvaSource = areaSource;
        m_settings->loopSourceName = VSK::String(LoopSourceName);
        m_settings->pvaSourceName = VSK::String(AreaSourceName);
    }

    // Without source channels the host channel still gets a valid expression, the constant 0, and
    // an empty source list below.
    m_text = L"0";
    if (sources) {
        m_text = Expression(*m_settings.Get(), pressureFactor, volumeFactor);
        CalcChannelRef source = IsAreaIndex(m_settings->calcIndex) ? areaSource : loopSource;
        // Only this local copy changes its kind; m_settings keeps the sources as the loop data
        // gave them.
        source.kind = CalcChannelEventKind;
        HostChannel()->SetSource(1, &source, scaling.CountsPerUnit(), scaling.Shift());
    } else {
        HostChannel()->SetSource(0, nullptr, scaling.CountsPerUnit(), scaling.Shift());
    }
    // The text is a member, so its characters outlast this call and stay in place until the next
    // ApplySettings. Source and expression are both set before the context is told to update.
    HostChannel()->SetExpression(m_text.c_str(), CalcChannelEventKind);
    return Context()->UpdateChannel(Word1(), Word2(), CalcChannelEventKind, HostChannelState().Get());
}

HRESULT TavrinChannelCalculation::SetSettings(IPersistObject* settings)
{
    auto* given = dynamic_cast<Settings*>(settings);
    if (given == nullptr) return E_INVALIDARG;
    // The host channel is not touched. ApplySettings compares later settings with these values.
    m_settings->CopyFrom(*given);
    return S_OK;
}

HRESULT TavrinChannelCalculation::GetSettings(IPersistObject** settings)
{
    if (settings == nullptr) return E_POINTER;
    *settings = new (std::nothrow) Settings(*m_settings.Get());
    return S_OK;
}

}  // namespace Tavrin
