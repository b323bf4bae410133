/*
 * Parses expression text into a tree by recursive descent: sums are made of products, products of
 * signed operands, and a parenthesis or call argument starts again at the sum level. All the
 * parsing methods share one cursor, each leaving it just past what it consumed, and nodes take
 * their column from it. Nesting is limited in two ways: a live counter guards recursion, and a
 * depth stored in the nodes guards long operator chains. Names are classified here, but whether a
 * calculation or channel exists is left to the binder. The first problem throws an ExpressionError
 * and ends the parse.
 */
#include "kymora/calc/expression_parser.h"

#include "kymora/calc/expression_error.h"
#include "kymora/calc/name_compare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace kymora::calc {

namespace {

// Only unaccented Latin letters and the underscore form names; another character outside the
// grammar is reported as unexpected.
bool is_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_'; }
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool is_space(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring quoted(std::wstring_view text) { return L"'" + std::wstring(text) + L"'"; }

// "ch12" -> 12 (also "vch12" with prefix "vch"); -1 when the name is not of that form.
long numbered(std::wstring_view name, std::wstring_view prefix)
{
    // The name must be longer than the prefix, so a bare "ch" is not a numbered channel.
    if (name.size() <= prefix.size() || !names_equal(name.substr(0, prefix.size()), prefix))
        return -1;
    long value = 0;
    for (wchar_t c : name.substr(prefix.size())) {
        if (!is_digit(c)) return -1;
        value = value * 10 + (c - L'0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return value;
}

// Deeper expressions are refused: the parser, the binder, the plan's teardown and the running
// calculations all recurse once per level.
constexpr int max_depth = 1000;

std::wstring too_deep()
{
    return L"the expression nests deeper than " + std::to_wstring(max_depth) +
           L" levels (every parenthesis, operator, sign and call is one)";
}

// Meant for one parse: the cursor only moves forward and is not reset. It keeps a view, so the
// text must stay alive until parse() returns.
class Parser {
public:
    explicit Parser(std::wstring_view text) : text_(text) {}

    std::unique_ptr<Expression> parse()
    {
        skip_space();
        if (at_end())
            throw ExpressionError(1, L"the expression is empty");
        auto expression = sum();
        skip_space();
        // sum() stops at the first character it cannot use, so leftovers must be refused here. For
        // "1 2" it returns at the 2, which is reported at column 3.
        if (!at_end())
            throw ExpressionError(column(), L"unexpected " + describe_here());
        return expression;
    }

private:
    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : parser_(parser)
        {
            // Checked on entry, before the recursion it guards goes deeper. The throw passes out
            // through the enclosing levels, whose destructors restore their counts.
            if (++parser_.depth_ > max_depth)
                throw ExpressionError(parser_.column(), too_deep());
        }
        ~Nesting() { --parser_.depth_; }
        // A copy would decrement the counter a second time for one increment.
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    std::unique_ptr<Expression> sum()
    {
        auto left = product();
        for (;;) {
            skip_space();
            if (at_end() || (peek() != L'+' && peek() != L'-'))
                return left;
            // The tree so far becomes the left operand of the next operator, giving left-to-right
            // grouping: 8-3-2 is (8-3)-2 = 3.
            left = binary(std::move(left), &Parser::product);
        }
    }

    std::unique_ptr<Expression> product()
    {
        auto left = unary();
        for (;;) {
            skip_space();
            if (at_end() || (peek() != L'*' && peek() != L'/'))
                return left;
            // The right side is read as unary, so 2*-3 is accepted, and a sign binds tighter than
            // the operators: -2*3 is (-2)*3.
            left = binary(std::move(left), &Parser::unary);
        }
    }

    std::unique_ptr<Expression> binary(std::unique_ptr<Expression> left,
                                       std::unique_ptr<Expression> (Parser::*operand)())
    {
        // Created while the cursor is still on the operator, so the node's column points at it and
        // not at the left operand.
        auto node = make(Expression::Kind::Binary);
        node->op = peek();
        ++pos_;
        skip_space();
        // Tested here so that the message names the operator. A minus passes, as it may start the
        // operand, but there is no plus sign: in "2 + + 3" the second plus is refused at column 5.
        if (at_end() || ends_operand())
            throw ExpressionError(column(), L"'" + std::wstring(1, node->op) + L"' lacks its right operand");
        node->operands.push_back(std::move(left));
        node->operands.push_back((this->*operand)());
        return counted(std::move(node));
    }

    // A chain of operators nests one level per operator without recursing in the parser, so the
    // depth of every node is checked as it is made, before the tree grows any deeper.
    static std::unique_ptr<Expression> counted(std::unique_ptr<Expression> node)
    {
        // Values keep depth 0. In 1+2+3 the first plus gets depth 1 and the second 2, since the
        // first is its left operand; a chain of 1001 operators is therefore refused at the last
        // one.
        node->depth = 1;
        for (const auto& operand : node->operands)
            node->depth = std::max(node->depth, operand->depth + 1);
        if (node->depth > max_depth)
            throw ExpressionError(node->column, too_deep());
        return node;
    }

    std::unique_ptr<Expression> unary()
    {
        skip_space();
        if (!at_end() && peek() == L'-') {
            // A run of signs recurses here before any of its nodes is counted, so the live counter
            // has to stop it; counted() runs only on the way back.
            const Nesting level(*this);
            auto node = make(Expression::Kind::Negate);
            ++pos_;
            skip_space();
            if (at_end() || ends_operand())
                throw ExpressionError(column(), L"'-' lacks its operand");
            node->operands.push_back(unary());
            return counted(std::move(node));
        }
        return primary();
    }

    std::unique_ptr<Expression> primary()
    {
        skip_space();
        if (at_end())
            throw ExpressionError(column(), L"the expression ends where a value is expected");
        const wchar_t c = peek();
        // A leading dot needs a digit after it: .5 is a number, while a lone dot falls through to
        // the error below.
        if (is_digit(c) || (c == L'.' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1])))
            return number();
        if (c == L'"')
            return text();
        if (c == L'(') {
            // Remembered so that a missing ')' is reported at its opening parenthesis, not at the
            // end of the text.
            const int open = column();
            // Parentheses leave no node in the tree, so this counter is the only limit on them.
            const Nesting level(*this);
            ++pos_;
            skip_space();
            if (!at_end() && peek() == L')')
                throw ExpressionError(column(), L"the parentheses are empty");
            auto inner = sum();
            skip_space();
            if (at_end())
                throw ExpressionError(open, L"'(' is not closed");
            if (peek() != L')')
                throw ExpressionError(column(), L"expected ')' but found " + describe_here());
            ++pos_;
            return inner;
        }
        if (is_letter(c))
            return name();
        throw ExpressionError(column(), L"unexpected " + describe_here());
    }

    std::unique_ptr<Expression> number()
    {
        auto node = make(Expression::Kind::Number);
        const std::size_t start = pos_;
        while (!at_end() && is_digit(peek())) ++pos_;
        if (!at_end() && peek() == L'.') {
            ++pos_;
            while (!at_end() && is_digit(peek())) ++pos_;
        }
        if (!at_end() && (peek() == L'e' || peek() == L'E')) {
            // Looks ahead without moving the cursor until a digit is certain: 1e+5 is taken whole,
            // while 1e+ is refused at the number's first column.
            std::size_t p = pos_ + 1;
            if (p < text_.size() && (text_[p] == L'+' || text_[p] == L'-')) ++p;
            if (p >= text_.size() || !is_digit(text_[p]))
                throw ExpressionError(node->column, L"the number lacks its exponent");
            pos_ = p;
            while (!at_end() && is_digit(peek())) ++pos_;
        }
        // A number must not run into a letter or a second dot. For 1.2.3 scanning stops at the
        // second dot, and the message quotes the whole token.
        if (!at_end() && (is_letter(peek()) || peek() == L'.'))
            throw ExpressionError(node->column, L"malformed number " + quoted(token_from(start)));
        // Only digits, a dot, an exponent letter and a sign can have passed the scan, so narrowing
        // to char loses nothing. std::from_chars ignores the locale, so the decimal separator is a
        // dot everywhere.
        const std::string digits(text_.begin() + start, text_.begin() + pos_);
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), node->number);
        if (error != std::errc() || !std::isfinite(node->number))
            throw ExpressionError(node->column, L"the number " + quoted(token_from(start)) + L" is out of range");
        return node;
    }

