#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/app.h"
#include "app/datacheck.h"
#include "app/datafolder.h"
#include "app/runner.h"
#include "platform/sdl/sdl_platform.h"
#include "render/ttf/ttf_text.h"

namespace {

// --data, TARVOSS_DATA, the installed share folder, the build's; false after saying that none is.
bool ChooseDataFolder(bool given, const char* argv0, std::string& data) {
    tv::DataLookup lookup;
    lookup.optionGiven = given;
    lookup.option = data;
    lookup.env = std::getenv("TARVOSS_DATA");
    lookup.exe = tv::RunningProgram(argv0);
    lookup.installRelative = TV_INSTALL_DATA_REL;
    // A build tree keeps its data beside the program; a build that reads another build's folder
    // was told where with TV_DATA_DIR.
    lookup.buildFolders = {(std::filesystem::path(lookup.exe).parent_path() / "data").string(), TV_BUILD_DATA_DIR};
    tv::DataChoice found = tv::FindDataFolder(lookup);
    if (found.folder.empty()) {
        std::cerr << "tarvoss: no data folder (looked in " << found.tried
                  << "); name one with --data DIR or TARVOSS_DATA, or make it with: bash scripts/build.sh\n";
        return false;
    }
    data = found.folder;
    return true;
}

int RunGame(const std::string& data, const tv::SdlOptions& options, long long quitAfterMs) {
    using namespace tv;
    std::string missing = CheckDataFolder(data);
    if (!missing.empty()) {
        std::fprintf(stderr, "tarvoss: %s\n", missing.c_str());
        return 1;
    }
    try {
        SdlPlatform sdl(data, options);
        Game game;
        game.platform = sdl.platform();
        game.dataFolder = data;
        std::string err;
        std::string face = TextRenderer::FindFace(data, false);
        if (face.empty() || !OpenTextFace(game.assets, face, TextRenderer::FindFace(data, true), err)) {
            std::fprintf(stderr, "tarvoss: no text face (install fonts-dejavu-core): %s\n", err.c_str());
            return 1;
        }
        World& w = *game.world;
        if (!RunSequence(w, [&w] { FormCreate(w); })) {
            std::fprintf(stderr, "tarvoss: start-up stopped at a failed step (see the error above)\n");
            return 1;
        }
        Scheduler sched(w, game.platform.clock->NowMs());
        if (quitAfterMs >= 0) {
            uint64_t end = game.platform.clock->NowMs() + uint64_t(quitAfterMs);
            while (!sched.QuitRequested() && game.platform.clock->NowMs() < end) {
                uint64_t next = std::min(sched.NextDue(), end);
                game.platform.clock->SleepUntil(next);
                sched.RunInstant(game.platform.clock->NowMs());
            }
        } else {
            sched.RunRealTime();
        }
    } catch (const GameError& e) {
        std::fprintf(stderr, "tarvoss: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tarvoss: an isometric real-time strategy game of robots"};
    std::string data;
    std::string script;
    bool headless = false;
    std::string window;
    long long quitAfter = -1;
    app.set_version_flag("--version", std::string("tarvoss ") + TV_VERSION);
    auto* dataOpt = app.add_option("--data", data,
                                   "The data folder (pictures, sounds, music, maps); else TARVOSS_DATA, "
                                   "then the installed one, then the build's");
    app.add_flag("--headless", headless, "Run without window or sound, driven by --script");
    app.add_option("--script", script, "Scenario script for --headless");
    auto* win = app.add_option("--window", window, "Play in a window, SCALE times 800x600 (default 1)")
                    ->expected(0, 1)
                    ->default_str("1");
    app.add_option("--quit-after", quitAfter, "End after this many milliseconds (for checks)");
    app.footer(tv::ScriptHelp() + "See docs/SCENARIOS.md.");
    CLI11_PARSE(app, argc, argv);

    if (!ChooseDataFolder(dataOpt->count() > 0, argv[0], data)) return 1;

    if (headless) {
        if (script.empty()) {
            std::cerr << "tarvoss: --headless needs --script FILE\n";
            return 2;
        }
        return tv::RunHeadless(data, script);
    }
    tv::SdlOptions options;
    if (win->count() > 0) {
        options.window = true;
        options.scale = 1;
        if (!window.empty()) {
            try {
                options.scale = std::stoi(window);
            } catch (const std::exception&) {
                std::cerr << "tarvoss: --window takes a whole number scale\n";
                return 2;
            }
        }
    }
    return RunGame(data, options, quitAfter);
}
