// Replays: every game kept as its start and every change it took after, in order, with the game
// hash once a second of play, so that it can be played again and checked tick for tick.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sim/commands.h"
#include "sim/sim.h"
#include "world/world.h"

namespace tv {

// 2: the start is a body of save format 3 (the game's pace); a replay of 1 is refused by its format.
constexpr uint32_t ReplayFormatVersion = 2;
// The game hash goes into the replay every this many ticks (a second of play at 20 ms a frame).
constexpr int64_t ReplayHashTicks = 50;
// Far above a real replay (tens of megabytes after hours of play); a bigger one is not read.
constexpr size_t MaxReplayBytes = size_t(1) << 30;

// What a replay holds, in order after its header.
enum class ReplayEvent : uint8_t {
    Timer1 = 1,   // AnimationStep
    Timer2 = 2,   // ClockStep
    Timer3 = 3,   // ProductionStep
    Tick = 4,     // TickStep
    Command = 5,  // a command, encoded
    Seed = 6,     // the game's stream as the viewer's cosmetic draws left it (u32)
    Decided = 7,  // DecideOutcome, and the outcome it gave (u8)
    Hash = 8,     // the game hash at this point (u64)
    Set = 9,      // a script's write of a game variable or table cell: name, indices, value
    Call = 10,    // a script's call of a game routine: name and up to three arguments
    End = 11,     // the recording's close: the outcome (u8), the tick count (u64), the hash (u64)
};

enum class ReplayStart : uint8_t { NewGame = 0, Loaded = 1, Restart = 2 };

struct ReplayHeader {
    uint32_t format = ReplayFormatVersion;
    std::string gameVersion;
    std::string map;          // the map set the game was read from
    uint64_t mapFiles = 0;    // the hash of its five files
    int64_t startedAt = 0;    // local calendar seconds
    ReplayStart start = ReplayStart::NewGame;
    std::vector<uint8_t> snapshot;  // the game and its viewer as the recording began (a save body)
};

// The hash of a map set's files in the data folder (0 when the map is not there).
uint64_t MapFilesHash(Files& files, const std::string& map);

// Writes the running game's replay as it goes: every step the shell runs on the game passes
// through it. A recorder whose file cannot be written says so once and records nothing more.
class Recorder final : public GameLog {
public:
    Recorder();
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The next game start goes into `path` too (the runner's `record`, --record).
    void RecordNextInto(const std::filesystem::path& path);
    // The folder the recorder makes a file of its own in for every game, keeping the newest
    // `keep` (and those marked to keep); empty: no automatic recording.
    void RecordEveryGameIn(const std::filesystem::path& folder, int keep);

    // A game began (a start, a load, a restart): closes the last replay, opens the next.
    void Began(Viewer& w, ReplayStart how);
    // The game's steps: `apply` runs the step on the game, recorded as `e` when recording.
    void Step(Game& g, ReplayEvent e, const std::function<void()>& apply);
    CommandOutcome Apply(Game& g, const Command& c) override;
    GameOutcome Decide(Game& g) override;
    void Tick(Game& g) override { Step(g, ReplayEvent::Tick, [&g] { TickStep(g); }); }
    // A script's direct writes and calls.
    void Set(Game& g, const std::string& name, const std::vector<int>& index, int64_t value,
             const std::function<void()>& apply);
    void Call(Game& g, const std::string& name, const std::vector<int32_t>& args, const std::function<void()>& apply);
    // Closes the replay, if one is open (quit, a signal, the end of a script).
    void Close(Game& g);

    bool Recording() const { return out_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }
    // The last failure to write, for the runner and the log (empty: none).
    const std::string& Error() const { return error_; }

private:
    void Before(Game& g);
    void After(Game& g);
    void Put(const void* p, size_t n);
    void PutByte(uint8_t b) { Put(&b, 1); }
    void PutU64(uint64_t v);
    void PutString(const std::string& s);
    void Fail(const std::string& why);
    static void FlushForCrash(void* recorder);

    struct Out;
    std::unique_ptr<Out> out_;
    std::filesystem::path path_, next_, folder_;
    int keep_ = 0;
    uint32_t seedAfter_ = 0;
    GameOutcome outcome_ = GameOutcome::Undecided;
    std::string error_;
};

// The shell's steps recorded where a recorder watches the viewer's game.
void RecordedStep(Viewer& w, ReplayEvent e, const std::function<void()>& apply);
// Tells the viewer's recorder that the game it records is about to be replaced (a start, a load,
// a restart), and that a game began.
void GameEnds(Viewer& w);
void GameBegan(Viewer& w, ReplayStart how);

// ---- Reading and playing ------------------------------------------------------------------------

// A replay file read whole: its header, and the events behind it.
struct ReplayFile {
    ReplayHeader header;
    std::vector<uint8_t> events;
    bool cut = false;  // the file ends before its close (a crash, a cut copy)
};
// Reads and checks a replay: false with a reason for anything but a replay of this format and
// game version (`otherVersion`, when given, tells that case from damage). A file cut short is read
// up to the damage (cut set).
bool ReadReplay(const std::vector<uint8_t>& bytes, ReplayFile& out, std::string& error, bool* otherVersion = nullptr);

// Plays a replay's events on a game, one at a time.
class ReplayPlayer {
public:
    ReplayPlayer(const ReplayFile& f, Game& g) : f_(f), g_(g) {}
    // Applies the next event; false at the end or at the first event that cannot be read
    // (`error` then says what), or where the game's hash differs from the replay's.
    bool Next();
    bool AtEnd() const { return at_ >= f_.events.size(); }
    const std::string& Error() const { return error_; }
    // The tick count where a hash first differed (-1: none).
    int64_t DivergedAt() const { return diverged_; }
    GameOutcome Outcome() const { return outcome_; }
    bool Closed() const { return closed_; }
    // How many timer 1 steps have been played: five milliseconds of the game's time each.
    int64_t Timer1Steps() const { return timer1_; }

private:
    bool Fail(const std::string& why);
    bool Take(void* p, size_t n);
    const ReplayFile& f_;
    Game& g_;
    size_t at_ = 0;
    std::string error_;
    int64_t diverged_ = -1, timer1_ = 0;
    GameOutcome outcome_ = GameOutcome::Undecided;
    bool closed_ = false;
};

// The outcome's word, as --verify prints it: victory, defeat or none.
const char* OutcomeWord(GameOutcome o);

// What a replay's events come to, read without playing them.
struct ReplaySummary {
    int64_t timer1 = 0;  // timer 1 steps: the recorded game's time, five milliseconds each
    int64_t ticks = 0;
    bool closed = false;  // its close was read
    GameOutcome outcome = GameOutcome::Undecided;
    std::string error;   // the first event that cannot be read (empty: none)
};
ReplaySummary ScanReplay(const ReplayFile& f);

// A replay watched: it takes the place of the viewer's game's own steps, played on by the clock
// (timer 1's steps are five milliseconds of the recorded game each).
class ReplayWatch final : public ReplayControls {
public:
    // What an instant as fast as the machine can may spend: room for the frame in a window.
    static constexpr int BudgetMs = 8;

