/*
 * Records a game as a gzip stream of events and plays such streams back. A recording opens with a
 * header holding the game's starting state; after it each step, command, scripted change and
 * outside draw from the random stream is written in the order it ran. Playback loads the start and
 * applies the same events through the same step functions, comparing game hashes on the way, so a
 * divergence shows at the first hash that differs. The code below the player scans replays without
 * playing them, lets a viewer watch one, keeps the replay folder's list, and checks a file on
 * headless devices.
 */
#include "app/replay.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <system_error>

#include "app/app.h"
#include "app/hash.h"
#include "app/reflect.h"
#include "app/saves.h"
#include "platform/crash.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "world/mapfiles.h"
#include "world/texts.h"

namespace tv {

namespace {

constexpr char Magic[8] = {'T', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
// One limit for several texts: the map's part of a file name, and on reading the version string
// and the names in Set and Call events. A longer name in an event is refused as damaged.
constexpr size_t MaxName = 64;
constexpr const char* MapCompanions[] = {"", ".rob", ".baz", ".zaw", ".inf"};

}  // namespace

// The names go into the hash with the contents, so the same bytes under another companion's name
// give another result. Order is fixed by MapCompanions. An empty map name gives 0, while a named
// map with no files gives the hash of no input.
uint64_t MapFilesHash(Files& files, const std::string& map) {
    if (map.empty()) return 0;
    XXH3_state_t* s = XXH3_createState();
    if (!s) return 0;
    XXH3_64bits_reset(s);
    for (const char* ext : MapCompanions) {
        const std::string name = map + ext;
        try {
            if (!files.Exists(name)) continue;
            const std::vector<uint8_t> b = files.ReadAll(name, MaxListBytes);
            XXH3_64bits_update(s, name.data(), name.size());
            XXH3_64bits_update(s, b.data(), b.size());
        } catch (const GameError&) {
            // A file that cannot be read counts as missing: the hash then differs.
        }
    }
    const uint64_t h = XXH3_64bits_digest(s);
    XXH3_freeState(s);
    return h;
}

// ---- Recording ----------------------------------------------------------------------------------

// The files one game goes into: the replays folder's, and the one a run named.
struct Recorder::Out {
    std::vector<gzFile> files;
    int64_t ticksSinceHash = 0;
    ~Out() {
        for (gzFile f : files) gzclose(f);
    }
    void Flush() {
        CrashReplayBusy(true);
        // A sync flush pushes out all that zlib still holds, so the file can be unpacked up to
        // this point even if it never gets its proper end. The busy mark must be lowered again on
        // every way out.
        for (gzFile f : files) gzflush(f, Z_SYNC_FLUSH);
        CrashReplayBusy(false);
    }
};

Recorder::Recorder() = default;
Recorder::~Recorder() {
    // The crash hook holds a pointer to this recorder and must be withdrawn before the object
    // goes. No End event is written here, so a recording still open reads later as cut short.
    if (out_) CrashReplay({}, nullptr, nullptr);
}

// Holds for one game only: Began takes the path and clears it.
void Recorder::RecordNextInto(const std::filesystem::path& path) { next_ = path; }

void Recorder::RecordEveryGameIn(const std::filesystem::path& folder, int keep) {
    folder_ = folder;
    keep_ = keep;
}

// A crash report copies the replay after this: the file made whole up to the crash.
void Recorder::FlushForCrash(void* recorder) {
    Recorder& r = *static_cast<Recorder*>(recorder);
    if (r.out_) r.out_->Flush();
}

// A failure ends the recording but not the game: with out_ gone, the steps that follow are applied
// without being written. All of the game's files are closed, including those that had no trouble.
void Recorder::Fail(const std::string& why) {
    CrashReplay({}, nullptr, nullptr);
    error_ = why;
    std::fprintf(stderr, "tarvoss: replay %s: %s\n", path_.string().c_str(), why.c_str());
    CrashNote("replay " + path_.string() + ": " + why);
    out_.reset();
}

void Recorder::Put(const void* p, size_t n) {
    if (!out_ || n == 0) return;
    // gzwrite returns the number of bytes it took, so a different count is a failure. Fail
    // destroys the list this loop walks, so the function must return straight after it.
    CrashReplayBusy(true);
    for (gzFile f : out_->files)
        if (gzwrite(f, p, unsigned(n)) != int(n)) {
            CrashReplayBusy(false);
            return Fail("cannot write");
        }
    CrashReplayBusy(false);
}

void Recorder::PutU64(uint64_t v) {
    uint8_t b[8];
    // Lowest byte first, whatever the machine's own order: 0x0102 goes out as 02 01 and six zeros.
    // Le and Cursor::U64 read it back the same way.
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(v >> (8 * i));
    Put(b, 8);
}

void Recorder::PutString(const std::string& s) {
    // The length goes first, in four bytes, and the same clamped n then limits the text, so the
    // two cannot disagree.
    const uint32_t n = uint32_t(std::min<size_t>(s.size(), UINT32_MAX));
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(n >> (8 * i));
    Put(b, 4);
    Put(s.data(), n);
}

namespace {

// gmtime_r adds no time zone, so the seconds are formatted just as the clock gave them; 0 gives
// 1970-01-01_00-00-00. Fixed-width fields with the year first make the order of names the order of
// time, which KeepNewest and the replay list rely on. A time that cannot be converted keeps the
// string of zeros.
std::string Stamp(int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    char b[32] = "0000-00-00_00-00-00";
    if (gmtime_r(&t, &tm)) std::strftime(b, sizeof b, "%Y-%m-%d_%H-%M-%S", &tm);
    return b;
}

// A map's name as part of a file name: letters kept, anything that could leave the folder or
// trouble a shell replaced.
std::string FilePart(std::string map) {
    // "My Map.map" becomes "My_Map". The ending is dropped only when something stands before it,
    // so the bare name ".map" turns into "_map" and not into nothing.
    if (map.size() > 4 && map.compare(map.size() - 4, 4, ".map") == 0) map.resize(map.size() - 4);
    for (char& c : map)
        if (c == '/' || c == '\\' || c == ' ' || c == '.' || (static_cast<unsigned char>(c) < 0x20)) c = '_';
    return map.substr(0, MaxName);
}

// The newest `keep` replays of the folder stay, and any marked to keep (NAME.keep beside it).
void KeepNewest(const std::filesystem::path& folder, int keep) {
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".tvr") found.push_back(e.path());
    // The names begin with the date, so their order is their age.
    std::sort(found.begin(), found.end());
    // The comparison keeps the unsigned subtraction from wrapping when there are fewer files than
    // keep. Marked replays count as well: with 12 files and keep 10 the two oldest are candidates,
    // and if one of them is marked, 11 remain.
    const size_t removable = found.size() > size_t(keep) ? found.size() - size_t(keep) : 0;
    for (size_t i = 0; i < removable; ++i) {
        std::filesystem::path mark = found[i];
        mark += ".keep";
        if (!std::filesystem::exists(mark, ec)) std::filesystem::remove(found[i], ec);
    }
}

}  // namespace

// Expects the new game to be in place already, since the snapshot is taken from it. A recording
// still open is closed with the hash and tick count of whatever *w.game holds now, so the old game
// has to be ended with GameEnds before it is replaced.
void Recorder::Began(Viewer& w, ReplayStart how) {
    Close(*w.game);
    error_.clear();
    std::vector<std::filesystem::path> paths;
    const std::filesystem::path next = std::move(next_);
    // A moved-from path may still hold anything, and a leftover here would send the next game to
    // the same file.
    next_.clear();
    if (!next.empty()) paths.push_back(next);
    const int64_t now = w.platform->clock->LocalCalendarSeconds();
    if (!folder_.empty()) {
        std::filesystem::path path;
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        const std::string base = Stamp(now) + "_" + FilePart(w.game->LoadedMap);
        path = folder_ / (base + ".tvr");
        // Games begun within the same second on the same map get _2, _3 and so on up to _99. If
        // all of those are taken, the exclusive open below fails and the game goes unrecorded.
        for (int n = 2; std::filesystem::exists(path, ec) && n < 100; ++n)
            path = folder_ / (base + "_" + std::to_string(n) + ".tvr");
        paths.push_back(path);
    }
    if (paths.empty()) return;
    path_ = paths.front();
    out_ = std::make_unique<Out>();
    for (const auto& path : paths) {
        // The replays folder's names are made new, never through a link planted at one; the
        // file a run named is the player's to name.
        const bool own = path != paths.front() || next.empty();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (own ? O_EXCL | O_NOFOLLOW : O_TRUNC), 0644);
        // Level 1 is zlib's fastest compression. Once gzdopen succeeds, gzclose also closes the
        // descriptor; only when it fails does the descriptor have to be closed by hand.
        gzFile f = fd >= 0 ? gzdopen(fd, "wb1") : nullptr;
        if (!f && fd >= 0) ::close(fd);
        if (!f) {
            path_ = path;
            return Fail("cannot create the file");
        }
        out_->files.push_back(f);
    }

