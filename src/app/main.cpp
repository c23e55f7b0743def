#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/app.h"
#include "app/datacheck.h"
#include "app/runner.h"
#include "platform/sdl/sdl_platform.h"
#include "render/ttf/ttf_text.h"
#include "world/texts.h"

namespace {

// The data folder beside the program (build/data), else the working folder.
std::string DefaultDataFolder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    std::filesystem::path beside = exe.parent_path() / "data";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
    return ".";
}

int RunGame(const std::string& data, const tv::SdlOptions& options, long long quitAfterMs, const std::string& lang) {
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
        // The player's locale, overridden by --lang. (A language kept in the settings file
        // belongs between the two: pass it as `lang` when --lang is not given.)
        const std::string locale = LocaleLanguage([](const char* name) -> const char* { return std::getenv(name); },
                                                  OfferedLanguages(*game.platform.files));
        if (!StartLanguage(w, *game.platform.files, lang, locale, err)) {
            std::fprintf(stderr, "tarvoss: %s\n", err.c_str());
            return 2;
        }
        if (!err.empty()) std::fprintf(stderr, "tarvoss: %s\n", err.c_str());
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
    std::string data = DefaultDataFolder(argv[0]);
    std::string script;
    bool headless = false;
    std::string window;
    long long quitAfter = -1;
    app.set_version_flag("--version", std::string("tarvoss ") + TV_VERSION);
    app.add_option("--data", data, "The data folder (pictures, sounds, music, maps)");
    app.add_flag("--headless", headless, "Run without window or sound, driven by --script");
    app.add_option("--script", script, "Scenario script for --headless");
    auto* win = app.add_option("--window", window, "Play in a window, SCALE times 800x600 (default 1)")
                    ->expected(0, 1)
                    ->default_str("1");
    std::string lang;
    app.add_option("--lang", lang, "The language of the texts: ru (the default) or a catalogue's "
                                   "code such as en; without it the locale (LANGUAGE, LC_ALL, LC_MESSAGES, "
                                   "LANG) chooses");
    app.add_option("--quit-after", quitAfter, "End after this many milliseconds (for checks)");
    app.footer(tv::ScriptHelp() + "See docs/SCENARIOS.md.");
    CLI11_PARSE(app, argc, argv);

    if (headless) {
        if (script.empty()) {
            std::cerr << "tarvoss: --headless needs --script FILE\n";
            return 2;
        }
        return tv::RunHeadless(data, script, lang);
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
    return RunGame(data, options, quitAfter, lang);
}
