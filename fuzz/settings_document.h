#pragma once

// The module's document over a small recording, made as the host makes it when it opens a
// file, with its two settings streams loaded and saved through its own persistence objects;
// and the inputs of the settings harness, which carry both streams.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/tavrin_document.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/com/com_ptr.h"

namespace fuzz {

// The streams of one input: the state stream's length as 32 bits little-endian, the state
// stream (0), then the setup stream (1). A length beyond the input takes all of it.
struct SettingsStreams {
    std::string state;
    std::string setup;
};
std::string SettingsInput(const SettingsStreams& streams);
SettingsStreams SplitSettingsInput(const std::uint8_t* data, std::size_t size);

class SettingsDocument {
public:
    // Three channels (pressure in mmHg, volume in µL, ECG in mV) of two records.
    SettingsDocument();
    SettingsDocument(const SettingsDocument&) = delete;
    SettingsDocument& operator=(const SettingsDocument&) = delete;
    ~SettingsDocument();

    // What the persistence object of the index answers for the stream.
    HRESULT Load(LONG index, const std::string& bytes);
    // The stream of the index started new, as a host starts one its file lacks.
    void StartNew(LONG index);
    std::string Save(LONG index);
    Tavrin::TavrinDocument& Document() { return *document_.Get(); }

private:
    ComPtr<kymora::hostobjects::HostDocument> host_;
    ComPtr<Tavrin::TavrinDocument> document_;
};

}  // namespace fuzz
