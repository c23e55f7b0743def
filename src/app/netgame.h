// A network game on this player's viewer: the session's lockstep drives the game's every step
// (the commands, the timers' game steps, the tick, the decision), so every player's game is the
// same game; the screens' commands go out through the session instead of straight in.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/session.h"
#include "sim/commands.h"
#include "world/world.h"

namespace tv {

// What this build is to a host: its version, its data folder, its maps' files.
net::Identity NetIdentity(Viewer& w, const std::string& dataFolder);
// The data folder's identity: its files' names and sizes, hashed.
uint64_t DataFolderIdentity(const std::string& dataFolder);

// The ticks of a network game: 20 ms of the game's time each, as a frame of the game alone.
constexpr int64_t NetTickMs = 20;
// Timer 3's production comes every this many ticks (4 s).
constexpr int64_t NetProductionTicks = 200;

class NetGame final : public GameLog {
public:
    NetGame(Viewer& w, net::Session& s);
    ~NetGame() override;
    NetGame(const NetGame&) = delete;
    NetGame& operator=(const NetGame&) = delete;

    // Starts the game the session started, on this viewer, as every other player starts it.
    void Begin(uint64_t nowMs);
    // Services the session and runs the ticks that are ready: in real time those the clock has
    // come to since Begin, else (`asFast`) every one ready up to `limit`. Returns the ticks run.
    int Pump(uint64_t nowMs, bool asFast = false, int64_t limit = INT64_MAX);
    // The ticks run since the start.
    int64_t Ticks() const { return tick_; }
    // The game stopped for good: a desync, or this player is out of the session.
    bool Stopped() const { return stopped_; }
    // Where the desync report went (empty: none written).
    const std::filesystem::path& ReportPath() const { return report_; }
    // The folder desync reports go to (default: the player's data folder's reports/).
    void SetReportFolder(const std::filesystem::path& folder) { reportFolder_ = folder; }
    // The line the screens show over the game (waiting for a player, a pause, a desync), in the
    // viewer's language; empty when there is nothing to say.
    std::string NoticeText() const;

    // The screens' side of GameLog: a command goes to every player for a later tick.
    CommandOutcome Apply(Game& g, const Command& c) override;
    GameOutcome Decide(Game&) override { return outcome_; }
    void Tick(Game&) override {}

private:
    struct Snapshot {
        int64_t tick = -1;
        std::unique_ptr<Game> game;
    };
    void BeginSaved(uint64_t nowMs);
    void Began(uint64_t nowMs);
    void RunTick();
    void Hashes();
    void Desync();
    void WriteReport(int64_t tick, Snapshot* at);

    Viewer& w_;
    net::Session& s_;
    GameLog* inner_;  // the recorder, or null
    int64_t tick_ = 0;
    uint64_t startMs_ = 0;
    GameOutcome outcome_ = GameOutcome::Undecided;
    bool stopped_ = false, begun_ = false;
    int pausedBy_ = 0;
    std::vector<std::string> waiting_;
    std::vector<net::LeftPlayer> lefts_;  // told, but not yet at their tick
    bool fieldsSent_ = false;
    std::chrono::steady_clock::time_point fieldsSince_;
    // The game at the last tick whose hashes agreed, and at the hash ticks since.
    Snapshot agreed_;
    std::vector<Snapshot> pending_;
    std::filesystem::path report_, reportFolder_;
};

// A copy of the game for the desync report, without the start snapshot (megabytes, and not the
// game's state at the tick); `to` is reused when it holds one.
void CopyGame(Game& src, std::unique_ptr<Game>& to);

// The per-field hashes of a game, in the order of GameVariables then GameTables, and the
// fields' names in that order: the desync report names the fields whose hashes differ.
std::vector<uint64_t> FieldHashes(Game& g);
std::vector<std::string> FieldNames(Game& g);
// A game's fields as text: every variable, and the cells of the tables named in `full` (every
// other table as its hash).
std::string DumpGameFields(Game& g, const std::vector<std::string>& full);

}  // namespace tv