    std::unique_ptr<Expression> text()
    {
        auto node = make(Expression::Kind::Text);
        ++pos_;
        const std::size_t start = pos_;
        while (!at_end() && peek() != L'"') ++pos_;
        // The next quote ends the text; there is no escape for a quote inside it.
        if (at_end())
            throw ExpressionError(node->column, L"the text is not closed");
        node->text = std::wstring(text_.substr(start, pos_ - start));
        ++pos_;
        return node;
    }

    std::unique_ptr<Expression> name()
    {
        // The nodes below are made after the cursor has passed the word, so make() would record
        // the wrong column and it is set again from this value.
        const int start_column = column();
        const std::size_t start = pos_;
        while (!at_end() && (is_letter(peek()) || is_digit(peek()))) ++pos_;
        const std::wstring_view word = text_.substr(start, pos_ - start);
        skip_space();
        // Tested before the reserved names, so any word followed by '(' is a call, even t or pi,
        // and spaces may stand between the two.
        if (!at_end() && peek() == L'(')
            return call(std::wstring(word), start_column);

        if (names_equal(word, L"t")) {
            auto node = make(Expression::Kind::Time);
            node->column = start_column;
            return node;
        }
        if (names_equal(word, L"pi")) {
            auto node = make(Expression::Kind::Number);
            node->column = start_column;
            node->number = std::numbers::pi;
            return node;
        }
        // "ch3" gives 3 and becomes channel index 2. "ch0" gives 0, which passes this test so that
        // channel() can refuse it with a proper message.
        if (const long n = numbered(word, L"ch"); n >= 0)
            return channel(n, false, start_column);
        // Any other word is taken as a channel name without checking that it exists; the binder's
        // resolver does that.
        auto node = make(Expression::Kind::VirtualChannel);
        node->column = start_column;
        node->text = std::wstring(word);
        if (const long n = numbered(word, L"vch"); n == 0)
            throw ExpressionError(start_column, L"virtual channel numbers start at 1");
        return node;
    }

