#pragma once

// The host's sampling controller as the preview meets it, and the factory of the data sources
// it samples into. The controller plays data into the sampling links attached to it (a data
// source's ISamplingLink, sampling_link.h); what it samples from is the host's.

#include "host/command_interfaces.h"
#include "host/sampling_link.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/storage.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// {C3F1A2D4-5E6B-4C7D-8E9F-0A1B2C3D4E5F}
inline constexpr IID IID_IHostSampler = {0xC3F1A2D4, 0x5E6B, 0x4C7D,
                                         {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
// {61E90691-D087-4454-A234-A132834C7D1C}
inline constexpr IID IID_ISamplingSourceFactory = {0x61E90691, 0xD087, 0x4454,
                                                   {0xA2, 0x34, 0xA1, 0x32, 0x83, 0x4C, 0x7D, 0x1C}};

// {C3F1A2D5-5E6B-4C7D-8E9F-0A1B2C3D4E5F}
inline constexpr IID IID_IHostCommand = {0xC3F1A2D5, 0x5E6B, 0x4C7D,
                                         {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
// {C3F1A2D6-5E6B-4C7D-8E9F-0A1B2C3D4E5F}
inline constexpr IID IID_IHostSamplingControls = {0xC3F1A2D6, 0x5E6B, 0x4C7D,
                                                  {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};

// Answered by Start and StartAgain when sampling runs already: not a failure.
inline constexpr HRESULT SamplingAlreadyRunning = static_cast<HRESULT>(0xA004820F);
// The state query's arguments as callers pass them.
inline constexpr ULONG SamplerStateAny = 0x80000000;

struct IHostSampler : IUnknown {
    // Stops sampling; S_FALSE when it was not running.
    virtual HRESULT Stop(ULONG reserved) = 0;
    // Prepares a start. *startAgain VARIANT_TRUE asks the caller for StartAgain, which starts.
    // A failure leaves the reason in *error (the caller frees it).
    virtual HRESULT Start(ULONG reserved, VARIANT_BOOL* startAgain, BSTR* error) = 0;
    virtual HRESULT StartAgain(ULONG reserved, double time, BSTR* error) = 0;
    // Where the next start begins; the host's meaning.
    virtual HRESULT SetPosition(ULONG reserved, ULONG where, ULONG how) = 0;
    // *state non-zero while sampling runs.
    virtual HRESULT GetState(ULONG reserved, ULONG which, LONG* state) = 0;
    // The links that hear the sampled data; S_FALSE for a link attached already or not at all.
    virtual HRESULT Attach(ISamplingLink* link) = 0;
    virtual HRESULT Detach(ISamplingLink* link) = 0;

protected:
    ~IHostSampler() = default;
};

// Makes the data sources sampling records into; a source it made answers it too, to take the
// storage it keeps its data in.
struct ISamplingSourceFactory : IUnknown {
    // A new source (one reference for the caller) that answers IID_ISamplingLink.
    virtual HRESULT CreateSource(ULONG reserved, IUnknown** source) = 0;
    virtual HRESULT SetStorage(ULONG reserved, IStorage* storage) = 0;

protected:
    ~ISamplingSourceFactory() = default;
};

// A command of the host application's own, as a pane's button runs it.
struct IHostCommand : IUnknown {
    virtual HRESULT Execute(ULONG argument) = 0;
    // Fills the enabler: enabled, text and check flags.
    virtual HRESULT QueryEnable(IMOXCommandEnabler* enabler) = 0;
    // S_OK when the command can run now, S_FALSE when not.
    virtual HRESULT IsAvailable() = 0;
    // S_OK while what the command started runs, S_FALSE when not.
    virtual HRESULT IsRunning() = 0;

protected:
    ~IHostCommand() = default;
};

// The host's sampling commands and state, as the sampling panes find them on the host object.
inline constexpr ULONG StartStopSamplingCommand = 0;
inline constexpr ULONG RecordMonitorSamplingCommand = 1;
struct IHostSamplingControls : IUnknown {
    // E_NOTIMPL (null) for a command the host has not.
    virtual HRESULT GetCommand(ULONG which, IHostCommand** command) = 0;
    virtual HRESULT GetSampler(IHostSampler** sampler) = 0;

protected:
    ~IHostSamplingControls() = default;
};
