// The document file keeps what the recording's text cannot (conversions, calibrated units)
// and the modules' streams byte for byte; what does not read is refused whole.

#include "kymora/documentfile/document_file.h"

#include "kymora/record.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace kymora {
namespace {

Document two_records()
{
    Document document;
    document.add_channel(L"LVP", L"mV");
    document.add_channel(L"LVV", L"RVU");
    for (int r = 0; r < 2; ++r) {
        document.add_record(10.0 * r, 0.001);
        const std::vector<float> samples = {0.5f, -1.25f, 3.0f};
        document.append_samples(r, 0, samples);
        document.append_samples(r, 1, samples);
    }
    RecordChannel& calibrated = document.record(1).channel(0);
    calibrated.calibrated_unit = L"mmHg";
    calibrated.conversion = {10.0, -5.0, 1, {L"0", L"1", L"-5", L"5"}};
    document.record(0).channel(1).calibrated_unit = L"µL";
    document.record(0).channel(1).conversion = {0.1 + 0.2, 1e-300, 6, {}};
    return document;
}

const std::vector<ModuleStream> streams = {
    {L"Tavrin", 0, std::string("\x16\0\0\0state", 9)}, {L"Tavrin", 1, ""}, {L"Other", 0, "x"}};

TEST(DocumentFile, KeepsConversionsAndStreamsExactly)
{
    const Document original = two_records();
    const DocumentFile read = parse_document_file(document_file_bytes(original, streams));
    ASSERT_EQ(read.recording.record_count(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            EXPECT_EQ(read.recording.record(r).channel(c).conversion, original.record(r).channel(c).conversion);
            EXPECT_EQ(read.recording.record(r).channel(c).calibrated_unit, original.record(r).channel(c).calibrated_unit);
            EXPECT_EQ(read.recording.record(r).length(), 3);
        }
    EXPECT_EQ(read.recording.record(1).start_time(), 10.0);
    ASSERT_EQ(read.streams.size(), streams.size());
    for (const ModuleStream& kept : streams) {
        const auto found = std::find_if(read.streams.begin(), read.streams.end(), [&](const ModuleStream& s) {
            return s.module == kept.module && s.index == kept.index;
        });
        ASSERT_NE(found, read.streams.end());
        EXPECT_EQ(found->bytes, kept.bytes);
    }
}

// Every cut refuses with a reason: the file is read whole or not at all.
TEST(DocumentFile, CutFileIsRefusedAtEveryLength)
{
    const std::string bytes = document_file_bytes(two_records(), streams);
    for (std::size_t k = 0; k < bytes.size(); k += 37) {
        SCOPED_TRACE(k);
        EXPECT_THROW(parse_document_file(bytes.substr(0, k)), DocumentFileError);
    }
}

TEST(DocumentFile, RefusesAModuleNameNoStorageCanHold)
{
    EXPECT_THROW(document_file_bytes(two_records(), {{std::wstring(40, L'a'), 0, ""}}), DocumentFileError);
}

}  // namespace
}  // namespace kymora