    ReplayHeader h;
    h.gameVersion = TV_VERSION;
    h.map = w.game->LoadedMap;
    h.mapFiles = MapFilesHash(*w.platform->files, h.map);
    h.startedAt = now;
    h.start = how;
    h.snapshot = EncodeGameBody(w);
    // The order from here to the snapshot is the one ReadReplay expects. The format number comes
    // right after the magic, so a reader can refuse a different format before it interprets
    // anything that depends on it.
    Put(Magic, sizeof Magic);
    uint8_t v[4];
    for (int i = 0; i < 4; ++i) v[i] = uint8_t(h.format >> (8 * i));
    Put(v, 4);
    PutString(h.gameVersion);
    PutString(h.map);
    PutU64(h.mapFiles);
    PutU64(uint64_t(h.startedAt));
    PutByte(uint8_t(h.start));
    PutString(std::string(h.snapshot.begin(), h.snapshot.end()));
    // The start goes out at once: a crash in the first second keeps it.
    if (out_) out_->Flush();
    // The hook is set only after the header has been written and flushed, so a crash finds a file
    // that at least has its start.
    if (out_) CrashReplay(path_, &Recorder::FlushForCrash, this);
    // The stream's state now counts as known, and the first event is preceded by a Seed only if
    // something draws in between.
    seedAfter_ = w.game->RandomSeed;
    outcome_ = GameOutcome::Undecided;
    // Runs after the new file exists, so the game being recorded is one of the newest that stay.
    if (!folder_.empty() && keep_ > 0) KeepNewest(folder_, keep_);
}

// Whatever drew from the game's stream since the last step (the viewer's cosmetic draws in the
// game against the computer) is kept as the stream's new state.
void Recorder::Before(Game& g) {
    // Must run before an event's own bytes are written, since the player restores the seed first
    // and then applies the event. With seedAfter_ at 5 and the stream now at 9, a Seed event
    // carrying 9 goes in ahead of the step.
    if (g.RandomSeed == seedAfter_) return;
    PutByte(uint8_t(ReplayEvent::Seed));
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(g.RandomSeed >> (8 * i));
    Put(b, 4);
}

void Recorder::After(Game& g) { seedAfter_ = g.RandomSeed; }