    std::unique_ptr<Expression> channel(long number, bool base, int at)
    {
        if (number < 1)
            throw ExpressionError(at, L"channel numbers start at 1");
        auto node = make(Expression::Kind::Channel);
        node->column = at;
        node->channel = static_cast<int>(number - 1);
        node->base = base;
        return node;
    }

    std::unique_ptr<Expression> call(std::wstring name, int at)
    {
        auto node = make(Expression::Kind::Call);
        node->column = at;
        node->text = std::move(name);
        const int open = column();
        // Held while the arguments are parsed, so nested calls count as levels before their nodes
        // exist.
        const Nesting level(*this);
        ++pos_;
        skip_space();
        if (!at_end() && peek() == L')') {
            ++pos_;
        } else {
            for (int index = 1;; ++index) {
                skip_space();
                if (at_end())
                    throw ExpressionError(open, node->text + L": '(' is not closed");
                // Each pass starts where an argument must begin, so a separator here means an
                // empty one: "f(1,)" reports argument 2. A call with no arguments was handled
                // before the loop.
                if (peek() == L',' || peek() == L')')
                    throw ExpressionError(column(), node->text + L": argument " + std::to_wstring(index) + L" is empty");
                node->operands.push_back(sum());
                skip_space();
                if (at_end())
                    throw ExpressionError(open, node->text + L": '(' is not closed");
                if (peek() == L')') {
                    ++pos_;
                    break;
                }
                if (peek() != L',')
                    throw ExpressionError(column(), node->text + L": expected ',' or ')' but found " + describe_here());
                ++pos_;
            }
        }
        // ch(...) uses the call syntax but is replaced by a plain channel node, so the binder does
        // not look up a calculation for it. The result is a value with depth 0.
        if (names_equal(node->text, L"ch"))
            return channel_call(*node);
        return counted(std::move(node));
    }