    // Reads the replay, puts its start into the viewer and its game, and makes the viewer its
    // watcher; false with a reason (nothing changed) for a file refused.
    bool Open(Viewer& w, const std::string& path, std::string& error);
    void Close(Viewer& w) override;
    // Timer 1's instant: the replay's events up to and including its next `Speed()` timer 1 steps.
    void Timer1(Viewer& w) override;
    bool Paused() const override { return paused_; }
    void SetPaused(bool on) override { paused_ = on; }
    int Speed() const override { return speed_; }
    void SetSpeed(int steps) override { speed_ = steps < 0 ? 1 : steps; }
    void SkipAhead(int64_t steps) override;
    bool Skipping() const override { return skipTo_ >= 0; }
    bool Restart(Viewer& w) override;
    int64_t Position() const override { return player_ ? player_->Timer1Steps() : 0; }
    int64_t Length() const override { return length_; }
    bool Ended() const override { return !player_ || player_->AtEnd(); }
    const std::string& Error() const { return player_ ? player_->Error() : none_; }

private:
    // Plays one timer 1 step's events; false at the end.
    bool Step();
    ReplayFile file_;
    std::unique_ptr<ReplayPlayer> player_;
    std::string none_;
    int64_t length_ = 0, skipTo_ = -1;
    int speed_ = 1;
    bool paused_ = false;
};

// The replays folder's files for the replay screen, newest first: each read whole and its
// events scanned (a damaged or foreign file gets its reason).
std::vector<ReplayLine> ReadReplayLines(Viewer& w);
// The replays folder: the screen's, else the player's data folder's replays/.
std::filesystem::path ReplayFolder(const Viewer& w);
// Carries out what the replay screen asked (and clears it first).
void RunReplayRequest(Viewer& w);

// What playing a replay through came to.
struct ReplayCheck {
    int status = 1;           // as VerifyReplay exits
    int64_t ticks = 0;        // the game's tick count at the end
    int64_t divergedAt = -1;  // the tick where a hash first differed
    std::string hash;         // the game hash at the end, as the runner's hash writes it
    GameOutcome outcome = GameOutcome::Undecided;
    std::string error;        // why it was refused or stopped (empty when whole and agreeing)
};
// `stopAt` >= 0 stops after that many timer 1 steps (the game as a watcher sees it then).
ReplayCheck CheckReplay(const std::string& dataFolder, const std::string& path, int64_t stopAt = -1);
// The same for a replay already read; `maxEvents` >= 0 also stops after that many events (status
// 3, as a replay cut short), so that a hostile file of any length is played in bounded time.
ReplayCheck CheckReplayFile(const std::string& dataFolder, const ReplayFile& f, int64_t stopAt = -1,
                            int64_t maxEvents = -1);

// --headless --replay FILE --verify: plays the replay as fast as it can on the data folder's map
// and prints ticks, hash and result; 0 when every hash agrees and the replay is whole, 1 at the
// first difference or for a file refused, 3 for a replay cut short that agrees up to its cut.
int VerifyReplay(const std::string& dataFolder, const std::string& path);

}  // namespace tv