// The event is written before it is applied, so a crash inside the step can still leave that step
// in the file. Draws made by the step itself are not written: After takes them as known, because
// playback makes them again.
void Recorder::Step(Game& g, ReplayEvent e, const std::function<void()>& apply) {
    if (!out_) return apply();
    Before(g);
    PutByte(uint8_t(e));
    apply();
    After(g);
    // Hashes are counted in ticks, not in timer steps. The hash is taken after the tick has run,
    // and the player compares its own at the same place in the stream.
    if (e == ReplayEvent::Tick && ++out_->ticksSinceHash >= ReplayHashTicks) {
        out_->ticksSinceHash = 0;
        PutByte(uint8_t(ReplayEvent::Hash));
        PutU64(GameHash(g));
        // Once a second of play the file is made whole up to here.
        if (out_) out_->Flush();
    }
}

CommandOutcome Recorder::Apply(Game& g, const Command& c) {
    CommandOutcome o = CommandOutcome::Refused;
    if (!out_) return ApplyCommand(g, c);
    Before(g);
    std::vector<uint8_t> bytes{uint8_t(ReplayEvent::Command)};
    // The command is kept before its outcome is known, refused ones included. Playback applies it
    // again and has no use for the outcome.
    EncodeCommand(c, bytes);
    Put(bytes.data(), bytes.size());
    o = ApplyCommand(g, c);
    After(g);
    return o;
}

GameOutcome Recorder::Decide(Game& g) {
    const GameOutcome o = DecideOutcome(g);
    // Only a decision writes the game (its day); the many checks that decide nothing are not kept.
    if (!out_ || o == GameOutcome::Undecided) return o;
    Before(g);
    PutByte(uint8_t(ReplayEvent::Decided));
    PutByte(uint8_t(o));
    After(g);
    // Close writes outcome_ into the End event, so it has to be set first. Afterwards out_ is
    // empty, and whatever still runs in the decided game is not recorded.
    outcome_ = o;
    // A decided game is over: its replay is closed with its result.
    Close(g);
    return o;
}

// Stores the name, a count of indices, each index in eight bytes, then the value. A change of
// PeopleSides has no index and takes 1 + 4 + 11 + 1 + 8 = 25 bytes. The player accepts at most
// three indices and only the names ApplySet knows, so a change under another name stops its replay
// there.
void Recorder::Set(Game& g, const std::string& name, const std::vector<int>& index, int64_t value,
                   const std::function<void()>& apply) {
    if (!out_) return apply();
    Before(g);
    PutByte(uint8_t(ReplayEvent::Set));
    PutString(name);
    PutByte(uint8_t(index.size()));
    for (int i : index) PutU64(uint64_t(int64_t(i)));
    PutU64(uint64_t(value));
    apply();
    After(g);
}

// Laid out like Set but with no value at the end. A negative argument is sign-extended to 64 bits,
// so -1 is written as eight FF bytes and reads back as -1.
void Recorder::Call(Game& g, const std::string& name, const std::vector<int32_t>& args,
                    const std::function<void()>& apply) {
    if (!out_) return apply();
    Before(g);
    PutByte(uint8_t(ReplayEvent::Call));
    PutString(name);
    PutByte(uint8_t(args.size()));
    for (int32_t a : args) PutU64(uint64_t(int64_t(a)));
    apply();
    After(g);
}

// Does nothing when no recording is open, so it may be called more than once. A game left before a
// decision is closed as Undecided.
void Recorder::Close(Game& g) {
    if (!out_) return;
    Before(g);
    PutByte(uint8_t(ReplayEvent::End));
    PutByte(uint8_t(outcome_));
    PutU64(g.TickCount);
    PutU64(GameHash(g));
    // The hook goes before the streams do, or a crash in between would flush files that are
    // already closed.
    CrashReplay({}, nullptr, nullptr);
    std::vector<gzFile> files = std::move(out_->files);
    out_.reset();
    bool closed = true;
    // gzclose stands first in the expression so that it runs for every file, even after one has
    // failed. It writes out the last data, so its result is the final word on whether the file is
    // whole.
    for (gzFile f : files) closed = gzclose(f) == Z_OK && closed;
    if (!closed) {
        error_ = "cannot write";
        std::fprintf(stderr, "tarvoss: replay %s: cannot write\n", path_.string().c_str());
    }
}

void RecordedStep(Viewer& w, ReplayEvent e, const std::function<void()>& apply) {
    if (w.recorder) w.recorder->Step(*w.game, e, apply);
    else apply();
}

// To be called while the old game is still in *w.game, because the close records that game's hash.
// It also ends a replay being watched.
void GameEnds(Viewer& w) {
    if (w.recorder) w.recorder->Close(*w.game);
    if (w.watch) w.watch->Close(w);
}

void GameBegan(Viewer& w, ReplayStart how) {
    // Every start, load and restart is a game of the player's: the autosaves count from here.
    w.GameRunning = true;
    w.AutosaveDay = w.game->DayCount;
    if (w.recorder) w.recorder->Began(w, how);
}

// ---- Reading ------------------------------------------------------------------------------------

namespace {

// Unpacks a gzip stream as far as it goes whole; `cut` when it stops before its end.
bool Inflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, bool& cut, std::string& error) {
    z_stream z{};
    // 15 is the largest window and the added 16 makes zlib accept a gzip header only.
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        error = "no memory to unpack the replay";
        return false;
    }
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(std::min<size_t>(in.size(), UINT32_MAX));
    std::vector<uint8_t> chunk(size_t(1) << 20);
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = uInt(chunk.size());
        r = inflate(&z, Z_NO_FLUSH);
        const size_t got = chunk.size() - z.avail_out;
        // The limit applies to the unpacked size and is tested before the chunk is added, because
        // a small file can unpack to a very large one.
        if (out.size() + got > MaxReplayBytes) {
            inflateEnd(&z);
            error = "the replay unpacks to more than a gigabyte";
            return false;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got));
        if (r == Z_BUF_ERROR && z.avail_in == 0) break;  // the input ends before the stream
        // Z_BUF_ERROR means only that zlib could not go further with the space or input it had, so
        // output from this round lets the loop go on.
        if (r == Z_BUF_ERROR && got > 0) r = Z_OK;
    }
    const bool ended = r == Z_STREAM_END;
    inflateEnd(&z);
    // Damage in the middle counts as a cut too: what was unpacked before it is kept, and only a
    // stream that yields nothing at all is refused.
    cut = !ended;
    if (out.empty()) {
        error = in.empty() ? "the file is empty" : "this is not a replay (not a gzip stream)";
        return false;
    }
    return true;
}