    // ch(n) and ch(n, "base").
    std::unique_ptr<Expression> channel_call(const Expression& call)
    {
        const auto& args = call.operands;
        if (args.empty() || args.size() > 2)
            throw ExpressionError(call.column, L"ch: expects a channel number and, optionally, \"base\"");
        const Expression& number = *args[0];
        // The argument must be a number node, as nothing is folded yet: ch(2) and ch(2.0) pass,
        // while ch(1+1) is a Binary node and is refused, and ch(pi) fails the whole-number test.
        if (number.kind != Expression::Kind::Number || number.number != std::floor(number.number))
            throw ExpressionError(number.column, L"ch: parameter 1 expects a whole channel number");
        // The range is checked on the double, before the conversion to an integer type that could
        // not hold a larger value.
        if (number.number < 1 || number.number > 0x7FFFFFFF)
            throw ExpressionError(number.column, L"channel numbers start at 1");
        bool base = false;
        if (args.size() == 2) {
            const Expression& unit = *args[1];
            if (unit.kind != Expression::Kind::Text || !names_equal(unit.text, L"base"))
                throw ExpressionError(unit.column, L"ch: parameter 2 expects the text \"base\"");
            base = true;
        }
        return channel(static_cast<long>(number.number), base, call.column);
    }

    // Reads the current character, so callers test at_end() first. The minus is left out on
    // purpose, because it can begin an operand.
    bool ends_operand() const
    {
        const wchar_t c = peek();
        return c == L')' || c == L',' || c == L'*' || c == L'/' || c == L'+';
    }

    std::wstring token_from(std::size_t start) const
    {
        // Continues past the cursor to the end of the word-like run, so that messages quote the
        // whole token and not just the part scanned.
        std::size_t end = pos_;
        while (end < text_.size() && (is_letter(text_[end]) || is_digit(text_[end]) || text_[end] == L'.')) ++end;
        return std::wstring(text_.substr(start, end - start));
    }

    std::wstring describe_here() const
    {
        return at_end() ? std::wstring(L"the end") : quoted(std::wstring(1, peek()));
    }

    std::unique_ptr<Expression> make(Expression::Kind kind) const
    {
        auto node = std::make_unique<Expression>();
        node->kind = kind;
        node->column = column();
        return node;
    }

    void skip_space()
    {
        while (!at_end() && is_space(peek())) ++pos_;
    }
    bool at_end() const { return pos_ >= text_.size(); }
    // Requires !at_end(); the view's index operator does not check the range.
    wchar_t peek() const { return text_[pos_]; }
    int column() const { return static_cast<int>(pos_) + 1; }

    std::wstring_view text_;
    std::size_t pos_ = 0;
    // Counts the parentheses, signs and calls open at this moment, unlike Expression::depth, which
    // describes finished nodes.
    int depth_ = 0;
};

}  // namespace

std::unique_ptr<Expression> parse_expression(std::wstring_view text)
{
    // The module hands texts that end in a NUL; what follows it is not part of the expression.
    if (const auto nul = text.find(L'\0'); nul != std::wstring_view::npos)
        text = text.substr(0, nul);
    // Cutting the tail leaves the columns unchanged. The nodes hold their own strings, so the tree
    // does not depend on the text after the return.
    return Parser(text).parse();
}

}  // namespace kymora::calc
