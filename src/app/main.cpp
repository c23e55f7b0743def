#include <CLI/CLI.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/app.h"
#include "app/datacheck.h"
#include "app/datafolder.h"
#include "app/hash.h"
#include "app/net_link.h"
#include "app/replay.h"
#include "app/runner.h"
#include "app/saves.h"
#include "app/settings.h"
#include "platform/crash.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/user_files.h"
#include "render/ttf/ttf_text.h"
#include "world/texts.h"

namespace {

#if defined(__GLIBC__)
// Start-up writes some 40 MB into fresh memory (the unpacked lists, the map, the sounds): in 4 KB
// pages that was 13,000 page faults, a third of its CPU time. The heap is grown once, in one
// piece with the large blocks inside it, and that piece asked for 2 MB pages.
void PrepareHeap() {
    constexpr size_t Room = size_t(64) << 20, LargePage = size_t(2) << 20;
    // One heap: start-up unpacks its lists on several threads, and a heap per thread kept the
    // memory they free for the rest of the run (18 MB more at the peak).
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, int(Room));
    mallopt(M_TRIM_THRESHOLD, int(2 * Room));
    // Only what this growth added is known to be the heap's (nothing, under a sanitiser's heap).
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* volatile grow = std::malloc(1 << 20);  // volatile: the pair would be dropped as unused
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t lo = (before + LargePage - 1) & ~(LargePage - 1), hi = after & ~(LargePage - 1);
    if (before != uintptr_t(-1) && hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
    std::free(grow);
}
#endif

// --data, TARVOSS_DATA, the installed share folder, the build's; false after saying that none is.
bool ChooseDataFolder(bool given, const char* argv0, std::string& data) {
    tv::DataLookup lookup;
    lookup.optionGiven = given;
    lookup.option = data;
    lookup.env = std::getenv("TARVOSS_DATA");
    // Resolved before the build folders are listed, because the first of them is derived from it:
    // a program at build/tarvoss looks in build/data.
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
    // The parameter carries the --data value in and the chosen folder out; on failure it keeps
    // what it had.
    data = found.folder;
    return true;
}

// Shows the window option in the form it is typed: --window or --window=SCALE.
class HelpForm : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (opt->get_name() == "--window") return "[=SCALE]";
        if (opt->get_name() == "--scale-mode") return " smooth|sharp|integer";
        return CLI::Formatter::make_option_opts(opt);
    }
};