// Reads the header's fields in order from unpacked bytes. It keeps a reference, so the vector must
// outlive it. A failed read returns false, and the reader is meant to stop there.
class Cursor {
public:
    Cursor(const std::vector<uint8_t>& b) : b_(b) {}
    bool Bytes(void* p, size_t n) {
        // Written as a subtraction because at_ never passes the size, while at_ + n could overflow
        // for a large n.
        if (b_.size() - at_ < n) return false;
        std::memcpy(p, b_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool U64(uint64_t& v) {
        uint8_t b[8];
        if (!Bytes(b, 8)) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(b[i]) << (8 * i);
        return true;
    }
    bool String(std::string& s, size_t limit) {
        uint32_t n = 0;
        // The stated length is held against both the limit and the bytes that are left before any
        // text is copied.
        if (!U32(n) || n > limit || b_.size() - at_ < n) return false;
        s.assign(reinterpret_cast<const char*>(b_.data() + at_), n);
        at_ += n;
        return true;
    }
    size_t At() const { return at_; }

private:
    const std::vector<uint8_t>& b_;
    size_t at_ = 0;
};

}  // namespace

bool ReadReplay(const std::vector<uint8_t>& bytes, ReplayFile& out, std::string& error, bool* otherVersion) {
    std::vector<uint8_t> all;
    bool cut = false;
    if (!Inflate(bytes, all, cut, error)) return false;
    Cursor c(all);
    char magic[8];
    if (!c.Bytes(magic, 8) || std::memcmp(magic, Magic, 8) != 0) {
        error = "this is not a replay";
        return false;
    }
    ReplayHeader h;
    if (!c.U32(h.format)) {
        error = "the replay is cut short in its header";
        return false;
    }
    if (h.format != ReplayFormatVersion) {
        if (otherVersion) *otherVersion = true;
        error = "a replay of format " + std::to_string(h.format) + "; this game reads format " +
                std::to_string(ReplayFormatVersion);
        return false;
    }
    uint64_t started = 0;
    uint8_t start = 0;
    std::string snapshot;
    if (!c.String(h.gameVersion, MaxName) || !c.String(h.map, 4096) || !c.U64(h.mapFiles) || !c.U64(started) ||
        !c.Bytes(&start, 1) || !c.String(snapshot, MaxReplayBytes)) {
        error = "the replay is cut short in its header";
        return false;
    }
    // The events say what to run, not what came of it, so another version's rules could turn them
    // into another game. Only an exact match of the version string is accepted.
    if (h.gameVersion != TV_VERSION) {
        if (otherVersion) *otherVersion = true;
        error = "a replay of Tarvoss " + h.gameVersion + "; it plays in that version (this is " TV_VERSION ")";
        return false;
    }
    // Checked before the byte is turned into the enum, so no value beyond Restart gets into the
    // header.
    if (start > uint8_t(ReplayStart::Restart)) {
        error = "the replay's header is damaged";
        return false;
    }
    h.startedAt = int64_t(started);
    h.start = ReplayStart(start);
    h.snapshot.assign(snapshot.begin(), snapshot.end());
    out.header = std::move(h);
    out.events.assign(all.begin() + std::ptrdiff_t(c.At()), all.end());
    out.cut = cut;
    return true;
}

// ---- Playing ------------------------------------------------------------------------------------

bool ReplayPlayer::Fail(const std::string& why) {
    // The message needs at_ where the trouble was, so it is built before at_ moves to the end.
    // That move leaves nothing more to play, and a failed player stays stopped.
    error_ = why + " (at byte " + std::to_string(at_) + " of the events, tick " + std::to_string(g_.TickCount) + ")";
    at_ = f_.events.size();
    return false;
}

bool ReplayPlayer::Take(void* p, size_t n) {
    if (f_.events.size() - at_ < n) return false;
    std::memcpy(p, f_.events.data() + at_, n);
    at_ += n;
    return true;
}

namespace {

// n is at most 8. The bytes 34 12 with n = 2 give 0x1234.
uint64_t Le(const uint8_t* b, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(b[i]) << (8 * i);
    return v;
}

// What the runner's set takes for a value of the type.
bool Fits(VarType t, int64_t v) {
    if (t == VarType::U8) return v >= 0 && v <= UINT8_MAX;
    if (t == VarType::U32) return v >= 0 && v <= int64_t(UINT32_MAX);
    return v >= INT32_MIN && v <= INT32_MAX;
}

// A script's write, by the same names the runner takes: the game's variables and tables only,
// with the values the runner's set takes.
bool ApplySet(Game& g, const std::string& name, const std::vector<int64_t>& index, int64_t value) {
    for (const VarInfo& v : GameVariables(g))
        if (name == v.name && index.empty()) {
            if (!Fits(v.type, value)) return false;
            WriteVar(v, value);
            // A write past the game's own routines can change what units see, so the visibility
            // worked out earlier has to be dropped.
            InvalidateVisibility(g);
            return true;
        }
    for (const TableInfo& t : GameTables(g)) {
        // The index count must equal the table's dimensions before idx is filled, which also keeps
        // the loop within its three places.
        if (name != t.name || int(index.size()) != t.dims || !Fits(t.type, value)) continue;
        int idx[3] = {0, 0, 0};
        for (int d = 0; d < t.dims; ++d) {
            if (index[size_t(d)] < t.lo[d] || index[size_t(d)] > t.hi[d]) return false;
            idx[d] = int(index[size_t(d)]);
        }
        WriteCell(t.type, t.At(idx), value);
        InvalidateVisibility(g);
        return true;
    }
    // A network game's side goes to the computer when its player leaves.
    if (name == "PeopleSides" && index.empty()) {
        // Side n is bit n, as the network game sets it, so bits 1 to 6 may be set and bit 0 may
        // not. Sides 1 and 2 make 6; when side 2 leaves, the value becomes 2.
        if (value < 0 || value > 0x7e || (value & 1)) return false;
        g.PeopleSides = uint8_t(value);
        return true;
    }
    if (name == "AssemblySlots" && index.size() == 2 && index[0] >= 1 && index[0] <= SideCount && index[1] >= 1 &&
        index[1] <= AssemblyFields && Fits(VarType::U8, value)) {
        g.AssemblySlots[index[0]][index[1]] = uint8_t(value);
        return true;
    }
    return false;
}

bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

// A script's call of a game routine, by the runner's names; the arguments as the runner checks them.
bool ApplyCall(Game& g, const std::string& name, const std::vector<int64_t>& a) {
    // Two arguments, a side and a slot, both counted from 1. The routines use them to pick a unit,
    // so a bad pair is refused here and the call fails as an unknown one does.
    auto unit = [&] { return a.size() == 2 && InRange(a[0], 1, SideCount) && InRange(a[1], 1, SlotCount); };
    if (name == "WeeklyIncome" && a.empty()) WeeklyIncome(g);
    else if (name == "ProduceRobot" && a.size() == 1 && InRange(a[0], INT32_MIN, INT32_MAX)) ProduceRobot(g, int(a[0]));
    else if (name == "DemolitionBlast" && a.size() == 2 && InRange(a[0], INT32_MIN, INT32_MAX) &&
             InRange(a[1], INT32_MIN, INT32_MAX))
        DemolitionBlast(g, int(a[0]), int(a[1]));
    else if (name == "RobotThink" && unit()) RobotThink(g, int(a[0]), int(a[1]));
    else if (name == "LookAndFire" && unit()) LookAndFire(g, int(a[0]), int(a[1]));
    else if (name == "FindPath" && unit()) FindPath(g, int(a[0]), int(a[1]));
    else if (name == "SimulationTick" && a.empty()) TickStep(g);
    else if (name == "BlockObjectCells" && a.empty()) BlockObjectCells(g);
    else return false;
    return true;
}

}  // namespace

// Plays one event. False means either the end or a failure, and Error() tells them apart. An event
// is applied only after all of its bytes have been read.
bool ReplayPlayer::Next() {
    if (AtEnd()) return false;
    const uint8_t kind = f_.events[at_++];
    uint8_t b[8];
    switch (ReplayEvent(kind)) {
        // These steps are the replay's clock: the watch measures its position, speed and skips in
        // them.
        case ReplayEvent::Timer1: AnimationStep(g_); ++timer1_; return true;
        case ReplayEvent::Timer2: ClockStep(g_); return true;
        case ReplayEvent::Timer3: ProductionStep(g_); return true;
        case ReplayEvent::Tick: TickStep(g_); return true;
        case ReplayEvent::Command: {
            Command c;
            size_t used = 0;
            std::string why;
            if (!DecodeCommand(f_.events.data() + at_, f_.events.size() - at_, c, used, why)) return Fail(why);
            at_ += used;
            ApplyCommand(g_, c);
            return true;
        }
        case ReplayEvent::Seed:
            if (!Take(b, 4)) return Fail("cut short");
            g_.RandomSeed = uint32_t(Le(b, 4));
            return true;
        case ReplayEvent::Decided: {
            if (!Take(b, 1) || b[0] > uint8_t(GameOutcome::Lost)) return Fail("a damaged decision");
            // The decision is made again rather than copied, since making it writes to the game. A
            // result other than the recorded one counts as a divergence.
            outcome_ = DecideOutcome(g_);
            if (outcome_ != GameOutcome(b[0])) {
                diverged_ = int64_t(g_.TickCount);
                return Fail("the game was decided otherwise than recorded");
            }
            return true;
        }
        case ReplayEvent::Hash:
            if (!Take(b, 8)) return Fail("cut short");
            // The tick noted is the one where the difference was found; the cause may lie anywhere
            // since the last hash that agreed.
            if (GameHash(g_) != Le(b, 8)) {
                diverged_ = int64_t(g_.TickCount);
                return Fail("the game hash differs");
            }
            return true;
        case ReplayEvent::Set:
        case ReplayEvent::Call: {
            uint8_t len[4], count = 0;
            if (!Take(len, 4)) return Fail("cut short");
            const uint64_t n = Le(len, 4);
            if (n > MaxName || f_.events.size() - at_ < n) return Fail("a damaged name");
            const std::string name(reinterpret_cast<const char*>(f_.events.data() + at_), size_t(n));
            at_ += size_t(n);
            // The limit matches the longest index a table can have, and the arguments of a Call
            // share it.
            if (!Take(&count, 1) || count > 3) return Fail("a damaged index");
            std::vector<int64_t> args;
            for (int i = 0; i < count; ++i) {
                if (!Take(b, 8)) return Fail("cut short");
                args.push_back(int64_t(Le(b, 8)));
            }
            if (ReplayEvent(kind) == ReplayEvent::Set) {
                if (!Take(b, 8)) return Fail("cut short");
                if (!ApplySet(g_, name, args, int64_t(Le(b, 8)))) return Fail("a write to " + name + " the game has not");
            } else if (!ApplyCall(g_, name, args)) {
                return Fail("a call of " + name + " the game has not");
            }
            return true;
        }
        case ReplayEvent::End: {
            uint8_t o = 0;
            uint8_t t[8], h[8];
            if (!Take(&o, 1) || !Take(t, 8) || !Take(h, 8)) return Fail("cut short");
            // The tick count is compared along with the hash, so a replay that lost or gained
            // ticks is caught at the close.
            if (GameHash(g_) != Le(h, 8) || g_.TickCount != Le(t, 8)) {
                diverged_ = int64_t(g_.TickCount);
                return Fail("the game hash differs at the close");
            }
            closed_ = true;
            // Anything after the End event is ignored.
            at_ = f_.events.size();
            return true;
        }
    }
    return Fail("an unknown event " + std::to_string(kind));
}

const char* OutcomeWord(GameOutcome o) {
    switch (o) {
        case GameOutcome::Won: return "victory";
        case GameOutcome::Lost: return "defeat";
        case GameOutcome::Undecided: break;
    }
    return "none";
}

namespace {

// Walks one event without playing it; false at the first that cannot be read.
bool SkipEvent(const std::vector<uint8_t>& ev, size_t& at, ReplaySummary& s) {
    const uint8_t kind = ev[at++];
    auto take = [&](size_t n) {
        if (ev.size() - at < n) return false;
        at += n;
        return true;
    };
    switch (ReplayEvent(kind)) {
        case ReplayEvent::Timer1: ++s.timer1; return true;
        case ReplayEvent::Timer2:
        case ReplayEvent::Timer3: return true;
        case ReplayEvent::Tick: ++s.ticks; return true;
        case ReplayEvent::Command: {
            Command c;
            size_t used = 0;
            if (!DecodeCommand(ev.data() + at, ev.size() - at, c, used, s.error)) return false;
            at += used;
            return true;
        }
        case ReplayEvent::Seed: return take(4);
        case ReplayEvent::Decided:
            if (!take(1) || ev[at - 1] > uint8_t(GameOutcome::Lost)) return false;
            s.outcome = GameOutcome(ev[at - 1]);
            return true;
        case ReplayEvent::Hash: return take(8);
        case ReplayEvent::Set:
        case ReplayEvent::Call: {
            if (ev.size() - at < 4) return false;
            const uint64_t n = Le(ev.data() + at, 4);
            if (n > MaxName || !take(4 + size_t(n)) || !take(1)) return false;
            const uint8_t count = ev[at - 1];
            // Each argument takes eight bytes and a Set has its value besides, so a Set with two
            // indices has 24 bytes after the count and a Call with two arguments has 16.
            return count <= 3 && take(8 * size_t(count) + (ReplayEvent(kind) == ReplayEvent::Set ? 8 : 0));
        }
        case ReplayEvent::End:
            // 17 is the outcome byte, the eight-byte tick count and the eight-byte hash. After the
            // take, at - 17 points back to the outcome.
            if (!take(17) || ev[at - 17] > uint8_t(GameOutcome::Lost)) return false;
            s.outcome = GameOutcome(ev[at - 17]);
            s.closed = true;
            at = ev.size();
            return true;
    }
    return false;
}

}  // namespace

ReplaySummary ScanReplay(const ReplayFile& f) {
    ReplaySummary s;
    size_t at = 0;
    while (at < f.events.size()) {
        // SkipEvent moves the position even when it fails, so the start of the event is kept for
        // the message. The counts gathered up to the damage remain in the summary.
        const size_t from = at;
        if (!SkipEvent(f.events, at, s)) {
            s.error = "a damaged event at byte " + std::to_string(from) + (s.error.empty() ? "" : " (" + s.error + ")");
            break;
        }
    }
    return s;
}

// What can be refused from the file and the map alone is refused before GameEnds, so the player's
// game survives those failures. It has been closed by the time the snapshot loads, and its
// recording gets the right last hash.
bool ReplayWatch::Open(Viewer& w, const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    ReplayFile f;
    if (!ReadUserFile(path, MaxReplayBytes, bytes, error) || !ReadReplay(bytes, f, error)) return false;
    if (!f.header.map.empty() && MapFilesHash(*w.platform->files, f.header.map) != f.header.mapFiles) {
        error = "the replay needs the map set " + f.header.map + " as it was when it was recorded";
        return false;
    }
    GameEnds(w);
    // The pointer is where the watcher's hand is, not where the recorded player's was.
    const int32_t mx = w.MouseX, my = w.MouseY;
    if (!LoadGameBody(w, f.header.snapshot, error)) return false;
    w.MouseX = mx;
    w.MouseY = my;
    // Moved into the member before the player is made on it, because the player reads its events
    // long after the local f is gone.
    file_ = std::move(f);
    // The whole length is found by scanning, in Timer1 steps, the same unit as the position.
    length_ = ScanReplay(file_).timer1;
    player_ = std::make_unique<ReplayPlayer>(file_, *w.game);
    paused_ = false;
    speed_ = 1;
    skipTo_ = -1;
    w.watch = this;
    // The player's own game is gone: nothing to keep in an autosave or to ask about.
    w.GameRunning = false;
    return true;
}

void ReplayWatch::Close(Viewer& w) {
    if (w.watch == this) {
        w.watch = nullptr;
        // The eyes the watcher borrowed go back to the player's own.
        w.Side = 1;
    }
    // Done even when this watch is not the viewer's current one; only the viewer's pointer and
    // side depend on that.
    player_.reset();
    skipTo_ = -1;
}

// Goes back to the start but keeps the watcher's side, pointer, pause and speed. A new player is
// needed, since the old one's position and counters belong to the run so far.
bool ReplayWatch::Restart(Viewer& w) {
    if (!player_) return false;
    const int side = w.Side;
    const int32_t mx = w.MouseX, my = w.MouseY;
    std::string error;
    // Loaded as Open loads it, unwatched, so the load's draws fall where they fell there.
    w.watch = nullptr;
    const bool loaded = LoadGameBody(w, file_.header.snapshot, error);
    w.watch = this;
    if (!loaded) return false;
    w.Side = side;
    w.MouseX = mx;
    w.MouseY = my;
    player_ = std::make_unique<ReplayPlayer>(file_, *w.game);
    skipTo_ = -1;
    return true;
}

void ReplayWatch::SkipAhead(int64_t steps) {
    // The target is counted from the present position, so a second skip replaces the first and
    // does not add to it. At the end there is nothing to skip to.
    if (player_ && !player_->AtEnd()) skipTo_ = Position() + steps;
}

bool ReplayWatch::Step() {
    const int64_t before = player_->Timer1Steps();
    // Plays up to and including the next Timer1 event: from Tick, Command, Timer1, Timer2 it takes
    // the first three. False means nothing is left, which is also the case when this step played
    // the last event or failed.
    while (player_->Timer1Steps() == before && player_->Next()) {
    }
    return !player_->AtEnd();
}

void ReplayWatch::Timer1(Viewer& w) {
    (void)w;
    // A skip runs even while paused; once its target is reached, the pause holds again.
    if (!player_ || (paused_ && skipTo_ < 0)) return;
    // At a positive speed each call plays that many steps, so speed 2 doubles the pace. Speed 0
    // and a running skip go on to the timed loop below.
    if (skipTo_ < 0 && speed_ > 0) {
        for (int n = 0; n < speed_; ++n)
            if (!Step()) return;
        return;
    }
    // As fast as the machine can: the clock decides how far an instant goes, never what the game
    // becomes, since every step is the replay's own.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(BudgetMs);
    do {
        // Tested before each step, so a skip stops exactly on its target. If the speed is 0 and
        // there is no pause, the loop simply goes on from there.
        if (skipTo_ >= 0 && Position() >= skipTo_) {
            skipTo_ = -1;
            if (paused_ || speed_ > 0) return;
        }
        if (!Step()) {
            skipTo_ = -1;
            return;
        }
    } while (std::chrono::steady_clock::now() < until);
}

// ---- The replay screen ---------------------------------------------------------------------------

std::filesystem::path ReplayFolder(const Viewer& w) {
    if (!w.ReplayFolder.empty()) return w.ReplayFolder;
    const std::filesystem::path home = UserDataDir();
    // An unknown home gives an empty path, which ReadReplayLines takes as no list; appending to it
    // would name a folder under the current directory.
    return home.empty() ? home : home / "replays";
}

namespace {

std::string Two(int64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(v));
    return b;
}

// The recorded game's time as h:mm:ss, or m:ss under an hour.
std::string Duration(int64_t ms) {
    // Rounds down to whole seconds, and a negative time counts as 0. 65000 ms gives 1:05 and
    // 3725000 ms gives 1:02:05.
    const int64_t s = std::max<int64_t>(0, ms / 1000);
    return s >= 3600 ? std::to_string(s / 3600) + ":" + Two(s / 60 % 60) + ":" + Two(s % 60)
                     : std::to_string(s / 60) + ":" + Two(s % 60);
}

std::string Date(int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return "?";
    return Two(tm.tm_mday) + "." + Two(tm.tm_mon + 1) + "." + std::to_string(tm.tm_year + 1900) + " " +
           Two(tm.tm_hour) + ":" + Two(tm.tm_min);
}

// Always returns a line, so a damaged replay still shows in the list with its reason. `maps`
// carries the hashes already worked out from one call to the next.
ReplayLine ReadLine(Viewer& w, const std::filesystem::path& path, std::vector<std::pair<std::string, uint64_t>>& maps) {
    ReplayLine l;
    l.file = path.filename().string();
    std::error_code ec;
    std::filesystem::path mark = path;
    mark += ".keep";
    l.kept = std::filesystem::exists(mark, ec);
    std::vector<uint8_t> bytes;
    ReplayFile f;
    bool other = false;
    if (!ReadUserFile(path, MaxReplayBytes, bytes, l.reason) || !ReadReplay(bytes, f, l.reason, &other)) {
        l.result = other ? N_("другая версия") : N_("повреждён");
        return l;
    }
    std::string map = f.header.map;
    if (map.size() > 4 && map.compare(map.size() - 4, 4, ".map") == 0) map.resize(map.size() - 4);
    l.map = map;
    l.date = Date(f.header.startedAt);
    const ReplaySummary s = ScanReplay(f);
    // A Timer1 step is 5 ms of the game, four to a 20 ms tick, so 12000 steps show as 1:00.
    l.length = Duration(s.timer1 * 5);
    l.result = s.closed ? (s.outcome == GameOutcome::Won    ? N_("победа")
                           : s.outcome == GameOutcome::Lost ? N_("поражение")
                                                            : N_("нет"))
                        : N_("прервана");
    if (!s.error.empty()) l.reason = s.error;
    else if (!s.closed) l.reason = "the replay ends before its close (cut short)";
    // Each map set's files are read once for the whole list.
    auto known = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m.first == f.header.map; });
    if (known == maps.end()) {
        maps.emplace_back(f.header.map, f.header.map.empty() ? 0 : MapFilesHash(*w.platform->files, f.header.map));
        // Growing the vector invalidates the iterator, so it is taken anew.
        known = maps.end() - 1;
    }
    // A different map set is what makes a readable replay unplayable, and its reason replaces an
    // earlier one. A replay that is only cut short stays playable with its reason shown, and one
    // without a map name needs no files.
    if (!f.header.map.empty() && known->second != f.header.mapFiles)
        l.reason = "the replay needs the map set " + f.header.map + " as it was when it was recorded";
    else l.playable = true;
    return l;
}

}  // namespace

