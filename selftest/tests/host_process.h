#pragma once

// The host as kymora sets it up, for the tests that need its framework: the framework library
// registered with COM, the application object and the unit-test registry. With the module
// loaded too, the host's engine knows the module's calculations.

#include "host/sampling_link.h"
#include "platform/com/com_ptr.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace selftest_testing {

// The host's calendar clock at `seconds` since 1970: the seed of the routines' draws.
void SetClock(std::int64_t seconds);

// Loads the module (libtavrin.so beside the test program) for the object's lifetime.
class LoadedModule {
public:
    LoadedModule();
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

private:
    struct Library;
    std::unique_ptr<Library> library_;
};

// A host test object that answers as the document it wraps, but for its sampling part: a spy
// that notes the calls a data adder makes and passes them on.
class SamplingSpy final : public ISamplingLink {
public:
    struct ChannelCall {
        LONG channel;
        LONG enabled;
        VARIANT_BOOL enabledFlag;
        ComPtr<IUnknown> settings;
        SamplingPeriod channelPeriod;
        SamplingPeriod tickPeriod;
        ULONG kind;
        IVazorDataSource* source;
    };
    struct RecordCall {
        IVazorDataSource* source;
        double tickInterval;
        double startTime;
    };

    explicit SamplingSpy(IUnknown* document) : document_(document) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT CanSample(BSTR* reason, VARIANT_BOOL* can) override;
    HRESULT BeginSampling(ULONG reserved) override;
    HRESULT StartRecord(ULONG reserved, IVazorDataSource* source, double tickInterval, double startTime,
                        double reserved2, ULONG reserved3, ULONG reserved4, ULONG recordOption,
                        VARIANT_BOOL reserved5) override;
    HRESULT TicksAvailable(LONG count) override;
    HRESULT EndRecord(ULONG reserved, ULONG* word) override;
    HRESULT EndSampling(VARIANT_BOOL reserved) override;
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT SetChannel(LONG channel, LONG enabled, VARIANT_BOOL enabledFlag, IUnknown* settings,
                       SamplingPeriod channelPeriod, const SamplingPeriod* tickPeriod, ULONG kind,
                       IVazorDataSource* source) override;

    std::vector<ChannelCall> channels;
    std::vector<RecordCall> records;
    std::vector<LONG> ticks;
    int calls = 0;

private:
    ComPtr<ISamplingLink> link() const;

    IUnknown* document_;
};

}  // namespace selftest_testing
