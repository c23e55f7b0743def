// libFuzzer target: any bytes given to the replay reader, and a recording it takes played as
// --verify plays it (the data folder's map set checked, the recording's own start loaded, then its
// events), a bounded number of events an input. Small inputs are also played as the events behind
// a right header on a new game, which random bytes would never reach. Its mutator knows the
// format: it unpacks a recording, changes, cuts, repeats or adds events among the first ones played
// (kinds, ticks, sides, values, hashes, a script's writes and calls by the game's own names) and
// packs it again, so that well-formed recordings with hostile events are played; other inputs,
// and one mutation in eight, get libFuzzer's own.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/reflect.h"
#include "app/replay.h"
#include "harness.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Events played from a recording's start an input: the seeds whole (about 40 s of a game), and
// well under the fuzzer's -timeout (a whole game is the soak's).
constexpr int64_t MaxEvents = 20000;
// The mutator's changes fall among the events that bound lets play.
constexpr size_t Reach = 18000;

// The bytes gzip-packed, as a replay file is.
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& in) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// The whole stream unpacked, or false (a cut or damaged stream is libFuzzer's to mutate).
bool Gunzip(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    uint8_t chunk[1 << 16];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        r = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        if (out.size() > (size_t(64) << 20)) break;
    }
    inflateEnd(&z);
    return r == Z_STREAM_END;
}

