// The headless scenario runner: start-up against a data folder at virtual time 0, then one
// script command a line.
#pragma once

#include <iosfwd>
#include <string>

#include "app/app.h"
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

    Game& game() { return game_; }
    World& world() { return *game_.world; }
    HeadlessPlatform& platform() { return hp_; }
    Scheduler& scheduler() { return sched_; }
    bool quit() const { return quit_; }
    void NoteFileError() { fileErrors_ = true; }

private:
    HeadlessPlatform hp_;
    Game game_;
    Scheduler sched_;
    size_t effectsDumped_ = 0;
    bool quit_ = false;
    bool fileErrors_ = false;
};

// The script commands, the routines of `call` and the key names, for --help.
std::string ScriptHelp();

// Runs `tarvoss --headless`: returns the process exit code.
int RunHeadless(const std::string& dataFolder, const std::string& scriptPath);

}  // namespace tv
