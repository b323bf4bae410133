/*
 * Builds a module document over a fixed in-memory recording and moves its settings streams in and
 * out as byte strings. Load, StartNew and Save each ask the document afresh for the persistence
 * object of their index. Apart from that, SettingsInput packs two streams into one input and
 * SplitSettingsInput cuts such an input apart again, accepting bytes of any length.
 */
#include "fuzz/settings_document.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "document/tests/settings_records.h"
#include "kymora/document.h"
#include "platform/com/persist.h"

namespace fuzz {
namespace {

constexpr LONG StreamPersistence = 2;

// Each channel is constant, at 1, 2 and 3 in the order added, with 200 samples in each record.
std::shared_ptr<kymora::Document> SmallRecording()
{
    auto recording = std::make_shared<kymora::Document>();
    recording->add_channel(L"Pressure", L"mmHg");
    recording->add_channel(L"Volume", L"\u00B5L");
    recording->add_channel(L"ECG", L"mV");
    for (std::size_t record = 0; record < 2; ++record) {
        recording->add_record(static_cast<double>(record) * 10.0, 0.001);
        for (std::size_t channel = 0; channel < 3; ++channel)
            recording->append_samples(record, channel, std::vector<float>(200, static_cast<float>(channel + 1)));
    }
    return recording;
}

// Null when the document does not answer S_OK or the object lacks the interface. The callers use
// the result at once, so their index must be one the document serves.
ComPtr<IPersistStreamInit> PersistOf(Tavrin::TavrinDocument& document, LONG index)
{
    ULONG word = 0;
    ComPtr<IUnknown> object;
    ComPtr<IPersistStreamInit> persist;
    if (document.GetPersistObject(index, StreamPersistence, &word, object.ReleaseAndGetAddressOf()) == S_OK)
        object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
    return persist;
}

}  // namespace

std::string SettingsInput(const SettingsStreams& streams)
{
    const auto length = static_cast<std::uint32_t>(streams.state.size());
    std::string input(4, '\0');
    // Low byte first: a length of 300 is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) input[static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
    return input + streams.state + streams.setup;
}

SettingsStreams SplitSettingsInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i) length |= std::uint32_t{data[i]} << (8 * i);
    const std::size_t rest = size > 4 ? size - 4 : 0;
    // With 10 input bytes, 6 follow the length: a length of 4 gives streams of 4 and 2 bytes, a
    // length of 100 gives 6 and none.
    const std::size_t state = std::min<std::size_t>(length, rest);
    const char* bytes = reinterpret_cast<const char*>(data) + std::min<std::size_t>(size, 4);
    return {std::string(bytes, state), std::string(bytes + state, rest - state)};
}

SettingsDocument::SettingsDocument()
{
    // Built on first use and shared by later documents, so a run does not make the samples again
    // for each input.
    static const std::shared_ptr<kymora::Document> recording = SmallRecording();
    host_ = kymora::hostobjects::HostDocument::create(recording);
    document_ = ComPtr<Tavrin::TavrinDocument>(
        new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host_.Get())));
}

// Detach comes while host_ is still held; the members then go in reverse order, document_ before
// host_.
SettingsDocument::~SettingsDocument() { document_->Detach(); }

HRESULT SettingsDocument::Load(LONG index, const std::string& bytes)
{
    return PersistOf(Document(), index)->Load(document_tests::StreamWith(bytes).Get());
}

void SettingsDocument::StartNew(LONG index) { PersistOf(Document(), index)->InitNew(); }

std::string SettingsDocument::Save(LONG index)
{
    const ComPtr<IStream> stream = document_tests::StreamWith("");
    if (PersistOf(Document(), index)->Save(stream.Get(), TRUE) != S_OK) return {};
    return document_tests::BytesOf(stream.Get());
}

}  // namespace fuzz
