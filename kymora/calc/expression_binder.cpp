/*
 * Turns a parsed expression tree into a calculation plan by walking it bottom-up. Each node yields
 * either a folded number or a plan, and a number becomes a plan only where a source is required:
 * as an operand beside a source, or as the whole expression. Channel nodes become leaf plans,
 * while operators and calls look up their class in the registry and collect their operands' plans
 * as sources. Along the way the walk records in the result which channels and virtual channel
 * names were read. A problem found on the way is thrown as an ExpressionError with the column of
 * the node at fault.
 */
#include "kymora/calc/expression_binder.h"

#include "kymora/calc/calc_registry.h"
#include "kymora/calc/expression_error.h"
#include "kymora/calc/settings_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

namespace kymora::calc {

namespace {

std::wstring kind_name(ULONG kind)
{
    return kind == CalcKindEventSource ? L"an event source" : L"a sample source";
}

// A typed argument: a folded number or a plan.
using Value = std::variant<double, std::shared_ptr<const CalcPlan>>;

// Holds references only, the result included, so it must not outlive the call that builds it.
// bind() dispatches by node kind and is re-entered by binary() and call() for their operands, one
// recursion per tree level.
class Binder {
public:
    Binder(const CalcRegistry& registry, const std::vector<bool>& channelEvents, const VirtualChannelResolver& resolve,
           BoundExpression& result)
        : registry_(registry), channel_events_(channelEvents), resolve_(resolve), result_(result)
    {
    }

    std::shared_ptr<const CalcPlan> bind_root(const Expression& expression)
    {
        // A wholly constant expression such as 2*3 arrives here as the number 6 and is wrapped as
        // constant(6), because the caller expects a plan.
        Value value = bind(expression);
        if (const double* number = std::get_if<double>(&value))
            return constant(*number, expression.column);
        return std::get<1>(value);
    }

private:
    Value bind(const Expression& e)
    {
        switch (e.kind) {
        case Expression::Kind::Number:
            return e.number;
        case Expression::Kind::Text:
            // The parser consumes the text of ch(n, "base") while building the channel node, so a
            // text node that gets this far stands somewhere no text is accepted.
            throw ExpressionError(e.column, L"a text is only a parameter of ch(n, \"base\")");
        case Expression::Kind::Channel: {
            // The size of channel_events_ doubles as the number of document channels. With 4
            // channels, ch4 has index 3 and passes, while ch5 has index 4 and is refused with its
            // 1-based name.
            if (static_cast<std::size_t>(e.channel) >= channel_events_.size())
                throw ExpressionError(e.column, L"there is no channel ch" + std::to_wstring(e.channel + 1));
            auto plan = std::make_shared<CalcPlan>();
            plan->kind = CalcPlan::Kind::Channel;
            plan->channel = e.channel;
            plan->base = e.base;
            plan->has_events = channel_events_[static_cast<std::size_t>(e.channel)];
            // Each channel is listed once, in order of first reading: ch2 + ch1 + ch2 leaves the
            // indexes 1, 0.
            if (std::find(result_.channels.begin(), result_.channels.end(), e.channel) == result_.channels.end())
                result_.channels.push_back(e.channel);
            return plan;
        }
        case Expression::Kind::VirtualChannel: {
            ResolvedChannel resolved = resolve_(e.text, e.column);
            // A name may stand for a recorded channel. It is then listed by its index among the
            // channels, so a channel read both by number and by name still appears once; otherwise
            // the name itself is listed.
            if (resolved.recorded) {
                if (std::find(result_.channels.begin(), result_.channels.end(), resolved.plan->channel) ==
                    result_.channels.end())
                    result_.channels.push_back(resolved.plan->channel);
            } else if (std::find(result_.virtual_channels.begin(), result_.virtual_channels.end(), e.text) ==
                       result_.virtual_channels.end()) {
                result_.virtual_channels.push_back(e.text);
            }
            auto plan = std::move(resolved.plan);
            return plan;
        }
        case Expression::Kind::Time: {
            auto plan = std::make_shared<CalcPlan>();
            plan->kind = CalcPlan::Kind::Time;
            return plan;
        }
        case Expression::Kind::Negate: {
            Value operand = bind(*e.operands[0]);
            // Negating a finite number stays finite, so this fold needs no check like the one in
            // binary().
            if (const double* number = std::get_if<double>(&operand))
                return -*number;
            return operation(L"negate", L"-", e, {std::move(operand)});
        }
        case Expression::Kind::Binary:
            return binary(e);
        case Expression::Kind::Call:
            return call(e);
        }
        throw ExpressionError(e.column, L"unknown expression");
    }