std::vector<ReplayLine> ReadReplayLines(Viewer& w) {
    std::vector<ReplayLine> lines;
    const std::filesystem::path folder = ReplayFolder(w);
    if (folder.empty()) return lines;
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".tvr") found.push_back(e.path());
    // The names begin with the date: the newest first.
    std::sort(found.rbegin(), found.rend());
    std::vector<std::pair<std::string, uint64_t>> maps;
    for (const auto& path : found) lines.push_back(ReadLine(w, path, maps));
    return lines;
}

void RunReplayRequest(Viewer& w) {
    const ReplayRequest request = w.PendingReplay;
    // Cleared before anything runs, so each request is carried out once even when it fails.
    w.PendingReplay = ReplayRequest::None;
    if (request == ReplayRequest::None) return;
    const int chosen = w.ReplayChosen;
    // The choice counts from 1 and 0 means none: choice 3 is ReplayLines[2]. `path` and `mark`
    // name a real replay only when this holds, so each case that touches a file tests it first.
    const bool have = chosen >= 1 && size_t(chosen) <= w.ReplayLines.size();
    std::filesystem::path path;
    if (have) path = ReplayFolder(w) / w.ReplayLines[size_t(chosen - 1)].file;
    std::filesystem::path mark = path;
    mark += ".keep";
    std::error_code ec;
    switch (request) {
        case ReplayRequest::None: return;
        case ReplayRequest::List:
            w.ReplayChosen = 0;
            w.ReplayScroll = 0;
            break;
        case ReplayRequest::Keep:
            if (!have) return;
            // The same request sets and clears the mark, depending on whether the file is there.
            if (std::filesystem::exists(mark, ec)) {
                std::filesystem::remove(mark, ec);
            } else {
                // Made new, never through a link planted at its name.
                const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
                if (fd >= 0) ::close(fd);
            }
            break;
        case ReplayRequest::Delete:
            if (!have) return;
            std::filesystem::remove(path, ec);
            // The mark goes with its replay, or it would be left alone in the folder. The choice
            // is dropped because the lines below move up.
            std::filesystem::remove(mark, ec);
            w.ReplayChosen = 0;
            break;
        case ReplayRequest::Play: {
            if (!have || !w.watcher) return;
            std::string error;
            if (w.watcher->Open(w, path.string(), error)) {
                w.GameState = MapView;
                return;
            }
            ReplayLine& l = w.ReplayLines[size_t(chosen - 1)];
            l.reason = error;
            l.playable = false;
            std::fprintf(stderr, "tarvoss: replay %s refused: %s\n", path.string().c_str(), error.c_str());
            // Returns without reading the folder again, since a fresh list would lose the reason
            // just put on the line.
            return;
        }
    }
    w.ReplayLines = ReadReplayLines(w);
}

