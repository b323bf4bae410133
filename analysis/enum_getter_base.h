#pragma once

// Runs one of the host's calculations outside a view: creates it from its class id and a text,
// opens and binds the inputs it needs on a record of a host document and starts it; the caller
// reads its output through its event interface. Registered as an online-data sink of the
// document (mode 0), it is told when a record ends.

#include "analysis/calc_interface_ids.h"
#include "host/host_test_object.h"
#include "kymora/services/online_data.h"
#include "platform/com/com_ptr.h"

#include <functional>
#include <string_view>
#include <vector>

template <>
struct InterfaceId<IOnlineDataSink> {
    static constexpr const IID& iid = IID_IOnlineDataSink;
};

namespace ExtLib {

class EnumGetterBase : public SimpleUnknownImp1<IOnlineDataSink, 1> {
public:
    // Mode 0 registers with the document's online-data service; modes 1 and 2 do not. Modes 0
    // and 2 start the calculation online (flags 0xC0000000), mode 1 with flags 0.
    EnumGetterBase(IUnknown* document, std::function<void()> completion, ULONG mode);
    EnumGetterBase(IUnknown* document, ULONG mode);
    ~EnumGetterBase() override;

    // A source of the calculation: sample kind 4 with `second`, else 1 with `first`, else events.
    void AddSource(IUnknown* source, bool first, bool second);
    void ClearSources();

    // Creates the calculation of the class the host registers under the message id `classId`
    // (with the document's calculation context unless `withoutSource`) and gives it the text,
    // lower-cased. A previous calculation goes first; so does a running enumeration.
    bool CreateEnum(ULONG classId, bool withoutSource, std::wstring_view text);
    // The calculation's event stream with one reference, or null.
    IEnumEventEx* GetEnumInterface() const;
    // Releases the calculation and empties the sources; nothing while an enumeration runs.
    void ReleaseCalculation();

    // Opens the inputs on a record from `start` up to `end` (-1: no end; online modes 0 and 2
    // always follow the record until it ends), binds them and starts the calculation at `start`.
    // False while an enumeration runs or when an input cannot open.
    bool GetRecordData(LONG record, LONG start, LONG end);
    // GetRecordData at the position; an end of -1.0 is first the record's length.
    bool SetSources(const TickPosition& position, double end = -1.0);
    void Stop();

    bool IsRegistered() const noexcept { return registered_; }
    bool IsRunning() const noexcept { return running_; }

    // A sample stream of `calculation` positioned at `start`, one reference for the caller.
    static bool StartEnumAt(ICalcEnum* calculation, ULONG flags, LONG start,
                            IEnumFloatEx** enumerator);

    // The sink's calls: an ended record completes and stops the calculation; the rest are
    // heard and answered.
    HRESULT GetSinkInfo(ULONG* word, WORD* flag) override;
    HRESULT SamplingStarted(ULONG) override { return S_OK; }
    HRESULT BlockStarted(LONG, LONG, LONGLONG, LONGLONG, LONGLONG, LONG, LONG, LONG, WORD) override { return S_OK; }
    HRESULT NewData(ULONG) override { return S_OK; }
    HRESULT BlockEnded(LONG record, LONG position) override;
    HRESULT SamplingStopped(WORD) override { return S_OK; }
    HRESULT Reserved9(ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved10(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved11(ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Reserved12(ULONG) override { return S_OK; }
    HRESULT GetValue(ULONG* value) override;
    HRESULT GetPosition(LONG, LONG, LONG, LONG, LONG* position) override;

private:
    struct SourceDescription {
        ComPtr<IUnknown> source;
        bool first;
        bool second;
    };

    void Register();
    ULONG StartFlags() const noexcept { return mode_ == 1 ? 0 : 0xC0000000; }

    ComPtr<ICalcEnum> calculation_;
    ComPtr<IUnknown> document_;
    std::vector<SourceDescription> sources_;
    bool registered_ = false;
    ULONG mode_;
    bool running_ = false;
    std::vector<ComPtr<IUnknown>> inputs_;
    std::function<void()> completion_;
};

// Lets the foundation's channel mean open sample streams through StartEnumAt.
void InstallStartEnumAt();

}  // namespace ExtLib
