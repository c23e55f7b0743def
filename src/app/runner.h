// The headless scenario runner: start-up against a data folder at virtual time 0, then one
// script command a line.
#pragma once

#include <iosfwd>
#include <memory>
#include <set>
#include <string>

#include "app/app.h"
#include "app/net_link.h"
#include "app/netgame.h"
#include "app/replay.h"
#include "platform/headless/headless.h"

namespace tv {

class ScenarioRunner {
public:
    explicit ScenarioRunner(const std::string& dataFolder);
    // Start-up as the real program does; false when it stopped at a failed step.
    bool Start();
    // Runs a whole script; returns the exit code: 0, 2 for a bad command (its line number written
    // to err), 3 when a file the script asked for could not be written (the script went on).
    int RunScript(const std::string& text, std::ostream& out, std::ostream& err);
    // One command; throws std::invalid_argument for a bad one.
    void RunCommand(const std::string& line, std::ostream& out);

    std::string DumpJson();
    std::string CellsJson(int x1, int y1, int x2, int y2);
    // The effects played so far belong to the game before a load: the next dump leaves them out.
    void ForgetEffects() { effectsDumped_ = hp_.waves.played.size(); }

    Program& game() { return game_; }
    Viewer& world() { return *game_.world; }
    HeadlessPlatform& platform() { return hp_; }
    Scheduler& scheduler() { return sched_; }
    bool quit() const { return quit_; }
    // Every text the face drew since the last `texts` command, each once.
    std::set<std::string, std::less<>>& textsDrawn() { return textsDrawn_; }
    void NoteFileError() { fileErrors_ = true; }
    Recorder& recorder() { return recorder_; }
    ReplayWatch& watch() { return watch_; }

    // A network game of the script (net-host, net-join): the session, the lockstep on this
    // viewer, and what the next host or join says of itself.
    struct Net {
        std::unique_ptr<net::Session> session;
        std::unique_ptr<NetGame> game;
        std::string name, version = TV_VERSION;
        int timeoutS = 60;
        // Fixed, not from the round trip: a script's commands land on the same ticks every run.
        int delay = 8;
    };
    Net& net() { return net_; }
    // What the network screens reach the network through (no local network unless net-lan).
    SessionLink& lobby() { return *lobby_; }
    // The script is over: a host waits (bounded) for its guests to finish before it goes, so
    // that their last turns pass through it; a guest says goodbye.
    void EndNetGame();

private:
    HeadlessPlatform hp_;
    Program game_;
    Recorder recorder_;
    ReplayWatch watch_;
    Scheduler sched_;
    size_t effectsDumped_ = 0;
    bool quit_ = false;
    std::set<std::string, std::less<>> textsDrawn_;
    bool fileErrors_ = false;
    Net net_;  // it and the link point into the game above
    std::unique_ptr<SessionLink> lobby_;
};

// The script commands, the routines of `call` and the key names, for --help.
std::string ScriptHelp();

// Runs `tarvoss --headless` in `language` (empty: Russian; the locale is not read, so a
// script gives the same run on every machine): returns the process exit code.
int RunHeadless(const std::string& dataFolder, const std::string& scriptPath, const std::string& language = "");

}  // namespace tv
