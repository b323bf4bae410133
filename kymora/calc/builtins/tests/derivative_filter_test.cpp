#include "calc_test_support.h"
#include "vector_source.h"

#include <cmath>
#include <numbers>

namespace kymora::calc {
namespace {

using test_support::VectorSource;

// The derivative filter as the module runs it over a buffer: a source with margins of w/2
// repeating the edge samples, advanced by w/2, then the buffer's n values read back.
std::vector<float> filter_buffer(const std::vector<float>& samples, int window, int derivative,
                                 double dt, ULONG block = 128)
{
    const LONG margin = window / 2;
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(samples, margin));
    LONG skipped = 0;
    source->Skip(margin, &skipped);
    const auto filter = test_support::started(
        L"SGDeriv", std::to_wstring(window) + L"\t" + std::to_wstring(derivative) + L"\t2",
        {source.Get()}, dt);
    EXPECT_EQ(filter->SetPosition(0), S_OK);
    const auto stream = test_support::query<IEnumFloatEx>(filter.Get(), IID_IEnumFloatEx);
    std::vector<float> values(samples.size());
    for (std::size_t done = 0; done < values.size();) {
        const auto wanted = static_cast<ULONG>(std::min<std::size_t>(block, values.size() - done));
        ULONG fetched = 0;
        EXPECT_EQ(stream->Next(wanted, values.data() + done, &fetched), S_OK);
        EXPECT_EQ(fetched, wanted);
        if (fetched == 0)
            break;
        done += fetched;
    }
    return values;
}

struct EdgeCase {
    int window;
    int n;
    // d/dt of y = 4 + 3t at each output, by hand: inside the buffer 3, at the edges the
    // repeated samples flatten it (the window's weights k / Σk² over the clamped values).
    std::vector<double> slope;
};

class DerivativeFilterLines : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(DerivativeFilterLines, RepeatsTheEdgeSamples)
{
    const auto& c = GetParam();
    const double dt = 0.01;
    std::vector<float> line(c.n);
    for (int i = 0; i < c.n; ++i)
        line[i] = static_cast<float>(4 + 3 * i * dt);
    const auto d1 = filter_buffer(line, c.window, 1, dt);
    ASSERT_EQ(d1.size(), c.slope.size());
    for (std::size_t i = 0; i < d1.size(); ++i)
        EXPECT_NEAR(d1[i], c.slope[i], 1e-4) << "output " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DerivativeFilterLines,
    ::testing::Values(
        // w = 1 acts as 3: (y1 - y0) / 2dt at the first sample.
        EdgeCase{1, 5, {1.5, 3, 3, 3, 1.5}},
        EdgeCase{3, 4, {1.5, 3, 3, 1.5}},
        // w = 5 at the first sample: (-2y0 - y0 + y1 + 2y2) / 10dt = 0.5·3; at the second 0.8·3.
        EdgeCase{5, 7, {1.5, 2.4, 3, 3, 3, 2.4, 1.5}},
        // A single sample has no slope.
        EdgeCase{1, 1, {0}}));

// Exact inside the buffer for a quadratic: y = 1 - 2t + 3t², y' = -2 + 6t, y'' = 6.
TEST(DerivativeFilter, DifferentiatesAQuadraticThroughTheMargins)
{
    const double dt = 0.01;
    const int n = 100;
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        y[i] = static_cast<float>(1 - 2 * t + 3 * t * t);
    }
    for (int window : {1, 3, 9, 25}) {
        const int half = std::max(window, 3) / 2;
        const auto d1 = filter_buffer(y, window, 1, dt);
        const auto d2 = filter_buffer(y, window, 2, dt);
        ASSERT_EQ(d1.size(), std::size_t(n));
        ASSERT_EQ(d2.size(), std::size_t(n));
        for (int i = half; i < n - half; ++i) {
            // The float samples' rounding, 1.2e-7, magnified by the weights: below 1e-4 and 1e-2.
            EXPECT_NEAR(d1[i], -2 + 6 * i * dt, 1e-4) << "w " << window << ", i " << i;
            EXPECT_NEAR(d2[i], 6, 1e-2) << "w " << window << ", i " << i;
        }
    }
}

// A sine through the filter, read in odd blocks: gain·cos and gain·sin inside the buffer,
// with the gains of the least-squares quadratic over the window.
TEST(DerivativeFilter, FollowsASineInAnyBlocks)
{
    const double dt = 0.001;
    const double omega = 2 * std::numbers::pi * 2;
    const int window = 31;
    const int m = window / 2;
    const int n = 3000;
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = static_cast<float>(std::sin(omega * i * dt));
    double s2 = 0, s4 = 0;
    for (int k = -m; k <= m; ++k) {
        s2 += k * k;
        s4 += double(k) * k * k * k;
    }
    double g1 = 0, g2 = 0;
    for (int k = -m; k <= m; ++k) {
        g1 += k * std::sin(omega * k * dt) / (s2 * dt);
        g2 += 2 * (k * k - s2 / window) * std::cos(omega * k * dt) / ((s4 - s2 * s2 / window) * dt * dt);
    }
    const auto d1 = filter_buffer(y, window, 1, dt, 7);
    const auto d2 = filter_buffer(y, window, 2, dt, 128);
    ASSERT_EQ(d1.size(), std::size_t(n));
    for (int i = m; i < n - m; ++i) {
        EXPECT_NEAR(d1[i], g1 * std::cos(omega * i * dt), 2e-4 * omega) << i;
        EXPECT_NEAR(d2[i], g2 * std::sin(omega * i * dt), 2e-3 * omega * omega) << i;
    }
    EXPECT_EQ(filter_buffer(y, window, 1, dt, 128), d1);
}

