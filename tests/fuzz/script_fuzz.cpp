// libFuzzer target: any text as a scenario script, run by the headless runner from start-up.
// Two things are kept in hand so that a run stays short and harmless: every file a command
// writes goes to one name in a scratch folder, and commands that advance time get at most a
// small budget (a long run is only slow, not wrong; bad counts have the runner's own tests).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "harness.h"

namespace {

bool Number(const std::string& s, long long& v) {
    if (s.empty() || s.size() > 18) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    v = std::stoll(s);
    return true;
}

std::string Tame(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    std::string line;
    long long budget = 400;  // frames; ms and ticks are counted as frames of 20 ms
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string cmd, arg;
        words >> cmd >> arg;
        if (cmd == "screenshot" || cmd == "dump") {
            out << cmd << " fuzz-out\n";
            continue;
        }
        if (cmd == "cells") {
            std::string rest;
            std::getline(words, rest);
            out << "cells fuzz-out " << rest << "\n";
            continue;
        }
        if (cmd == "frames" || cmd == "tick" || cmd == "ms") {
            long long n = 0;
            if (Number(arg, n)) {
                long long cost = cmd == "ms" ? n / 20 : n;
                if (n < 0 || cost > budget) continue;
                budget -= cost;
            }
        }
        out << line << "\n";
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("tv_fuzz_script_" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
        return true;
    }();
    (void)ready;
    tv::ScenarioRunner runner(tv::fuzz::DataFolder());
    runner.platform().errors.quiet = true;
    if (!runner.Start()) return 0;
    std::ostringstream out, err;
    runner.RunScript(Tame(std::string(reinterpret_cast<const char*>(data), size)), out, err);
    return 0;
}
