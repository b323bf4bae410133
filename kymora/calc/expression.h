#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kymora::calc {

// A parsed expression. Columns are 1-based.
struct Expression {
    enum class Kind {
        Number,          // number
        Text,            // text
        Channel,         // channel (0-based), base
        VirtualChannel,  // text: "vch1" or a name
        Time,            // t
        Negate,          // operands[0]
        Binary,          // op, operands[0] op operands[1]
        Call,            // text: the name; operands: the arguments
    };

    Kind kind = Kind::Number;
    int column = 0;
    double number = 0.0;
    std::wstring text;
    int channel = 0;
    bool base = false;
    wchar_t op = 0;
    std::vector<std::unique_ptr<Expression>> operands;
    // Operators, signs and calls on the longest path from this node down to a value, this
    // node included; 0 for a value.
    int depth = 0;
};

}  // namespace kymora::calc