// A whole scale from 1 up; anything else is refused rather than bent into range.
bool ParseScale(const std::string& text, int& scale) {
    size_t used = 0;
    try {
        scale = std::stoi(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // stoi stops at the first character it cannot use, so the length must match too: "2x" converts
    // to 2 with one character used out of two and is refused. Empty text and numbers too large for
    // an int throw above.
    return used == text.size() && scale >= 1 && scale <= tv::MaxWindowScale;
}

tv::SdlOptions WindowOptions(const tv::Settings& run) {
    tv::SdlOptions o;
    o.window = !run.fullscreen;
    o.scale = run.scale;
    o.windowW = run.windowW.value_or(0);
    o.windowH = run.windowH.value_or(0);
    o.windowX = run.windowX;
    o.windowY = run.windowY;
    o.scaleMode = run.scaleMode;
    o.grab = run.grab;
    return o;
}

// Every game the player plays is kept in the data home's replays/, the newest twenty of them.
constexpr int KeptReplays = 20;

int RunGame(const std::string& data, tv::SettingsKeeper& keeper, long long quitAfterMs, const std::string& lang,
            const std::string& record, const std::string& replay) {
    using namespace tv;
    const SdlOptions options = WindowOptions(keeper.run());
    std::string missing = CheckDataFolder(data);
    if (!missing.empty()) {
        std::fprintf(stderr, "tarvoss: %s\n", missing.c_str());
        return 1;
    }
    try {
        SdlPlatform sdl(data, options);
        Program game;
        game.platform = sdl.platform();
        game.dataFolder = data;
        std::string err;
        std::string face = TextRenderer::FindFace(data, false);
        if (face.empty() || !OpenTextFace(game.assets, face, TextRenderer::FindFace(data, true), err)) {
            std::fprintf(stderr, "tarvoss: no text face (install fonts-dejavu-core): %s\n", err.c_str());
            return 1;
        }
        Viewer& w = *game.world;
        Recorder recorder;
        const std::filesystem::path home = UserDataDir();
        if (!home.empty()) recorder.RecordEveryGameIn(home / "replays", KeptReplays);
        if (!record.empty()) recorder.RecordNextInto(record);
        w.recorder = &recorder;
        w.gameLog = &recorder;
        ReplayWatch watch;
        w.watcher = &watch;
        // The network screens' link; TARVOSS_LAN_BROADCAST sends the host's beacon elsewhere than
        // to the whole local network (a test's own network), or, empty, nowhere.
        const char* lan = std::getenv("TARVOSS_LAN_BROADCAST");
        SessionLink lobby(w, data, lan ? lan : net::DefaultBroadcast);
        w.lobby = &lobby;
        // --lang, else the language the player chose in the game, else the player's locale.
        const std::string locale = LocaleLanguage([](const char* name) -> const char* { return std::getenv(name); },
                                                  OfferedLanguages(*game.platform.files));
        const std::string& chosen = keeper.run().language;
        if (lang.empty() && !chosen.empty() && !StartLanguage(w, *game.platform.files, chosen, locale, err)) {
            // A remembered language whose catalogue has gone is no reason not to start.
            std::fprintf(stderr, "tarvoss: the language of the settings file: %s\n", err.c_str());
            err.clear();
            if (!StartLanguage(w, *game.platform.files, "", locale, err)) {
                std::fprintf(stderr, "tarvoss: %s\n", err.c_str());
                return 2;
            }
        } else if ((!lang.empty() || chosen.empty()) && !StartLanguage(w, *game.platform.files, lang, locale, err)) {
            std::fprintf(stderr, "tarvoss: %s\n", err.c_str());
            return 2;
        }
        if (!err.empty()) std::fprintf(stderr, "tarvoss: %s\n", err.c_str());
        OpenWithoutPlaying quiet(*game.platform.media);
        MediaPlayer* media = game.platform.media;
        if (!keeper.run().music) game.platform.media = &quiet;
        const bool started = RunSequence(w, [&w] { FormCreate(w); });
        game.platform.media = media;
        if (!started) {
            std::fprintf(stderr, "tarvoss: start-up stopped at a failed step (see the error above)\n");
            return 1;
        }
        keeper.Apply(w);
        if (!replay.empty()) {
            // The title and the menus are passed by: the window opens on the replay watched.
            bool opened = false;
            std::string why;
            RunSequence(w, [&] { opened = watch.Open(w, replay, why); });
            if (!opened) {
                std::fprintf(stderr, "tarvoss: replay %s refused: %s\n", replay.c_str(), why.c_str());
                return 1;
            }
            w.GameState = MapView;
        }
        Clock& clock = *game.platform.clock;
        Scheduler sched(w, clock.NowMs());
        const uint64_t end = quitAfterMs >= 0 ? clock.NowMs() + uint64_t(quitAfterMs) : UINT64_MAX;
        while (!sched.QuitRequested() && clock.NowMs() < end) {
            const uint64_t next = std::min(sched.NextDue(), end);
            clock.SleepUntil(next);
            sched.RunInstant(std::max(next, clock.NowMs()));
            keeper.Observe(w);
            keeper.ObserveWindow(sdl.Place(), clock.NowMs());
        }
        // Quit, the window closed, or a signal (SDL turns SIGINT and SIGTERM into a quit).
        FinishAutosave(w);
        if (w.watch)
            // Where the watching stood, for the one who checks it against the replay's verification.
            std::printf("replay watched: %lld of %lld steps, hash %s\n", static_cast<long long>(w.watch->Position()),
                        static_cast<long long>(w.watch->Length()), GameHashText(*w.game).c_str());
        recorder.Close(*w.game);
        keeper.Flush();
    } catch (const GameError& e) {
        std::fprintf(stderr, "tarvoss: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    PrepareHeap();
#endif
    CLI::App app{"Tarvoss: an isometric real-time strategy game of robots"};
    std::string data;
    std::string script;
    bool headless = false;
    std::string window, scaleMode;
    bool fullscreen = false, grab = false, mute = false;
    long long quitAfter = -1;
    app.formatter(std::make_shared<HelpForm>());
    app.set_version_flag("--version", std::string("tarvoss ") + TV_VERSION);
    auto* dataOpt = app.add_option("--data", data,
                                   "The data folder (pictures, sounds, music, maps); else TARVOSS_DATA, "
                                   "then the installed one, then the build's")
                       ->type_name("DIR");
    app.add_flag("--headless", headless, "Run without window or sound, driven by --script");
    app.add_option("--script", script, "Scenario script for --headless")->type_name("FILE");
    auto* win = app.add_option("--window", window,
                               "Play in a window, SCALE times 800x600 (without SCALE: the size it had last), "
                               "lowered to fit the desktop")
                    ->expected(0, 1);
    app.add_flag("--fullscreen", fullscreen, "Play full screen (Alt+Enter switches)");
    app.add_option("--scale-mode", scaleMode, "How the picture is scaled: smooth, sharp or integer (whole multiples)")
        ->check(CLI::IsMember({"smooth", "sharp", "integer"}));
    app.add_flag("--grab", grab, "Keep the pointer in the window while the game has the focus");
    app.add_flag("--mute", mute, "Start with music and effects off");
    std::string lang;
    app.add_option("--lang", lang, "The language of the texts: ru (the default) or a catalogue's "
                                   "code such as en; without it the language chosen in the game, "
                                   "then the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)")
        ->type_name("CODE");
    std::string replay, record;
    bool verify = false;
    app.add_option("--replay", replay, "A recorded game: watched in the window, or with --headless --verify "
                                       "played as fast as can be and checked tick for tick")
        ->type_name("FILE");
    app.add_flag("--verify", verify, "With --headless --replay: print ticks, hash and result, exit 1 at a difference");
    app.add_option("--record", record, "Record the first game of this run into FILE too (every game is kept "
                                       "in the replays folder anyway)")
        ->type_name("FILE");
    app.add_option("--quit-after", quitAfter, "End after this many milliseconds (for checks)")->type_name("MS");
    app.footer(tv::ScriptHelp() + "See docs/SCENARIOS.md.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end well; any bad option exits 2, whichever of CLI11's checks found it.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // A crash of an earlier run is told once; this run's would be reported the same way.
    const std::filesystem::path crashes = tv::CrashFolder();
    for (const std::filesystem::path& report : tv::UntoldCrashReports(crashes))
        std::cerr << "tarvoss: an earlier run crashed: its report is " << report.string()
                  << " (the replay of its game beside it)\n";
    tv::InstallCrashReports(crashes, TV_VERSION);

    if (!ChooseDataFolder(dataOpt->count() > 0, argv[0], data)) return 1;

    if (!replay.empty() && headless) {
        if (!verify) {
            std::cerr << "tarvoss: --headless --replay needs --verify (a script watches one with its replay command)\n";
            return 2;
        }
        return tv::VerifyReplay(data, replay);
    }
    if (verify) {
        std::cerr << "tarvoss: --verify needs --headless --replay FILE\n";
        return 2;
    }
    if (!script.empty() && !headless) {
        std::cerr << "tarvoss: --script runs only headless: add --headless\n";
        return 2;
    }
    if (headless) {
        if (script.empty()) {
            std::cerr << "tarvoss: --headless needs --script FILE\n";
            return 2;
        }
        return tv::RunHeadless(data, script, lang);
    }
    if (fullscreen && win->count() > 0) {
        std::cerr << "tarvoss: --window and --fullscreen exclude each other\n";
        return 2;
    }
    // The settings file, with this run's command line laid over it (not written back).
    std::string warning;
    const std::filesystem::path file = tv::SettingsFile();
    const tv::Settings stored = tv::LoadSettings(file, warning);
    if (!warning.empty()) std::cerr << "tarvoss: " << warning << "\n";
    tv::Settings run = stored;
    if (win->count() > 0) {
        run.fullscreen = false;
        if (!window.empty()) {
            if (!ParseScale(window, run.scale)) {
                std::cerr << "tarvoss: --window takes a whole scale from 1 to " << tv::MaxWindowScale << ", not \""
                          << window << "\"\n";
                return 2;
            }
            run.windowW = run.windowH = std::nullopt;
        }
    }
    if (fullscreen) run.fullscreen = true;
    if (!scaleMode.empty()) run.scaleMode = *tv::ParseScaleMode(scaleMode);
    if (grab) run.grab = true;
    if (mute) run.music = run.effects = false;
    tv::SettingsKeeper keeper(file, stored, run);
    return RunGame(data, keeper, quitAfter, lang, record, replay);
}
