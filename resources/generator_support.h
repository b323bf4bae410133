#pragma once

// What the resource generators share: the C++ that registers a table with the module holding it,
// and the run of a generator from its command line.

#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

namespace generator {

// A registration object that calls `register_call(module, entries, std::size(entries))` when
// the module holding them loads, before its ordinary static objects are made, and
// `unregister_call(module)` when it unloads. `entries` is an expression of the array: one that
// is made on first use when it cannot be constant.
inline std::string registration_code(const std::string& what, const std::string& entries,
                                     const std::string& register_call,
                                     const std::string& unregister_call)
{
    return "// Registers the " + what +
           " for the module that holds them while that module is loaded.\n"
           "struct Registration {\n"
           "    HMODULE module = nullptr;\n"
           "    Registration()\n"
           "    {\n"
           "        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |\n"
           "                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,\n"
           "                           reinterpret_cast<LPCWSTR>(&" +
           entries +
           "), &module);\n"
           "        " +
           register_call + "(module, " + entries + ", std::size(" + entries +
           "));\n"
           "    }\n"
           "    ~Registration() { " +
           unregister_call +
           "(module); }\n"
           "    Registration(const Registration&) = delete;\n"
           "    Registration& operator=(const Registration&) = delete;\n"
           "};\n\n"
           "// Before the module's other static objects, which may load texts as they are made.\n"
           "const Registration registration __attribute__((init_priority(1000)));\n\n"
           "}  // namespace\n";
}

// `program <input> <output .cpp>`: writes what `generate` makes of the input. Answers the exit
// status: 0 done, 1 the input is bad or the output cannot be written, 2 a usage error.
inline int run(int argc, char** argv, const std::string& usage,
               const std::function<std::string(const std::string& input)>& generate)
{
    if (argc != 3) {
        std::cerr << "usage: " << usage << '\n';
        return 2;
    }
    try {
        const std::string text = generate(argv[1]);
        std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
        output << text;
        if (!output.flush()) throw std::runtime_error(std::string(argv[2]) + ": cannot be written");
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace generator
