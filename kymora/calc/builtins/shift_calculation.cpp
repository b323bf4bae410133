#include "kymora/calc/builtins/shift_calculation.h"

#include "kymora/calc/builtins/sample_calculation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace kymora::calc {

namespace {

constexpr float outside = std::numeric_limits<float>::quiet_NaN();

// The source is read ahead of the output for a delay (the values read wait in a line, the
// ticks before the record's start are only counted, so a delay far beyond the record holds
// no more than the record) and at the shifted tick for an advance; either way the stream
// ends where its source does, which is the record's end.
class Shift final : public SampleCalculation {
public:
    Shift(ICalcEnumClass2* calcClass, ULONG context) : SampleCalculation(calcClass, context, 1) {}

private:
    bool load(std::span<const double> numbers) override
    {
        if (numbers.size() != 1 || !std::isfinite(numbers[0]))
            return false;
        seconds_ = numbers[0];
        return true;
    }
    std::vector<double> save() const override { return {seconds_}; }
    SampleCalculation* copy() const override
    {
        auto* twin = new (std::nothrow) Shift(class_object(), context());
        if (twin != nullptr)
            twin->seconds_ = seconds_;
        return twin;
    }

    bool started() override
    {
        const double ticks = std::round(seconds_ / tick_period());
        if (!(tick_period() > 0.0) || !(std::abs(ticks) < std::numeric_limits<LONG>::max()))
            return false;
        delay_ = static_cast<LONG>(ticks);
        seek(0);
        return true;
    }

    LONG seek(LONG tick) override
    {
        SourceReader& source = sources()[0];
        line_.clear();
        before_start_ = 0;
        ended_ = false;
        end_.reset();
        if (delay_ <= 0) {
            const std::int64_t target = std::int64_t{tick} - delay_;
            ahead_ = static_cast<LONG>(std::min<std::int64_t>(target, CalcEndTick));
            behind_ = true;
            return reach_ahead() && end_ ? std::min(tick, *end_) : tick;
        }
        const LONG first = std::max<LONG>(tick - delay_, 0);
        const LONG reached = source.seek(first);
        if (reached < first)
            return reached;
        before_start_ = std::int64_t{first} - (std::int64_t{tick} - delay_);
        // In pieces: a seek far past the record's end must not ask for all of it at once.
        std::vector<float> values(static_cast<std::size_t>(std::min<LONG>(tick - first, 4096)));
        for (LONG at = first; at < tick;) {
            const auto wanted = static_cast<ULONG>(std::min<std::int64_t>(tick - at, values.size()));
            const ULONG got = source.read(values.data(), wanted);
            line_.insert(line_.end(), values.begin(), values.begin() + got);
            at += static_cast<LONG>(got);
            if (got < wanted) {
                line_.clear();
                before_start_ = 0;
                return at;
            }
        }
        return tick;
    }

    ULONG read(float* out, ULONG count) override
    {
        SourceReader& source = sources()[0];
        ended_ = false;
        if (delay_ > 0) {
            const ULONG got = source.read(out, count);
            for (ULONG i = 0; i < got; ++i) {
                line_.push_back(out[i]);
                if (before_start_ > 0) {
                    out[i] = outside;
                    --before_start_;
                } else {
                    out[i] = line_.front();
                    line_.pop_front();
                }
            }
            ended_ = got < count && source.ended();
            return got;
        }
        ULONG got = 0;
        if (!reach_ahead())
            return 0;
        if (!end_) {
            got = source.read(out, count);
            if (got == count || !source.ended())
                return got;
            end_ = source.position();
        }
        // Past the source's end the advanced values lie beyond the record.
        const std::int64_t left = std::int64_t{*end_} - position();
        const ULONG done = static_cast<ULONG>(std::clamp<std::int64_t>(left, 0, count));
        for (ULONG i = got; i < done; ++i)
            out[i] = outside;
        ended_ = done < count;
        return done;
    }

    bool ended() const override { return ended_; }

    // For an advance: moves the source to the tick the output's position reads. False while a
    // growing record has not reached it yet; where the record has really ended short of it,
    // that is its end.
    bool reach_ahead()
    {
        if (!behind_)
            return true;
        SourceReader& source = sources()[0];
        if (source.seek(ahead_) < ahead_) {
            float probe = 0;
            if (source.read(&probe, 1) == 1 && source.seek(ahead_) < ahead_)
                return false;
            if (source.position() < ahead_) {
                if (!source.ended())
                    return false;
                end_ = source.position();
            }
        }
        behind_ = false;
        return true;
    }

    double seconds_ = 0.0;
    LONG delay_ = 0;
    // For an advance: the record's end, once the source has reached it, and the source's tick
    // that the output's position reads.
    std::optional<LONG> end_;
    LONG ahead_ = 0;
    bool behind_ = false;
    // For a delay: the source's values not given out yet, and the ticks still to come whose
    // shifted tick lies before the record's start.
    std::deque<float> line_;
    std::int64_t before_start_ = 0;
    bool ended_ = false;
};

}  // namespace

ICalcEnum* create_shift(ICalcEnumClass2* calcClass, ULONG context)
{
    return new (std::nothrow) Shift(calcClass, context);
}

}  // namespace kymora::calc
