/*
 * Creates virtual channels through the document's data interface and sends each its expression as
 * a message, and converts a start position to the document's index and back.
 */
#include "selftest/routines/test_document.h"

#include "foundation/wide_string.h"
#include "host/com_helpers.h"
#include "host/host_calls.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/services/document_calc.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "selftest/routines/routine_checks.h"
#include "selftest/unit_test_exception.h"

namespace stdtests {

void AddVirtualChannels(const std::vector<std::wstring>& expressions, IUnknown* hostObject)
{
    if (expressions.empty()) return;
    const auto data = MOX::Query<IDocumentData>(hostObject, IID_IDocumentData);
    const auto calc = MOX::Query<IDocumentCalc>(hostObject, IID_IDocumentCalc);
    for (const std::wstring& expression : expressions) {
        CalcChannelRef channel;
        channel.index = 0x80000000;
        channel.kind = 0xC0000000;
        BSTR name = nullptr;
        // Without the data interface the result is E_NOINTERFACE, so the check below fails instead
        // of a null pointer being called.
        const HRESULT hr = data ? data->CreateChannel(0, 0, nullptr, &name, &channel) : E_NOINTERFACE;
        // Freed before the check, because a failed check throws and would leak the name;
        // SysFreeString accepts null.
        SysFreeString(name);
        CheckTest(hr == S_OK, "hr==S_OK", TestStandardRoutines, __LINE__);
        MOX::SendDataMessageAndWait(calc.Get(), MOX::GetMessageIdBase(), VSK::String(expression.c_str()),
                                    VSK::String(), static_cast<LONG>(channel.index), channel.kind);
    }
}

LONG ConvertStartPosition(LONG record, LONG tick, IHostTestObject* hostObject)
{
    LONG index[2] = {0, 0};
    hostObject->PositionToIndex(tick, record, index);
    // Going through ULONG prevents sign extension: an index with bits 0x80000000 becomes
    // 2147483648, not a negative number.
    const auto wide = static_cast<LONGLONG>(static_cast<ULONG>(index[0]));
    TickPosition position(record, tick);
    hostObject->IndexToPosition(wide, &position);
    return position.mRecordOffset;
}

}  // namespace stdtests