// Moving back re-reads the same values; a move past the end stops there.
TEST(DerivativeFilter, SeeksByTick)
{
    std::vector<float> y(500);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = static_cast<float>(std::cos(i * 0.05) * i);
    ComPtr<VectorSource> source;
    source.Attach(VectorSource::create(y));
    const auto filter = test_support::started(L"SGDeriv", L"11\t1\t2", {source.Get()}, 0.01);
    const auto all = test_support::read_all(filter.Get());
    ASSERT_EQ(all.size(), y.size());

    const auto stream = test_support::query<IEnumFloatEx>(filter.Get(), IID_IEnumFloatEx);
    LONG skipped = 0;
    EXPECT_EQ(stream->Skip(-300, &skipped), S_OK);
    EXPECT_EQ(skipped, -300);
    std::vector<float> again(10);
    ULONG fetched = 0;
    EXPECT_EQ(stream->Next(10, again.data(), &fetched), S_OK);
    EXPECT_EQ(std::vector<float>(all.begin() + 200, all.begin() + 210), again);

    EXPECT_EQ(filter->SetPosition(450), S_OK);
    EXPECT_EQ(test_support::read_all(filter.Get()), std::vector<float>(all.begin() + 450, all.end()));
    EXPECT_EQ(stream->Skip(1000, &skipped), S_FALSE);
    LONG position = 0;
    stream->GetPosition(&position);
    EXPECT_EQ(position, 500);
}

// While the record grows, only the outputs whose window is complete are given (S_OK); the
// rest follow once the samples come, the same as in one pass.
TEST(DerivativeFilter, WaitsForAGrowingRecord)
{
    std::vector<float> y(100);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = static_cast<float>(std::sin(i * 0.1));
    ComPtr<VectorSource> whole;
    whole.Attach(VectorSource::create(y));
    const auto expected = test_support::read_all(
        test_support::started(L"SGDeriv", L"5\t1\t2", {whole.Get()}, 0.01).Get());

    ComPtr<VectorSource> growing;
    growing.Attach(VectorSource::create(std::vector<float>(y.begin(), y.begin() + 50), 0, true));
    const auto filter = test_support::started(L"SGDeriv", L"5\t1\t2", {growing.Get()}, 0.01);
    const auto stream = test_support::query<IEnumFloatEx>(filter.Get(), IID_IEnumFloatEx);
    std::vector<float> values(100);
    ULONG first = 0, second = 0;
    EXPECT_EQ(stream->Next(100, values.data(), &first), S_OK);
    EXPECT_EQ(first, 48u);
    growing->append(std::vector<float>(y.begin() + 50, y.end()));
    growing->stop_growing();
    EXPECT_EQ(stream->Next(100 - first, values.data() + first, &second), S_OK);
    EXPECT_EQ(first + second, 100u);
    EXPECT_EQ(values, expected);
    ULONG none = 1;
    EXPECT_EQ(stream->Next(10, values.data(), &none), S_FALSE);
    EXPECT_EQ(none, 0u);
}

TEST(DerivativeFilter, RefusesSettingsItCannotHonour)
{
    // 41111111 once made every output sample read 41 million; the widest window is 1000001.
    for (const wchar_t* text : {L"4\t1\t2", L"5\t3\t2", L"5\t-1\t2", L"5\t1\t3", L"5.5\t1\t2",
                                L"5", L"", L"5\tone\t2", L"5\t1\t2\t7", L"1000003\t1", L"41111111\t2\t2"}) {
        ComPtr<ICalcEnum> filter;
        ASSERT_EQ(test_support::builtin(L"SGDeriv")->CreateEnum(0, filter.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(test_support::load(filter.Get(), text), E_INVALIDARG) << ::testing::PrintToString(std::wstring(text));
    }
}

TEST(DerivativeFilter, SavesWhatItLoaded)
{
    ComPtr<ICalcEnum> filter;
    ASSERT_EQ(builtin_classes().size() > 0, true);
    ASSERT_EQ(test_support::builtin(L"SGDeriv")->CreateEnum(0, filter.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(test_support::load(filter.Get(), L"1000001 0"), S_OK);
    ASSERT_EQ(test_support::load(filter.Get(), L"7 2 2"), S_OK);
    IVSKString* saved = nullptr;
    ASSERT_EQ(filter->SaveSettings(&saved), S_OK);
    EXPECT_EQ(string_text(saved), L"7\t2\t2");
    saved->Release();
}

}  // namespace
}  // namespace kymora::calc
