// libFuzzer target: any text as a scenario script, run by the headless runner from start-up.
// Start-up takes over a second here, so it runs once: every input begins from a copy of the
// world it left and from released keys (only the timers' phase carries over). Some things are
// kept in hand so that a run stays short and harmless: every file a command writes goes to one
// name in a scratch folder (saves to a scratch save folder, never the player's), commands that advance time get a small budget (a long run is only
// slow, not wrong; bad counts have the runner's own tests) and `quit` is left out, as it would
// end every later input too.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "harness.h"

namespace {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tv_fuzz_script_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

const std::string& Scratch() {
    static const std::string file = (ScratchFolder() / "out").string();
    return file;
}

// The count as the runner reads it (sign, digits); a count too long for a number counts as huge.
bool Number(const std::string& s, long long& v) {
    size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    size_t first = s.find_first_not_of('0', i);
    std::string digits = first == std::string::npos ? "0" : s.substr(first);
    v = digits.size() > 18 ? 1000000000000000000LL : std::stoll(digits);
    if (s[0] == '-') v = -v;
    return true;
}

std::string Tame(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    std::string line;
    long long budget = 25;  // frames (each is drawn, which is slow under the sanitizers); 20 ms each
    const std::string saves = "saves " + (ScratchFolder() / "saves").string() + "\n";
    out << saves;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string cmd, arg;
        words >> cmd >> arg;
        if (cmd == "saves") {
            out << saves;
            continue;
        }
        if (cmd == "screenshot" || cmd == "dump" || cmd == "texts") {
            out << cmd << " " << Scratch() << "\n";
            continue;
        }
        if (cmd == "cells") {
            std::string rest;
            std::getline(words, rest);
            out << "cells " << Scratch() << rest << "\n";
            continue;
        }
        if (cmd == "quit") continue;
        long long cost = 0;
        if (cmd == "frames" || cmd == "tick" || cmd == "ms") {
            long long n = 0;
            if (Number(arg, n)) {
                if (n < 0) continue;
                cost = std::max(1LL, cmd == "ms" ? (n + 19) / 20 : n);
            }
        }
        // A start or a map load costs about as much as a few frames.
        if (cmd == "call") cost = arg.rfind("Start", 0) == 0 || arg.rfind("Load", 0) == 0 ? 5 : 1;
        if (cmd == "click") cost = 1;
        if (cost > budget) continue;
        budget -= cost;
        out << line << "\n";
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    struct Rig {
        tv::ScenarioRunner runner{tv::fuzz::DataFolder()};
        tv::WorldPtr started = tv::NewWorld();
        Rig() {
            runner.platform().errors.quiet = true;
            if (!runner.Start()) throw tv::GameError("start-up failed");
            tv::CopyWorld(*started, runner.world());
        }
    };
    static Rig* rig = new Rig;
    tv::CopyWorld(rig->runner.world(), *rig->started);
    tv::ScriptedInput& in = rig->runner.platform().input;
    in = tv::ScriptedInput{};
    rig->runner.platform().waves.played.clear();
    std::ostringstream out, err;
    rig->runner.RunScript(Tame(std::string(reinterpret_cast<const char*>(data), size)), out, err);
    return 0;
}
