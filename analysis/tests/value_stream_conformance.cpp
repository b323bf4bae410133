/*
 * Checks a calculation's value stream against itself: a fresh stream read in large blocks gives
 * the reference, and further streams over the same recording must reproduce it in other block
 * sizes and after skips. OpenedValues builds a separate document, engine and stream for each use,
 * so no read position carries over between them. ReadAll drains a stream from wherever it stands,
 * which lets the skip test compare the rest with a tail of the reference.
 */
#include "value_stream_conformance.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "platform/com/com_ptr.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace tavrin_test {
namespace {

// Values compared bit for bit, so that marker NaNs count too.
using Bits = std::vector<std::uint32_t>;

class OpenedValues {
public:
    explicit OpenedValues(const ValueStreamCase& c)
    {
        c.recording(document_);
        // The class has to be registered before bind, which resolves the expression that uses it.
        if (c.class_object != nullptr)
            kymora::calc::CalcRegistry::instance().register_class(c.clsid, c.class_object());
        const ComPtr<IUnknown> stream = engine_.open(*engine_.bind(c.expression).plan, 0);
        stream->QueryInterface(IID_IEnumFloatEx, reinterpret_cast<void**>(values_.ReleaseAndGetAddressOf()));
    }

    IEnumFloatEx* values() const { return values_.Get(); }

private:
    // Members are destroyed in reverse order: the stream is released before the engine, and the
    // engine before the document it was built on.
    kymora::Document document_;
    kymora::calc::CalcDocument engine_{document_};
    ComPtr<IEnumFloatEx> values_;
};

Bits ReadAll(IEnumFloatEx* values, ULONG perCall)
{
    Bits out;
    std::vector<float> buffer(perCall);
    // The bound ends the loop for a stream that never reports its end.
    for (int guard = 0; guard < 10000000; ++guard) {
        ULONG fetched = 0;
        const HRESULT hr = values->Next(perCall, buffer.data(), &fetched);
        EXPECT_LE(fetched, perCall);
        for (ULONG i = 0; i < fetched; ++i)
            out.push_back(std::bit_cast<std::uint32_t>(buffer[i]));
        // Checked after the copy, because the last call can deliver a partial block together with
        // a result other than S_OK.
        if (hr != S_OK)
            break;
    }
    return out;
}

Bits Reference(const ValueStreamCase& c)
{
    OpenedValues fresh(c);
    const Bits all = ReadAll(fresh.values(), 100000);
    EXPECT_GE(all.size(), 2000u) << "the recording must give values";
    return all;
}

Bits From(const Bits& all, std::size_t first) { return Bits(all.begin() + static_cast<std::ptrdiff_t>(first), all.end()); }

TEST_P(ValueStreamConformance, ReadsTheSameValuesInBlocksOfEverySize)
{
    const Bits all = Reference(GetParam());
    // With at least 2000 values, even blocks of 1025 need more than one call.
    for (ULONG perCall : {1u, 7u, 1024u, 1025u}) {
        SCOPED_TRACE(perCall);
        OpenedValues opened(GetParam());
        EXPECT_EQ(ReadAll(opened.values(), perCall), all);
        LONG position = 0;
        opened.values()->GetPosition(&position);
        EXPECT_EQ(position, static_cast<LONG>(all.size()));
    }
}

TEST_P(ValueStreamConformance, SkipsBothWaysAndReadsOnFromThere)
{
    const Bits all = Reference(GetParam());
    OpenedValues opened(GetParam());
    const auto size = static_cast<LONG>(all.size());
    LONG at = 0;
    // Each round reads to the end, so later skips start from there. With 3000 values the skips are
    // +1500, then -2000, -1, -2999, -3000 and -1499.
    for (LONG target : {size / 2, size / 3, size - 1, 1, 0, size / 2 + 1}) {
        SCOPED_TRACE(target);
        LONG skipped = 0;
        EXPECT_EQ(opened.values()->Skip(target - at, &skipped), S_OK);
        EXPECT_EQ(skipped, target - at);
        LONG position = 0;
        opened.values()->GetPosition(&position);
        EXPECT_EQ(position, target);
        EXPECT_EQ(ReadAll(opened.values(), 333), From(all, static_cast<std::size_t>(target)));
        at = size;
    }
    // Past the end: as far as there is, and said so.
    LONG skipped = 0;
    opened.values()->Skip(-size, &skipped);
    EXPECT_EQ(opened.values()->Skip(size + 10, &skipped), S_FALSE);
    EXPECT_EQ(skipped, size);
}

}  // namespace
}  // namespace tavrin_test