    Value binary(const Expression& e)
    {
        Value left = bind(*e.operands[0]);
        Value right = bind(*e.operands[1]);
        const double* a = std::get_if<double>(&left);
        const double* b = std::get_if<double>(&right);
        // Only when both sides are numbers is the result computed here, without any registered
        // calculation. In 2*3*ch1 the left pair folds to 6 first, whereas ch1*2*3 keeps two
        // multiplications because its left side is already a source.
        if (a && b) {
            const double folded = e.op == L'+' ? *a + *b : e.op == L'-' ? *a - *b : e.op == L'*' ? *a * *b : *a / *b;
            // Catches constant division by zero as well as overflow: 1/0 is reported at the
            // operator's column instead of putting an infinity into the settings.
            if (!std::isfinite(folded))
                throw ExpressionError(e.column, L"'" + std::wstring(1, e.op) + L"' gives a number that is not finite");
            return folded;
        }
        const wchar_t* name = e.op == L'+' ? L"add" : e.op == L'-' ? L"subtract" : e.op == L'*' ? L"multiply" : L"divide";
        return operation(name, std::wstring(1, e.op), e, {std::move(left), std::move(right)});
    }

    // An operator over sources: its calculation takes the operands as sample sources.
    Value operation(const wchar_t* name, const std::wstring& symbol, const Expression& e, std::vector<Value> operands)
    {
        // Looked up only when an operator meets a source, so a registry without 'add' still
        // accepts 1+1 but refuses ch1+1.
        ComPtr<ICalcEnumClass2> calcClass = registry_.find(std::wstring_view(name));
        if (!calcClass)
            throw ExpressionError(e.column, L"'" + symbol + L"' over sources needs the calculation '" + name + L"', which is not registered");
        auto plan = std::make_shared<CalcPlan>();
        plan->kind = CalcPlan::Kind::Calculation;
        plan->calc_class = calcClass;
        plan->name = name;
        plan->output_kind = CalcKindSampleSource;
        plan->settings = settings_text(0, {});
        for (std::size_t i = 0; i < operands.size(); ++i) {
            // The operands vector runs parallel to e.operands; the index pairs each bound value
            // with the column to report. For ch1*2 the sources become the channel's plan and
            // constant(2), in that order, which matters for subtract and divide.
            const Expression& operand = *e.operands[i];
            if (const double* number = std::get_if<double>(&operands[i])) {
                plan->sources.push_back(constant(*number, operand.column));
                continue;
            }
            auto source = std::get<1>(std::move(operands[i]));
            // Unlike call(), an operator does not ask the class which kinds it takes and does not
            // try a channel as events; the plan's present output kind decides.
            if (source->output_kind != CalcKindSampleSource)
                throw ExpressionError(operand.column, L"'" + symbol + L"' expects sample sources or numbers, not an event source");
            plan->sources.push_back(std::move(source));
        }
        return plan;
    }

    std::shared_ptr<const CalcPlan> constant(double value, int column)
    {
        // The numeric value travels in the settings and the plan has no sources. This is the one
        // place where a number turns into a source.
        ComPtr<ICalcEnumClass2> calcClass = registry_.find(std::wstring_view(L"constant"));
        if (!calcClass)
            throw ExpressionError(column, L"a number in place of a source needs the calculation 'constant', which is not registered");
        auto plan = std::make_shared<CalcPlan>();
        plan->kind = CalcPlan::Kind::Calculation;
        plan->calc_class = calcClass;
        plan->name = L"constant";
        plan->output_kind = CalcKindSampleSource;
        plan->settings = settings_text(0, std::span<const double>(&value, 1));
        return plan;
    }

    // The event output type says a calculation gives events; one without it may still give
    // them (whose settings then carry no leading integer), as its enumerator's data kind tells.
    static bool gives_events(ICalcEnumClass2& calcClass, ULONG outputType)
    {
        // The output type settles the question without creating anything. The enumerator is
        // created only as a second test, and a failure at any step of it counts as not giving
        // events.
        if (outputType == CalcOutputEvents) return true;
        ComPtr<ICalcEnum> probe;
        ULONG kind = 0;
        return SUCCEEDED(calcClass.CreateEnum(0, probe.ReleaseAndGetAddressOf())) && probe &&
               SUCCEEDED(probe->GetDataKind(&kind)) && kind == CalcDataKindEvents;
    }

