// Fuzz target: the program's command line. The input is split into arguments at
// newlines; whatever they say, parsing ends in options, help or exit code 2,
// never in an escaped exception.
#include "app/Options.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream sink;
    static bool quiet = [] {
        std::cerr.rdbuf(sink.rdbuf());
        std::cout.rdbuf(sink.rdbuf());
        return true;
    }();
    (void)quiet;
    sink.str({});
    std::vector<std::string> args{"thumbduel"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    td::Options options;
    auto code = td::ParseOptions(static_cast<int>(args.size()), argv.data(), options);
    if (code && *code != 0 && *code != 2) __builtin_trap();
    return 0;
}