ReplayCheck CheckReplay(const std::string& dataFolder, const std::string& path, int64_t stopAt) {
    ReplayCheck r;
    std::vector<uint8_t> bytes;
    ReplayFile f;
    if (!ReadUserFile(path, MaxReplayBytes, bytes, r.error) || !ReadReplay(bytes, f, r.error)) return r;
    return CheckReplayFile(dataFolder, f, stopAt);
}

// Plays the replay in a Program of its own, so no viewer's game is touched. stopAt counts Timer1
// steps and maxEvents counts events; a negative value means no limit. Status 0 means played to a
// matching close and 3 means stopped or cut before it; the other failures leave the status r
// starts with.
ReplayCheck CheckReplayFile(const std::string& dataFolder, const ReplayFile& f, int64_t stopAt, int64_t maxEvents) {
    ReplayCheck r;
    // The headless devices: the start's music is opened and moved in a player that plays nothing.
    HeadlessPlatform hp(dataFolder);
    Program p;
    p.platform = hp.platform;
    Viewer& w = *p.world;
    if (!f.header.map.empty() && MapFilesHash(hp.files, f.header.map) != f.header.mapFiles) {
        r.error = "the replay needs the map set " + f.header.map +
                  " as it was when it was recorded; the data folder's differs or is missing";
        return r;
    }
    if (!LoadGameBody(w, f.header.snapshot, r.error)) {
        r.error = "the replay's start is damaged (" + r.error + ")";
        return r;
    }
    ReplayPlayer player(f, *w.game);
    int64_t events = 0;
    // Next stands last in the condition, so no event is played once a limit has been reached.
    while ((stopAt < 0 || player.Timer1Steps() < stopAt) && (maxEvents < 0 || events < maxEvents) && player.Next())
        ++events;
    // Filled in before the errors are looked at, so a diverged or cut replay still reports how far
    // it got.
    r.ticks = int64_t(w.game->TickCount);
    r.hash = GameHashText(*w.game);
    r.outcome = player.Outcome();
    r.divergedAt = player.DivergedAt();
    if (!player.Error().empty()) {
        r.error = player.DivergedAt() >= 0 ? "the replay differs from the game first at tick " +
                                                 std::to_string(player.DivergedAt()) + ": " + player.Error()
                                           : player.Error();
        return r;
    }
    if (!player.Closed() && maxEvents >= 0 && events >= maxEvents) {
        r.error = "stopped after " + std::to_string(events) + " events, at tick " + std::to_string(r.ticks);
        r.status = 3;
        return r;
    }
    if (!player.Closed()) {
        r.error = "the replay ends before its close (cut short): played to tick " + std::to_string(r.ticks);
        r.status = 3;
        return r;
    }
    r.status = 0;
    return r;
}

// The figures go to standard output for a replay that ended well or merely early, and errors go to
// standard error. The status is returned for the caller to pass on.
int VerifyReplay(const std::string& dataFolder, const std::string& path) {
    const ReplayCheck r = CheckReplay(dataFolder, path);
    if (r.status == 0 || r.status == 3)
        std::cout << "ticks: " << r.ticks << "\n"
                  << "hash: " << r.hash << "\n"
                  << "result: " << OutcomeWord(r.outcome) << "\n";
    if (!r.error.empty()) std::cerr << "tarvoss: " << path << ": " << r.error << "\n";
    return r.status;
}

}  // namespace tv