    Value call(const Expression& e)
    {
        ComPtr<ICalcEnumClass2> calcClass = registry_.find(std::wstring_view(e.text));
        if (!calcClass)
            throw ExpressionError(e.column, L"unknown calculation '" + e.text + L"'");

        // A class without the numeric parameters interface leaves these counts at 0, so it accepts
        // no arguments: the first number or source is refused as one too many.
        ULONG parameterCount = 0, sourceCount = 0, outputType = 0, sourceType = 0, id = 0;
        ComPtr<ICalcNumericParamsFuncClass> params;
        calcClass->QueryInterface(IID_ICalcNumericParamsFuncClass,
                                  reinterpret_cast<void**>(params.ReleaseAndGetAddressOf()));
        if (params && FAILED(params->GetFuncInfo(nullptr, &id, &parameterCount, &sourceCount, &outputType, &sourceType)))
            throw ExpressionError(e.column, e.text + L": the calculation does not describe its parameters");
        // Keeps parameterCount - sourceCount from wrapping around below zero, since both are
        // unsigned.
        sourceCount = std::min(sourceCount, parameterCount);

        auto plan = std::make_shared<CalcPlan>();
        plan->kind = CalcPlan::Kind::Calculation;
        plan->calc_class = calcClass;
        plan->name = e.text;
        plan->output_kind = gives_events(*calcClass.Get(), outputType) ? CalcKindEventSource : CalcKindSampleSource;
        std::vector<double> numbers;
        for (const auto& argument : e.operands) {
            Value value = bind(*argument);
            if (const double* number = std::get_if<double>(&value)) {
                // Numbers have their own slots after the sources. With 3 parameters of which 1 is
                // a source, two numbers fit; at the third, 1 + 2 >= 3 throws. Numbers and sources
                // are counted separately, so f(2, ch1) binds like f(ch1, 2).
                if (sourceCount + numbers.size() >= parameterCount)
                    throw ExpressionError(argument->column, e.text + L": too many numbers (it takes " +
                                                                std::to_wstring(parameterCount - sourceCount) + L")");
                numbers.push_back(*number);
                continue;
            }
            auto source = std::get<1>(std::move(value));
            const ULONG index = static_cast<ULONG>(plan->sources.size());
            // This check must precede the CheckSourceKind calls: without the interface sourceCount
            // is 0, so params is dereferenced only when it is not null.
            if (index >= sourceCount)
                throw ExpressionError(argument->column, e.text + L": too many sources (it takes " +
                                                            std::to_wstring(sourceCount) + L")");
            // The source's own kind has priority. Only if the parameter refuses it, and the source
            // also holds events that the parameter would take, is it switched to an event source.
            if (params->CheckSourceKind(index, source->output_kind) != S_OK && source->has_events &&
                params->CheckSourceKind(index, CalcKindEventSource) == S_OK) {
                // The plan is const and may be shared with other users, so the change of kind is
                // made on a copy.
                auto events = std::make_shared<CalcPlan>(*source);
                events->output_kind = CalcKindEventSource;
                source = std::move(events);
            }
            if (params->CheckSourceKind(index, source->output_kind) != S_OK) {
                // Asking about the opposite kind only selects the message: either the parameter
                // wants that kind, or it takes neither.
                const ULONG other = source->output_kind == CalcKindEventSource ? CalcKindSampleSource : CalcKindEventSource;
                const std::wstring parameter = e.text + L": parameter " + std::to_wstring(index + 1);
                throw ExpressionError(argument->column, params->CheckSourceKind(index, other) == S_OK
                                                            ? parameter + L" expects " + kind_name(other)
                                                            : parameter + L" does not take " + kind_name(source->output_kind));
            }
            plan->sources.push_back(std::move(source));
        }
        // Later sources may fall back to the first, but a calculation over sources needs one.
        if (sourceCount > 0 && plan->sources.empty())
            throw ExpressionError(e.column, e.text + L": its source is missing (it takes " +
                                                std::to_wstring(sourceCount) + L")");
        // Omitted trailing sources become null pointers, so the list has one entry per source
        // parameter. A class with 2 source parameters given one source ends with that plan and a
        // null.
        plan->sources.resize(sourceCount);
        plan->settings = settings_text(outputType, numbers);
        return std::shared_ptr<const CalcPlan>(std::move(plan));
    }

    const CalcRegistry& registry_;
    const std::vector<bool>& channel_events_;
    const VirtualChannelResolver& resolve_;
    BoundExpression& result_;
};

}  // namespace

BoundExpression bind_expression(const Expression& expression, const CalcRegistry& registry,
                                const std::vector<bool>& channelEvents, const VirtualChannelResolver& resolve)
{
    BoundExpression result;
    Binder binder(registry, channelEvents, resolve, result);
    // The walk fills the channel lists in result while it runs, and the root plan is stored last.
    // If binding throws, the partly filled result is discarded.
    result.plan = binder.bind_root(expression);
    return result;
}

}  // namespace kymora::calc
