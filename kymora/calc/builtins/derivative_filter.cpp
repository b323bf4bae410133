#include "kymora/calc/builtins/derivative_filter.h"

#include "kymora/calc/builtins/sample_calculation.h"
#include "kymora/calc/builtins/savitzky_golay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>

namespace kymora::calc {

namespace {

bool integral(double value)
{
    return std::isfinite(value) && std::trunc(value) == value && std::abs(value) < 1e9;
}

// Wider windows are refused: the filter holds the samples of a window, so a mistyped width
// would exhaust memory. A million samples is over a minute at 10 kHz, far wider than any beat.
constexpr std::int32_t widest_window = 1000001;

class DerivativeFilter final : public SampleCalculation {
public:
    DerivativeFilter(ICalcEnumClass2* calcClass, ULONG context)
        : SampleCalculation(calcClass, context, 1)
    {
    }

private:
    bool load(std::span<const double> numbers) override
    {
        if (numbers.size() < 2 || numbers.size() > 3)
            return false;
        for (double n : numbers)
            if (!integral(n))
                return false;
        const auto window = static_cast<std::int32_t>(numbers[0]);
        const auto derivative = static_cast<std::int32_t>(numbers[1]);
        if ((window >= 3 && window % 2 == 0) || window > widest_window || derivative < 0 || derivative > 2 ||
            (numbers.size() == 3 && numbers[2] != 2))
            return false;
        window_ = window;
        derivative_ = derivative;
        return true;
    }
    std::vector<double> save() const override { return {double(window_), double(derivative_), 2}; }
    SampleCalculation* copy() const override
    {
        auto* twin = new (std::nothrow) DerivativeFilter(class_object(), context());
        if (twin != nullptr) {
            twin->window_ = window_;
            twin->derivative_ = derivative_;
        }
        return twin;
    }

    bool started() override
    {
        try {
            filter_.emplace(window_, derivative_, tick_period());
        } catch (const std::invalid_argument&) {
            return false;
        }
        origin_ = sources()[0].position();
        raw_.clear();
        raw_tick_ = origin_;
        end_.reset();
        running_.reset();
        ended_ = false;
        return true;
    }

    void cloned_from(const SampleCalculation& original) override
    {
        origin_ = static_cast<const DerivativeFilter&>(original).origin_;
    }

    LONG seek(LONG tick) override
    {
        // Finds out whether the centre lies inside the source; the next read refills from it.
        const LONG centre = origin_ + tick;
        raw_.clear();
        raw_tick_ = sources()[0].seek(centre);
        ended_ = false;
        if (raw_tick_ < centre) {
            end_ = raw_tick_;
            return std::max<LONG>(raw_tick_ - origin_, 0);
        }
        return tick;
    }

    ULONG read(float* out, ULONG count) override
    {
        SourceReader& source = sources()[0];
        const std::int64_t half = filter_->half_window();
        const std::int64_t centre = std::int64_t{origin_} + position();
        const std::int64_t low = std::max<std::int64_t>(filter_->start(centre, running_) - half, 0);
        const std::int64_t high = centre + count + half;

        // Keep what the sums still need of the last read; else start again from `low`. What
        // they no longer need is dropped once it outweighs the rest, so that a wide window is
        // not moved along at every read.
        const std::int64_t held_end = raw_tick_ + static_cast<std::int64_t>(raw_.size());
        if (raw_tick_ > low || held_end < low || source.position() != held_end) {
            raw_.clear();
            raw_tick_ = source.seek(static_cast<LONG>(low));
            if (raw_tick_ < low)
                end_ = raw_tick_;
        } else if (2 * (low - raw_tick_) > static_cast<std::int64_t>(raw_.size())) {
            raw_.erase(raw_.begin(), raw_.begin() + (low - raw_tick_));
            raw_tick_ = static_cast<LONG>(low);
        }
        const std::int64_t limit = end_ ? std::min<std::int64_t>(high, *end_) : high;
        while (raw_tick_ + static_cast<std::int64_t>(raw_.size()) < limit) {
            const std::size_t had = raw_.size();
            const auto wanted = static_cast<ULONG>(limit - raw_tick_ - had);
            raw_.resize(had + wanted);
            const ULONG got = source.read(raw_.data() + had, wanted);
            raw_.resize(had + got);
            if (got < wanted) {
                if (source.ended())
                    end_ = source.position();
                break;
            }
        }

        // A centre is ready when its window is complete or the source has ended after it.
        const std::int64_t available = raw_tick_ + static_cast<std::int64_t>(raw_.size());
        const std::int64_t ready = end_ ? std::int64_t{*end_} - centre : available - half - centre;
        const auto done = static_cast<ULONG>(std::clamp<std::int64_t>(ready, 0, count));
        ended_ = end_.has_value() && done < count;
        if (done == 0)
            return 0;
        const std::optional<std::int64_t> end = end_ ? std::optional<std::int64_t>(*end_) : std::nullopt;
        filter_->apply(HeldSamples{raw_, raw_tick_, end}, centre, std::span<float>(out, done), running_);
        return done;
    }

    bool ended() const override { return ended_; }

    std::int32_t window_ = 3;
    std::int32_t derivative_ = 1;
    std::optional<SavitzkyGolay> filter_;
    LONG origin_ = 0;
    // Source values of ticks [raw_tick_, raw_tick_ + raw_.size()); the source stands after them.
    std::vector<float> raw_;
    LONG raw_tick_ = 0;
    // Where the source ends, once known.
    std::optional<LONG> end_;
    // The window's sums at the last output given.
    std::optional<SavitzkyGolay::Sums> running_;
    bool ended_ = false;
};

}  // namespace

ICalcEnum* create_derivative_filter(ICalcEnumClass2* calcClass, ULONG context)
{
    return new (std::nothrow) DerivativeFilter(calcClass, context);
}

}  // namespace kymora::calc