void Put(std::vector<uint8_t>& o, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void PutString(std::vector<uint8_t>& o, const std::string& s) {
    Put(o, s.size(), 4);
    o.insert(o.end(), s.begin(), s.end());
}

// A header of this format and version with an empty start, then the fuzzer's bytes.
std::vector<uint8_t> AfterHeader(const uint8_t* data, size_t size) {
    std::vector<uint8_t> f = {'T', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
    Put(f, tv::ReplayFormatVersion, 4);
    PutString(f, TV_VERSION);
    PutString(f, "");
    f.insert(f.end(), 17, 0);  // map hash, start time, how it started
    PutString(f, "");          // the start
    f.insert(f.end(), data, data + size);
    return Gzip(f);
}

bool Read(const std::vector<uint8_t>& file, tv::ReplayFile& f) {
    std::string error;
    if (tv::ReadReplay(file, f, error)) return true;
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return false;
}

void PlayFromItsStart(const tv::ReplayFile& f) {
    const tv::ReplayCheck r = tv::CheckReplayFile(tv::fuzz::DataFolder(), f, -1, MaxEvents);
    if (r.status != 0 && r.error.empty()) __builtin_trap();
}

void PlayOnNewGame(const tv::ReplayFile& f) {
    static tv::GamePtr game = tv::NewGame();
    tv::ResetGame(*game);
    game->MapMaxX = game->MapMaxY = tv::MapSize;
    tv::ReplayPlayer player(f, *game);
    for (int n = 0; n < 48 && player.Next(); ++n) {
    }
}

// ---- The mutator --------------------------------------------------------------------------------

// Where the events begin in an unpacked recording (0: not a header that holds together).
size_t EventsAt(const std::vector<uint8_t>& b) {
    size_t at = 12;
    auto string = [&] {
        if (b.size() - at < 4) return false;
        const size_t n = Get32(&b[at]);
        if (b.size() - at - 4 < n) return false;
        at += 4 + n;
        return true;
    };
    if (b.size() < at || std::memcmp(b.data(), "TVREPLAY", 8) != 0) return 0;
    if (!string() || !string() || b.size() - at < 17) return 0;
    at += 17;
    return string() ? at : 0;
}

// One event's bytes, as the player reads them; 0 where it cannot be read.
size_t EventSize(const uint8_t* p, size_t n) {
    using E = tv::ReplayEvent;
    auto fixed = [&](size_t s) { return s <= n ? s : 0; };
    switch (E(p[0])) {
        case E::Timer1:
        case E::Timer2:
        case E::Timer3:
        case E::Tick: return 1;
        case E::Command: {
            tv::Command c;
            size_t used = 0;
            std::string why;
            return tv::DecodeCommand(p + 1, n - 1, c, used, why) ? 1 + used : 0;
        }
        case E::Seed: return fixed(5);
        case E::Decided: return fixed(2);
        case E::Hash: return fixed(9);
        case E::End: return fixed(18);
        case E::Set:
        case E::Call: {
            if (n < 5) return 0;
            size_t s = 5 + Get32(p + 1);
            if (s >= n) return 0;
            s += 1 + 8 * size_t(p[s]);
            if (E(p[0]) == E::Set) s += 8;
            return fixed(s);
        }
    }
    return 0;
}

int64_t Hostile(std::mt19937& rng) {
    static const int64_t values[] = {0, 1, 2, -1, 7, 8, 255, 256, 500, 65535, 0x7fffffff, INT32_MIN,
                                     int64_t(UINT32_MAX), INT64_MAX, INT64_MIN};
    return rng() % 4 == 0 ? int64_t(int32_t(rng())) : values[rng() % (sizeof values / sizeof values[0])];
}

// The names a script's set reaches, and how many indices each takes with their range.
struct Target {
    std::string name;
    int dims;
    int lo[3], hi[3];
};
const std::vector<Target>& SetTargets() {
    static const std::vector<Target> targets = [] {
        std::vector<Target> out;
        tv::GamePtr g = tv::NewGame();
        for (const tv::VarInfo& v : tv::GameVariables(*g)) out.push_back({v.name, 0, {}, {}});
        for (const tv::TableInfo& t : tv::GameTables(*g))
            out.push_back({t.name, t.dims, {t.lo[0], t.lo[1], t.lo[2]}, {t.hi[0], t.hi[1], t.hi[2]}});
        out.push_back({"PeopleSides", 0, {}, {}});
        out.push_back({"AssemblySlots", 2, {1, 1, 0}, {tv::SideCount, tv::AssemblyFields, 0}});
        return out;
    }();
    return targets;
}

// A script's write or call by a real name: indices mostly in range, values hostile.
std::vector<uint8_t> ScriptEvent(std::mt19937& rng) {
    static const char* const calls[] = {"WeeklyIncome", "ProduceRobot", "DemolitionBlast", "RobotThink",
                                        "LookAndFire",  "FindPath",     "SimulationTick",  "BlockObjectCells"};
    static const int callArgs[] = {0, 1, 2, 2, 2, 2, 0, 0};
    std::vector<uint8_t> e;
    if (rng() % 3 == 0) {
        const size_t k = rng() % 8;
        e.push_back(uint8_t(tv::ReplayEvent::Call));
        PutString(e, calls[k]);
        e.push_back(uint8_t(callArgs[k]));
        for (int i = 0; i < callArgs[k]; ++i) Put(e, uint64_t(rng() % 2 ? int64_t(1 + rng() % 8) : Hostile(rng)), 8);
        return e;
    }
    const Target& t = SetTargets()[rng() % SetTargets().size()];
    e.push_back(uint8_t(tv::ReplayEvent::Set));
    PutString(e, t.name);
    e.push_back(uint8_t(t.dims));
    for (int d = 0; d < t.dims; ++d) {
        const int64_t span = int64_t(t.hi[d]) - t.lo[d] + 1;
        Put(e, uint64_t(rng() % 8 ? t.lo[d] + int64_t(rng() % uint64_t(std::max<int64_t>(span, 1))) : Hostile(rng)), 8);
    }
    Put(e, uint64_t(Hostile(rng)), 8);
    return e;
}

// A few changes to the events: each one of their kind, mostly among the first ones.
void MutateEvents(std::vector<std::vector<uint8_t>>& ev, std::mt19937& rng) {
    auto pick = [&] { return ev.empty() ? 0 : size_t(rng() % std::min(ev.size(), rng() % 4 ? Reach : ev.size())); };
    const int changes = 1 + int(rng() % 3);
    for (int k = 0; k < changes; ++k) {
        const size_t i = pick();
        switch (rng() % 8) {
            case 0:  // another kind, the bytes after it read as that kind's
                if (i < ev.size()) ev[i][0] = uint8_t(rng() % 4 ? 1 + rng() % 11 : rng());
                break;
            case 1:  // a value: a command's sides and fields, a seed, a hash, a close, a write
                if (i < ev.size() && ev[i].size() > 1) {
                    std::vector<uint8_t>& e = ev[i];
                    if (e[0] == uint8_t(tv::ReplayEvent::Command) || rng() % 3 == 0) {
                        LLVMFuzzerMutate(e.data() + 1, e.size() - 1, e.size() - 1);
                    } else {
                        const size_t width = std::min<size_t>(e.size() - 1, rng() % 2 ? 8 : 4);
                        const size_t at = e.size() - width - (rng() % 2 && e.size() > 1 + 2 * width ? width : 0);
                        const int64_t v = Hostile(rng);
                        for (size_t b = 0; b < width; ++b) e[at + b] = uint8_t(uint64_t(v) >> (8 * b));
                    }
                }
                break;
            case 2: {  // events cut out: the close, a decision or a hash brought within reach
                const size_t n = std::min(ev.size() - std::min(ev.size(), i), size_t(1) << (rng() % 20));
                ev.erase(ev.begin() + std::ptrdiff_t(i), ev.begin() + std::ptrdiff_t(i + n));
                break;
            }
            case 3: {  // events repeated
                const size_t n = std::min<size_t>(ev.size() - std::min(ev.size(), i), 1 + rng() % 64);
                std::vector<std::vector<uint8_t>> copy(ev.begin() + std::ptrdiff_t(i), ev.begin() + std::ptrdiff_t(i + n));
                ev.insert(ev.begin() + std::ptrdiff_t(i), copy.begin(), copy.end());
                break;
            }
            case 4:
            case 5: ev.insert(ev.begin() + std::ptrdiff_t(i), ScriptEvent(rng)); break;
            case 6: {  // a tick, a decision or a close where none was
                std::vector<uint8_t> e{uint8_t(1 + rng() % 4)};
                if (rng() % 2) e = {uint8_t(tv::ReplayEvent::Decided), uint8_t(rng() % 3)};
                else if (rng() % 2) {
                    e = {uint8_t(tv::ReplayEvent::End), uint8_t(rng() % 3)};
                    Put(e, rng() % 2 ? uint64_t(i / 8) : uint64_t(Hostile(rng)), 8);
                    Put(e, uint64_t(Hostile(rng)), 8);
                }
                ev.insert(ev.begin() + std::ptrdiff_t(i), e);
                break;
            }
            default:  // the recording ends here, cut short
                ev.resize(i);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::ReplayFile f;
    if (Read(std::vector<uint8_t>(data, data + size), f)) PlayFromItsStart(f);
    if (size <= 4096 && Read(AfterHeader(data, size), f)) PlayOnNewGame(f);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> all;
    if (rng() % 8 == 0 || !Gunzip(data, size, all)) return LLVMFuzzerMutate(data, size, maxSize);
    const size_t at = EventsAt(all);
    if (at == 0) return LLVMFuzzerMutate(data, size, maxSize);
    // The events one by one; the bytes from the first that cannot be read on are one piece.
    std::vector<std::vector<uint8_t>> ev;
    for (size_t p = at; p < all.size();) {
        size_t n = EventSize(&all[p], all.size() - p);
        if (n == 0) n = all.size() - p;
        ev.emplace_back(all.begin() + std::ptrdiff_t(p), all.begin() + std::ptrdiff_t(p + n));
        p += n;
    }
    MutateEvents(ev, rng);
    all.resize(at);
    for (const auto& e : ev) all.insert(all.end(), e.begin(), e.end());
    const std::vector<uint8_t> file = Gzip(all);
    if (file.empty() || file.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, file.data(), file.size());
    return file.size();
}
