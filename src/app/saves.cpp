#include "app/saves.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <thread>
#include <type_traits>

#include "app/app.h"
#include "app/fields.h"
#include "app/reflect.h"
#include "app/replay.h"
#include "platform/crash.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "render/assets.h"
#include "sim/sim.h"
#include "ui/screens.h"
#include "world/texts.h"

namespace tv {

namespace {

// ---- File layout ------------------------------------------------------------------------------
// magic[8] | version u32 | crc32 of everything after this field u32 | summary size u32 |
// body size u32 | packed body size u32 | summary | body packed with zlib. All little-endian.
constexpr uint8_t Magic[8] = {'T', 'A', 'R', 'V', 'S', 'A', 'V', 'E'};
constexpr size_t HeaderSize = 28;
constexpr size_t MaxBodySize = size_t(128) << 20;
constexpr size_t MaxTextSize = 4096;

// A reason a save is refused or a slot's line, in the language of `lang`; without one (a check of
// the bare bytes) in Russian.
std::string Say(const Viewer* lang, std::string_view message, std::initializer_list<TextArg> args = {}) {
    std::string out;
    FormatText(out, lang ? Tr(*lang, message) : message, args);
    return out;
}

void Put(std::vector<uint8_t>& o, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
uint64_t Get(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// Copies `count` elements of `elem` bytes between the host's order and the file's (little-endian).
void CopyElements(uint8_t* dst, const uint8_t* src, size_t count, size_t elem) {
    if constexpr (std::endian::native == std::endian::little) {
        if (count > 0) std::memcpy(dst, src, count * elem);
    } else {
        for (size_t i = 0; i < count; ++i)
            for (size_t b = 0; b < elem; ++b) dst[i * elem + b] = src[i * elem + elem - 1 - b];
    }
}

// ---- The body: named sections, each one variable or table --------------------------------------
// Every section is [name size u8][name][size u32][bytes]; a reader of another layout stops at the
// first name or size it does not expect.

class BodyWriter {
public:
    std::vector<uint8_t> out;
    void Fixed(const char* name, const void* p, size_t count, size_t elem) {
        Head(name, count * elem);
        const size_t at = out.size();
        out.resize(at + count * elem);
        CopyElements(out.data() + at, static_cast<const uint8_t*>(p), count, elem);
    }
    void Flags(const char* name, bool* p, size_t count) {
        Head(name, count);
        for (size_t i = 0; i < count; ++i) out.push_back(p[i] ? 1 : 0);
    }
    void Text(const char* name, std::string& s) { Bytes(name, s.data(), s.size()); }
    void Blob(const char* name, std::vector<uint8_t>& b) { Bytes(name, b.data(), b.size()); }
    template <typename T>
    void Skip(T&) {}
    bool HasMission(const Game&) const { return true; }

private:
    void Head(const char* name, size_t size) {
        const size_t n = std::strlen(name);
        out.push_back(uint8_t(n));
        out.insert(out.end(), name, name + n);
        Put(out, size, 4);
    }
    void Bytes(const char* name, const void* p, size_t size) {
        Head(name, size);
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
    }
};

class BodyReader {
public:
    BodyReader(const uint8_t* p, size_t n, const Viewer* lang) : p_(p), left_(n), lang_(lang) {}
    bool ok = true;
    std::string why;

    void Fixed(const char* name, void* dst, size_t count, size_t elem) {
        size_t size = 0;
        const uint8_t* src = Take(name, size);
        if (!src) return;
        if (size != count * elem) return Fail(N_("неверный размер поля %1$s"), name);
        CopyElements(static_cast<uint8_t*>(dst), src, count, elem);
    }
    // Anything but 0 or 1 is refused: no other byte is a bool.
    void Flags(const char* name, bool* dst, size_t count) {
        size_t size = 0;
        const uint8_t* src = Take(name, size);
        if (!src) return;
        if (size != count) return Fail(N_("неверный размер поля %1$s"), name);
        if (std::any_of(src, src + size, [](uint8_t b) { return b > 1; }))
            return Fail(N_("неверное значение поля %1$s"), name);
        for (size_t i = 0; i < count; ++i) dst[i] = src[i] == 1;
    }
    void Text(const char* name, std::string& s) {
        size_t size = 0;
        const uint8_t* src = Take(name, size);
        if (!src) return;
        if (size > MaxTextSize) return Fail(N_("слишком длинное поле %1$s"), name);
        s.assign(reinterpret_cast<const char*>(src), size);
    }
    void Blob(const char* name, std::vector<uint8_t>& b) {
        size_t size = 0;
        const uint8_t* src = Take(name, size);
        if (src) b.assign(src, src + size);
    }
    template <typename T>
    void Skip(T&) {}
    // A body of the time before missions (a replay's start) ends the game's part without them.
    bool HasMission(const Game&) const {
        constexpr char name[] = "Mission";
        const size_t n = sizeof name - 1;
        return ok && left_ >= 1 + n && p_[0] == n && std::memcmp(p_ + 1, name, n) == 0;
    }
    bool AtEnd() const { return left_ == 0; }

private:
    // `name` is the field's name in the file, the same in every language.
    void Fail(const char* message, const char* name) {
        if (ok) why = Say(lang_, message, {name});
        ok = false;
    }
    const uint8_t* Take(const char* name, size_t& size) {
        if (!ok) return nullptr;
        const size_t n = std::strlen(name);
        if (left_ < 1 + n + 4 || p_[0] != n || std::memcmp(p_ + 1, name, n) != 0) {
            Fail(N_("нет поля %1$s"), name);
            return nullptr;
        }
        size = size_t(Get(p_ + 1 + n, 4));
        if (left_ - (1 + n + 4) < size) {
            Fail(N_("обрезано поле %1$s"), name);
            return nullptr;
        }
        const uint8_t* data = p_ + 1 + n + 4;
        p_ = data + size;
        left_ -= 1 + n + 4 + size;
        return data;
    }
    const uint8_t* p_;
    size_t left_;
    const Viewer* lang_;
};

// Where in a struct each field named above lies, to find one named nowhere.
class LayoutRecorder {
public:
    explicit LayoutRecorder(const void* base, size_t size)
        : base_(static_cast<const uint8_t*>(base)), size_(size) {}
    struct Span {
        size_t at, size, align;
    };
    std::vector<Span> spans;
    void Fixed(const char*, const void* p, size_t count, size_t elem) { Add(p, count * elem, elem); }
    void Flags(const char*, const bool* p, size_t count) { Add(p, count, alignof(bool)); }
    void Text(const char*, std::string& s) { Skip(s); }
    void Blob(const char*, std::vector<uint8_t>& b) { Skip(b); }
    template <typename T>
    void Skip(T& f) {
        Add(&f, sizeof(T), alignof(T));
    }
    bool HasMission(const Game&) const { return true; }
    // The offset of the first byte no span covers, or -1; `align` is the struct's.
    std::ptrdiff_t FirstGap(size_t align) {
        std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
        auto alignUp = [](size_t at, size_t to) { return (at + to - 1) / to * to; };
        // Between two fields only the padding that aligns the second one.
        size_t end = 0;
        for (const auto& s : spans) {
            if (s.at != alignUp(end, s.align)) return std::ptrdiff_t(end);
            end = s.at + s.size;
        }
        return alignUp(end, align) == size_ ? -1 : std::ptrdiff_t(end);
    }

private:
    void Add(const void* p, size_t size, size_t align) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        // Fields of the other struct (the runner's lists name both) are not this one's.
        if (b < base_ || b >= base_ + size_) return;
        spans.push_back({size_t(b - base_), size, align});
    }
    const uint8_t* base_;
    size_t size_;
};

// What decides the game's future outside the world: the timers' phase, the music and the
// chassis pictures in use.
struct ShellState {
    uint64_t clockMs = 0;
    uint8_t hasPhase = 0;
    uint64_t phase[4] = {};  // timer 1, 2, 3 due; the last frame's start
    std::string musicFile;
    uint8_t musicOpen = 0, musicPlaying = 0;
    int64_t musicPos = 0;
    std::string footList;
};

template <typename Io>
void ShellFields(Io& io, ShellState& s) {
    io.Fixed("ClockMs", &s.clockMs, 1, 8);
    io.Fixed("HasTimers", &s.hasPhase, 1, 1);
    io.Fixed("Timers", s.phase, 4, 8);
    io.Text("MusicFile", s.musicFile);
    io.Fixed("MusicOpen", &s.musicOpen, 1, 1);
    io.Fixed("MusicPlaying", &s.musicPlaying, 1, 1);
    io.Fixed("MusicPosition", &s.musicPos, 1, 8);
    io.Text("FootList", s.footList);
}

ShellState CaptureShell(Viewer& w) {
    ShellState s;
    s.clockMs = w.platform->clock->NowMs();
    if (w.scheduler) {
        const Scheduler::Phase p = w.scheduler->GetPhase();
        s.hasPhase = 1;
        s.phase[0] = p.timer1;
        s.phase[1] = p.timer2;
        s.phase[2] = p.timer3;
        s.phase[3] = p.lastFrame;
    }
    MediaPlayer& m = *w.platform->media;
    s.musicFile = m.FileName();
    s.musicOpen = m.IsOpen() ? 1 : 0;
    if (s.musicOpen) s.musicPos = m.Position();
    s.musicPlaying = m.IsPlaying() ? 1 : 0;  // after Position, which sees a track's end
    if (w.assets) s.footList = w.assets->files[ListFoot];
    return s;
}

// The files a save may name are the ones the game itself opens.
bool KnownMusic(const std::string& f) {
    if (f.empty() || f == "mp3\\a1.mp3") return true;
    return f.size() == 10 && f.compare(0, 5, "mp3/b") == 0 && f[5] >= '1' && f[5] <= '8' &&
           f.compare(6, 4, ".mp3") == 0;
}
bool KnownFootList(const std::string& f) { return f.empty() || f == "foot1.dxg" || f == "foot2.dxg"; }

bool CheckShell(const ShellState& s, std::string& error, const Viewer* lang) {
    // Due times lie at most one period after the instant of the save (the clock runs for years
    // before these bounds matter, and they keep the shift on loading from overflowing).
    constexpr uint64_t Limit = uint64_t(1) << 52;
    const uint64_t ahead[4] = {5, 10, Timer3Period(SlowestSpeed), 0};
    bool ok = s.clockMs < Limit;
    for (int i = 0; i < 4 && ok; ++i) ok = s.phase[i] <= s.clockMs + ahead[i];
    if (!ok) error = Say(lang, N_("неверное время таймеров"));
    else if (!KnownMusic(s.musicFile)) error = Say(lang, N_("неизвестный файл музыки"));
    else if (!KnownFootList(s.footList)) error = Say(lang, N_("неизвестный набор картинок"));
    else if (s.musicPos < 0 || s.musicPos > (int64_t(1) << 40)) error = Say(lang, N_("неверная позиция музыки"));
    else return true;
    return false;
}

std::vector<uint8_t> EncodeBody(Viewer& w, bool withSnapshot) {
    BodyWriter out;
    out.out.reserve(size_t(withSnapshot ? 2 : 1) * sizeof(Game) / 2);
    GameFields(out, *w.game);
    PaceFields(out, *w.game);
    ViewerFields(out, w);
    ShellState shell = CaptureShell(w);
    ShellFields(out, shell);
    std::vector<uint8_t> none;
    out.Blob("StartSnapshot", withSnapshot ? w.game->StartSnapshot : none);
    return std::move(out.out);
}

// The first value outside its line of SavedRanges, or null.
const char* OutOfRange(Viewer& w) {
    std::vector<VarInfo> vars = ScalarVariables(w);
    for (const VarInfo& v : OwnVariables(w)) vars.push_back(v);
    vars.push_back({"ShotRowsUsedBelow", VarType::I32, &w.game->ShotRowsUsedBelow, true});
    const std::vector<TableInfo> tables = Tables(w);
    for (const SavedRange& r : SavedRanges) {
        auto outside = [&r](int64_t v) { return v < r.lo || v > r.hi; };
        for (const VarInfo& v : vars)
            if (v.type != VarType::Str && std::string_view(v.name) == r.field && outside(ReadVar(v))) return r.field;
        for (const TableInfo& t : tables) {
            if (std::string_view(t.name) != r.field) continue;
            const int last = t.dims - 1;
            int idx[3] = {t.lo[0], t.lo[1], t.lo[2]};
            // Every index of the table's range, the last one alone at the line's column.
            for (bool more = true; more;) {
                if (r.index != 0) idx[last] = r.index;
                if (outside(ReadCell(t.type, t.At(idx)))) return r.field;
                more = false;
                for (int d = last; d >= 0 && !more; --d) {
                    if (d == last && r.index != 0) continue;
                    if (idx[d] < t.hi[d]) {
                        ++idx[d];
                        more = true;
                    } else {
                        idx[d] = t.lo[d];
                    }
                }
            }
        }
    }
    return nullptr;
}

// The first field of a decoded body that holds a value the game never produces (a screen that
// is none, a flag that is neither 0 nor 1, a value outside its range), or null. A save is
// outside input: players share them.
const char* UnplayableField(Viewer& w) {
    const Game& g = *w.game;
    auto flag = [](int64_t v) { return v == 0 || v == 1; };
    // A screen the player can leave: one that takes a click or Esc (the code the game never
    // enters has neither, and would keep him there).
    auto leavable = [](int32_t code) {
        const Screen* s = FindScreen(code);
        return s && (s->click || s->escKey != EscKey::None);
    };
    if (!leavable(w.GameState)) return "GameState";
    // 0: not recorded yet (a game saved before any menu was opened goes back to the map view).
    if (w.ResumeScreen != 0 && !leavable(w.ResumeScreen)) return "ResumeScreen";
    if (w.OptionsReturn != 0 && !leavable(w.OptionsReturn)) return "OptionsReturn";
    for (int k = 1; k <= CarCount; ++k)
        if (!flag(w.CarPlaced[k])) return "CarPlaced";
    if (g.Speed < SlowestSpeed || g.Speed > FastestSpeed) return "Speed";
    for (uint8_t c : g.SpeedCarry)
        if (!flag(c)) return "SpeedCarry";
    if (!flag(g.SharedCosmetics)) return "SharedCosmetics";
    constexpr uint8_t Sides = 0x7e;  // bits 1 to 6
    if (g.PeopleSides & ~Sides) return "PeopleSides";
    if (g.GameSides & ~Sides) return "GameSides";
    for (int s = 1; s <= SideCount; ++s) {
        const uint8_t* a = g.AssemblySlots[s];
        if (a[AsmChassis] > 4 || a[AsmGun1] > 6 || a[AsmGun2] > 6 || a[AsmGun3] > 6 || !flag(a[AsmElectronics]) ||
            !flag(a[AsmBiochip]))
            return "AssemblySlots";
    }
    return OutOfRange(w);
}

// Decodes a body into `target`; the snapshot it holds goes to `snapshot` when given.
bool DecodeBody(Viewer& target, const uint8_t* p, size_t n, ShellState& shell,
                std::vector<uint8_t>* snapshot, std::string& error, const Viewer* lang) {
    BodyReader in(p, n, lang);
    GameFields(in, *target.game);
    PaceFields(in, *target.game);
    ViewerFields(in, target);
    ShellFields(in, shell);
    std::vector<uint8_t> ignored;
    in.Blob("StartSnapshot", snapshot ? *snapshot : ignored);
    if (in.ok && !in.AtEnd()) {
        in.ok = false;
        in.why = Say(lang, N_("лишние данные в конце"));
    }
    if (in.ok) {
        if (const char* field = UnplayableField(target)) {
            in.ok = false;
            in.why = Say(lang, N_("неверное значение поля %1$s"), {field});
        }
    }
    if (!in.ok) {
        error = Say(lang, N_("файл повреждён (%1$s)"), {in.why});
        return false;
    }
    return CheckShell(shell, error, lang);
}

enum class Stream { Ended, Cut, Damaged };

// How the zlib stream at `p` ends within `n` bytes, and after how many (`used`). Its output goes
// nowhere and is bounded, as a hostile stream may unpack to anything.
Stream PackedStream(const uint8_t* p, size_t n, size_t& used) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Stream::Damaged;
    std::vector<uint8_t> sink(size_t(64) << 10);
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = uInt(std::min<size_t>(n, UINT32_MAX));
    Stream result = Stream::Damaged;
    for (size_t out = 0; out <= MaxBodySize; out += sink.size()) {
        z.next_out = sink.data();
        z.avail_out = uInt(sink.size());
        const int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            result = Stream::Ended;
            break;
        }
        if (r != Z_OK && r != Z_BUF_ERROR) break;
        if (z.avail_in == 0 && z.avail_out != 0) {
            result = Stream::Cut;
            break;
        }
    }
    used = size_t(z.total_in);
    inflateEnd(&z);
    return result;
}

// Why the sizes of a header do not add up to the file: the file cut short, bytes after the packed
// body, or the header's sizes themselves wrong (the summary says its own size, the stream its end).
const char* SizeMismatch(const std::vector<uint8_t>& f, size_t summarySize, size_t packedSize) {
    const char* wrongHeader = N_("файл повреждён (размеры в заголовке неверны)");
    if (f.size() < HeaderSize + 16) return N_("файл обрезан");
    const size_t ownSummary = 16 + size_t(Get(&f[HeaderSize + 14], 2));
    if (ownSummary != summarySize) return HeaderSize + ownSummary <= f.size() ? wrongHeader : N_("файл обрезан");
    size_t used = 0;
    switch (PackedStream(f.data() + HeaderSize + summarySize, f.size() - HeaderSize - summarySize, used)) {
        case Stream::Cut: return N_("файл обрезан");
        case Stream::Damaged: return N_("файл повреждён (не распаковывается)");
        case Stream::Ended: break;
    }
    return used == packedSize ? N_("файл повреждён (лишние данные)") : wrongHeader;
}

// Checks the header and the checksum; on success points at the summary and the packed body.
bool CheckFile(const std::vector<uint8_t>& f, const uint8_t*& summary, size_t& summarySize,
               size_t& bodySize, const uint8_t*& packed, size_t& packedSize, std::string& error,
               const Viewer* lang) {
    if (f.empty()) {
        error = Say(lang, N_("файл пуст"));
        return false;
    }
    if (f.size() < sizeof Magic || std::memcmp(f.data(), Magic, sizeof Magic) != 0) {
        error = Say(lang, N_("это не сохранение игры"));
        return false;
    }
    if (f.size() < HeaderSize) {
        error = Say(lang, N_("файл обрезан"));
        return false;
    }
    const uint32_t version = uint32_t(Get(&f[8], 4));
    if (version != SaveFormatVersion) {
        error = Say(lang, N_("сохранение другой версии игры (%1$d, нужна %2$d)"),
                    {int64_t(version), int64_t(SaveFormatVersion)});
        return false;
    }
    summarySize = size_t(Get(&f[16], 4));
    bodySize = size_t(Get(&f[20], 4));
    packedSize = size_t(Get(&f[24], 4));
    if (uint64_t(HeaderSize) + summarySize + packedSize != f.size()) {
        error = Say(lang, SizeMismatch(f, summarySize, packedSize));
        return false;
    }
    const uint32_t crc = uint32_t(crc32(0L, f.data() + 16, uInt(f.size() - 16)));
    if (crc != uint32_t(Get(&f[12], 4))) {
        error = Say(lang, N_("файл повреждён (контрольная сумма не сходится)"));
        return false;
    }
    if (bodySize > MaxBodySize) {
        error = Say(lang, N_("файл повреждён (слишком большой)"));
        return false;
    }
    summary = f.data() + HeaderSize;
    packed = summary + summarySize;
    return true;
}

bool ParseSummary(const uint8_t* p, size_t n, SaveSummary& s, std::string& error, const Viewer* lang) {
    if (n < 16 || n != 16 + Get(p + 14, 2)) {
        error = Say(lang, N_("файл повреждён (заголовок)"));
        return false;
    }
    s.savedAt = int64_t(Get(p, 8));
    s.day = int32_t(uint32_t(Get(p + 8, 4)));
    s.hour = p[12];
    s.minute = p[13];
    s.mapName.assign(reinterpret_cast<const char*>(p + 16), n - 16);
    return true;
}

bool ReadSummary(const std::vector<uint8_t>& file, SaveSummary& out, std::string& error, const Viewer* lang) {
    const uint8_t *summary = nullptr, *packed = nullptr;
    size_t summarySize = 0, bodySize = 0, packedSize = 0;
    return CheckFile(file, summary, summarySize, bodySize, packed, packedSize, error, lang) &&
           ParseSummary(summary, summarySize, out, error, lang);
}

// Decodes a body into a world of its own, the snapshot it holds too: nothing outside is touched.
bool CheckBody(const uint8_t* body, size_t size, ShellState& shell, std::string& error, const Viewer* lang,
               uint8_t* people = nullptr) {
    std::vector<uint8_t> snapshot;
    {
        WorldPtr fresh = NewWorld();
        if (!DecodeBody(*fresh, body, size, shell, &snapshot, error, lang)) return false;
        if (people) *people = fresh->game->PeopleSides;
    }
    if (snapshot.empty()) return true;
    ShellState start;
    WorldPtr fresh = NewWorld();
    if (DecodeBody(*fresh, snapshot.data(), snapshot.size(), start, nullptr, error, lang)) return true;
    // TRANSLATORS: the start of the game a save keeps for the restart is damaged; %1$s says how.
    error = Say(lang, N_("начало игры: %1$s"), {error});
    return false;
}

// The file's header, summary and unpacked body, checked through: a pure function of the bytes.
bool DecodeFile(const std::vector<uint8_t>& file, SaveSummary& s, std::vector<uint8_t>& body,
                ShellState& shell, std::string& error, const Viewer* lang, uint8_t* people = nullptr) {
    const uint8_t *summary = nullptr, *packed = nullptr;
    size_t summarySize = 0, bodySize = 0, packedSize = 0;
    if (!CheckFile(file, summary, summarySize, bodySize, packed, packedSize, error, lang) ||
        !ParseSummary(summary, summarySize, s, error, lang))
        return false;
    body.assign(bodySize, 0);
    uLongf got = uLongf(bodySize);
    uLong used = uLong(packedSize);
    if (uncompress2(body.data(), &got, packed, &used) != Z_OK || got != bodySize) {
        error = Say(lang, N_("файл повреждён (не распаковывается)"));
        return false;
    }
    // Bytes after the packed body, under a right checksum, are no part of any save the game writes.
    if (used != packedSize) {
        error = Say(lang, N_("файл повреждён (лишние данные)"));
        return false;
    }
    return CheckBody(body.data(), body.size(), shell, error, lang, people);
}

// Puts a checked body into the running game. `keepSnapshot` leaves the game's own start as it is
// (the restart); otherwise the save's start becomes the one the restart returns to.
bool ApplyBody(Viewer& w, const uint8_t* body, size_t size, const ShellState& shell, bool keepSnapshot,
               std::string& error, const LoadOptions& options) {
    // The chassis pictures before anything else: a list that cannot be read leaves the game as it was.
    if (w.assets && !shell.footList.empty() && w.assets->files[ListFoot] != shell.footList) {
        try {
            LoadImageList(w, ListFoot, shell.footList);
        } catch (const GameError& e) {
            error = Say(&w, N_("не читаются картинки роботов: %1$s"), {e.what()});
            return false;
        }
    }
    std::vector<uint8_t> snapshot;
    ShellState same;
    std::string unused;
    DecodeBody(w, body, size, same, keepSnapshot ? &snapshot : &w.game->StartSnapshot, unused, nullptr);
    InvalidateVisibility(*w.game);

    Clock& clock = *w.platform->clock;
    if (options.catchUpClock && clock.NowMs() < shell.clockMs) clock.SleepUntil(shell.clockMs);
    if (w.scheduler && shell.hasPhase) {
        const int64_t shift = int64_t(clock.NowMs()) - int64_t(shell.clockMs);
        auto at = [shift](uint64_t t) { return uint64_t(std::max<int64_t>(int64_t(t) + shift, 0)); };
        w.scheduler->SetPhase({at(shell.phase[0]), at(shell.phase[1]), at(shell.phase[2]), at(shell.phase[3])});
    }
    // The music last: a track that cannot be opened is reported like any other, the game stays loaded.
    MediaPlayer& m = *w.platform->media;
    if (m.IsOpen() && m.IsPlaying()) m.Stop();
    m.SetFileName(shell.musicFile);
    if (shell.musicOpen) {
        m.Open();
        m.Seek(shell.musicPos);
        if (shell.musicPlaying) m.Play();
    }
    return true;
}

std::string Two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", std::clamp(v, 0, 99));
    return b;
}

std::string SavedOn(const Viewer& w, int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return "?";
    const std::string date = Two(tm.tm_mday) + "." + Two(tm.tm_mon + 1) + "." + std::to_string(tm.tm_year + 1900);
    // TRANSLATORS: when a save was written: the date (dd.mm.yyyy) and the time of day (hh:mm).
    return Say(&w, N_("%1$s в %2$s"), {date, Two(tm.tm_hour) + ":" + Two(tm.tm_min)});
}

void Log(const std::string& text) {
    std::fprintf(stderr, "tarvoss: %s\n", text.c_str());
    CrashNote(text);
}

}  // namespace

SaveImage TakeSaveImage(Viewer& w, int resumeState) {
    SaveImage image;
    const uint8_t state = w.GameState;
    if (resumeState != 0) w.GameState = uint8_t(resumeState);
    image.body = EncodeBody(w, true);
    w.GameState = state;

    std::vector<uint8_t>& summary = image.summary;
    Put(summary, uint64_t(w.platform->clock->LocalCalendarSeconds()), 8);
    Put(summary, uint32_t(w.game->DayCount), 4);
    summary.push_back(w.game->Hour);
    summary.push_back(w.game->Minute);
    // The quick start reads its map without naming it in MapName.
    const std::string name = w.game->LoadedMap.substr(0, MaxTextSize);
    Put(summary, name.size(), 2);
    summary.insert(summary.end(), name.begin(), name.end());
    return image;
}

std::vector<uint8_t> PackSave(const SaveImage& image) {
    const std::vector<uint8_t>& body = image.body;
    const std::vector<uint8_t>& summary = image.summary;
    uLongf packedSize = compressBound(uLong(body.size()));
    std::vector<uint8_t> file(HeaderSize + summary.size() + packedSize);
    uint8_t* packed = file.data() + HeaderSize + summary.size();
    if (compress2(packed, &packedSize, body.data(), uLong(body.size()), Z_BEST_SPEED) != Z_OK)
        throw GameError(N_("не удалось упаковать сохранение"));
    file.resize(HeaderSize + summary.size() + packedSize);
    std::memcpy(file.data(), Magic, sizeof Magic);
    std::vector<uint8_t> head;
    Put(head, SaveFormatVersion, 4);
    Put(head, 0, 4);
    Put(head, summary.size(), 4);
    Put(head, body.size(), 4);
    Put(head, packedSize, 4);
    std::memcpy(file.data() + 8, head.data(), head.size());
    std::memcpy(file.data() + HeaderSize, summary.data(), summary.size());
    std::vector<uint8_t> crc;
    Put(crc, uint32_t(crc32(0L, file.data() + 16, uInt(file.size() - 16))), 4);
    std::memcpy(file.data() + 12, crc.data(), 4);
    return file;
}

std::vector<uint8_t> EncodeSave(Viewer& w, int resumeState) { return PackSave(TakeSaveImage(w, resumeState)); }

bool ReadSaveSummary(const std::vector<uint8_t>& file, SaveSummary& out, std::string& error) {
    return ReadSummary(file, out, error, nullptr);
}

bool CheckSave(const std::vector<uint8_t>& file, SaveSummary& summary, std::string& error) {
    std::vector<uint8_t> body;
    ShellState shell;
    return DecodeFile(file, summary, body, shell, error, nullptr, &summary.peopleSides);
}

bool LoadSave(Viewer& w, const std::vector<uint8_t>& file, std::string& error, LoadOptions options) {
    SaveSummary summary;
    std::vector<uint8_t> body;
    ShellState shell;
    if (!DecodeFile(file, summary, body, shell, error, &w)) return false;
    GameEnds(w);
    if (!ApplyBody(w, body.data(), body.size(), shell, false, error, options)) return false;
    // A game saved over the network loads alone: the player is side 1 again, every other side
    // the computer's, and his cosmetic draws take the game's stream as in any game alone.
    if (!w.net) {
        w.Side = 1;
        w.game->PeopleSides = 1u << 1;
        w.game->SharedCosmetics = 1;
    }
    GameBegan(w, ReplayStart::Loaded);
    return true;
}

std::ptrdiff_t FirstUnsavedGameByte() {
    WorldPtr w = NewWorld();
    Game& g = *w->game;
    LayoutRecorder r(&g, sizeof(Game));
    GameFields(r, g);
    PaceFields(r, g);
    r.Blob("StartSnapshot", g.StartSnapshot);
    LeftOutGameFields(r, g);
    return r.FirstGap(alignof(Game));
}

std::ptrdiff_t FirstUnsavedViewerByte() {
    WorldPtr w = NewWorld();
    LayoutRecorder r(static_cast<ViewerState*>(w.get()), sizeof(ViewerState));
    ViewerFields(r, *w);
    LeftOutViewerFields(r, *w);
    return r.FirstGap(alignof(ViewerState));
}

std::filesystem::path SaveSlotPath(const Viewer& w, int slot) {
    std::filesystem::path folder = w.SaveFolder.empty() ? UserDataDir() : std::filesystem::path(w.SaveFolder);
    if (folder.empty()) return {};
    if (w.SaveFolder.empty()) folder /= "saves";
    return folder / ("slot" + std::to_string(slot) + ".sav");
}

namespace {
// Slot n's file, or autosave n's.
bool SlotFile(const Viewer& w, int n, bool autosave, std::filesystem::path& path, std::string& error) {
    if (n < 1 || n > (autosave ? AutosaveCount : SaveSlotCount)) {
        error = autosave ? Say(&w, N_("нет автосохранения %1$d"), {n}) : Say(&w, N_("нет ячейки %1$d"), {n});
        return false;
    }
    path = autosave ? AutosavePath(w, n) : SaveSlotPath(w, n);
    if (path.empty()) {
        error = Say(&w, N_("не найдена папка для сохранений (не задан HOME)"));
        return false;
    }
    return true;
}

bool WriteSave(Viewer& w, const std::filesystem::path& path, int resumeState, std::string& error) {
    std::vector<uint8_t> file;
    try {
        file = EncodeSave(w, resumeState);
    } catch (const GameError& e) {
        error = Tr(w, e.what());
        return false;
    }
    return WriteFileAtomically(path, file.data(), file.size(), error);
}

bool ReadSlotFile(const Viewer& w, int n, bool autosave, std::vector<uint8_t>& file, std::string& error) {
    std::filesystem::path path;
    if (!SlotFile(w, n, autosave, path, error)) return false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = autosave ? Say(&w, N_("автосохранение %1$d пусто"), {n}) : Say(&w, N_("ячейка %1$d пуста"), {n});
        return false;
    }
    return ReadUserFile(path, MaxSaveFileSize, file, error);
}

bool LoadSlotFile(Viewer& w, int n, bool autosave, std::string& error, LoadOptions options) {
    if (autosave) FinishAutosave(w);
    std::vector<uint8_t> file;
    return ReadSlotFile(w, n, autosave, file, error) && LoadSave(w, file, error, options);
}
}  // namespace

bool SaveToSlot(Viewer& w, int slot, std::string& error, int resumeState) {
    std::filesystem::path path;
    return SlotFile(w, slot, false, path, error) && WriteSave(w, path, resumeState, error);
}

bool LoadFromSlot(Viewer& w, int slot, std::string& error, LoadOptions options) {
    return LoadSlotFile(w, slot, false, error, options);
}

bool ReadSaveSlot(const Viewer& w, int slot, std::vector<uint8_t>& file, std::string& error) {
    return ReadSlotFile(w, slot, false, file, error);
}

std::vector<uint8_t> EncodeGameBody(Viewer& w) { return EncodeBody(w, false); }

bool LoadGameBody(Viewer& w, const std::vector<uint8_t>& body, std::string& error) {
    ShellState shell;
    return CheckBody(body.data(), body.size(), shell, error, nullptr) &&
           ApplyBody(w, body.data(), body.size(), shell, true, error, {});
}

void TakeStartSnapshot(Viewer& w) { w.game->StartSnapshot = EncodeBody(w, false); }
void ClearStartSnapshot(Viewer& w) { w.game->StartSnapshot.clear(); }

bool RestartGame(Viewer& w) {
    if (w.game->StartSnapshot.empty()) return false;
    std::string error;
    ShellState shell;
    const std::vector<uint8_t>& start = w.game->StartSnapshot;
    if (CheckBody(start.data(), start.size(), shell, error, nullptr)) {
        GameEnds(w);
        if (ApplyBody(w, start.data(), start.size(), shell, true, error, {})) {
            GameBegan(w, ReplayStart::Restart);
            return true;
        }
    }
    Log("restart: " + error);
    return false;
}

namespace {

std::string MapOf(const SaveSummary& s) {
    std::string map = s.mapName;
    if (map.size() > 4 && map.compare(map.size() - 4, 4, ".map") == 0) map.resize(map.size() - 4);
    return map;
}

// A slot's two lines, or an autosave's (shorter: its column is narrower and always written now).
void ReadSlotLines(Viewer& w, const std::filesystem::path& path, int k, bool autosave, std::string* line) {
    line[0].clear();
    line[1].clear();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        line[0] = autosave ? Say(&w, N_("А%1$d. пусто"), {k}) : Say(&w, N_("%1$d. пусто"), {k});
        return;
    }
    std::vector<uint8_t> file;
    std::string error;
    SaveSummary s;
    if (!ReadUserFile(path, MaxSaveFileSize, file, error) || !ReadSummary(file, s, error, &w)) {
        line[0] = autosave ? Say(&w, N_("А%1$d. не читается"), {k}) : Say(&w, N_("%1$d. не читается"), {k});
        line[1] = error;
        return;
    }
    const std::string when = Two(s.hour) + ":" + Two(s.minute);
    if (autosave) {
        // TRANSLATORS: an autosave's line: "A" for autosave, its number and the map.
        line[0] = Say(&w, N_("А%1$d. %2$s"), {k, MapTitle(w, MapOf(s))});
        // TRANSLATORS: an autosave's day and time in the game, then when it was written.
        line[1] = Say(&w, N_("день %1$d, %2$s   %3$s"), {int64_t(s.day), when, SavedOn(w, s.savedAt)});
        return;
    }
    line[0] = std::to_string(k) + ". " + MapTitle(w, MapOf(s));
    // TRANSLATORS: a save's day and time in the game, then when it was written (the message above).
    line[1] = Say(&w, N_("день %1$d, %2$s   сохранено %3$s"), {int64_t(s.day), when, SavedOn(w, s.savedAt)});
}

// The file a new autosave replaces: a missing one first, else the one written longest ago.
int OldestAutosave(const Viewer& w) {
    int oldest = 1;
    std::filesystem::file_time_type at = std::filesystem::file_time_type::max();
    for (int n = 1; n <= AutosaveCount; ++n) {
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(AutosavePath(w, n), ec);
        if (ec) return n;
        if (t < at) {
            at = t;
            oldest = n;
        }
    }
    return oldest;
}

}  // namespace

std::filesystem::path AutosavePath(const Viewer& w, int n) {
    const std::filesystem::path slot = SaveSlotPath(w, 1);
    if (slot.empty()) return {};
    return slot.parent_path() / ("auto" + std::to_string(n) + ".sav");
}

namespace {
// The day's autosave, packed and written on a thread of its own while the game goes on (packing
// is most of an autosave's cost). One at a time: whatever writes or reads the autosaves, and the
// end of the run, waits for it first.
struct AutosaveJob {
    std::thread thread;
    // Written by the thread, read after the join.
    bool ok = true, packing = false;
    std::string error;
    // AutosaveNext as the job found it and as it left it: a failure takes it back.
    int32_t before = 0, next = 0;
    ~AutosaveJob() {
        if (thread.joinable()) thread.join();
    }
};

AutosaveJob& Job() {
    static AutosaveJob job;
    return job;
}

// The file the next autosave replaces and the screen its game opens on.
bool AutosaveTarget(const Viewer& w, int& n, std::filesystem::path& path, int& resume, std::string& error) {
    n = w.AutosaveNext >= 1 && w.AutosaveNext <= AutosaveCount ? w.AutosaveNext : OldestAutosave(w);
    // The loaded game opens on a screen of the game, as a save from the slot screen does.
    resume = IsPlayScreen(w.GameState)      ? w.GameState
             : IsPlayScreen(w.ResumeScreen) ? w.ResumeScreen
                                            : MapView;
    return SlotFile(w, n, true, path, error);
}

// The game taken into memory on this frame; the rest goes to the job.
bool StartAutosave(Viewer& w, std::string& error) {
    FinishAutosave(w);
    int n = 0, resume = 0;
    std::filesystem::path path;
    if (!AutosaveTarget(w, n, path, resume, error)) return false;
    SaveImage image;
    try {
        image = TakeSaveImage(w, resume);
    } catch (const GameError& e) {
        error = Tr(w, e.what());
        return false;
    }
    AutosaveJob& job = Job();
    job.ok = true;
    job.packing = false;
    job.error.clear();
    job.before = w.AutosaveNext;
    job.next = w.AutosaveNext = n % AutosaveCount + 1;
    job.thread = std::thread([&job, image = std::move(image), path = std::move(path)] {
        std::vector<uint8_t> file;
        try {
            file = PackSave(image);
        } catch (const GameError& e) {
            job.ok = false;
            job.packing = true;
            job.error = e.what();
            return;
        } catch (const std::bad_alloc& e) {
            job.ok = false;
            job.error = e.what();
            return;
        }
        job.ok = WriteFileAtomically(path, file.data(), file.size(), job.error);
    });
    return true;
}
}  // namespace

void FinishAutosave(Viewer& w) {
    AutosaveJob& job = Job();
    if (!job.thread.joinable()) return;
    job.thread.join();
    if (job.ok) return;
    if (w.AutosaveNext == job.next) w.AutosaveNext = job.before;
    Log("autosave failed: " + (job.packing ? std::string(Tr(w, job.error)) : job.error));
}

bool WriteAutosave(Viewer& w, std::string& error) {
    FinishAutosave(w);
    int n = 0, resume = 0;
    std::filesystem::path path;
    if (!AutosaveTarget(w, n, path, resume, error) || !WriteSave(w, path, resume, error)) return false;
    w.AutosaveNext = n % AutosaveCount + 1;
    return true;
}

void AutosaveWhenDue(Viewer& w) {
    if (!w.GameRunning || w.AutosaveMode == AutosaveEvery::Off || w.watch) return;
    if (w.GameState == VictoryScreen || w.GameState == DefeatScreen) return;
    const int64_t day = w.game->DayCount, every = w.AutosaveMode == AutosaveEvery::Week ? 7 : 1;
    if (day < w.AutosaveDay) w.AutosaveDay = int32_t(day);  // a clock set back by a script
    if (day - w.AutosaveDay < every) return;
    w.AutosaveDay = int32_t(day);
    std::string error;
    if (!StartAutosave(w, error)) Log("autosave failed: " + error);
}

bool LoadFromAutosave(Viewer& w, int n, std::string& error, LoadOptions options) {
    return LoadSlotFile(w, n, true, error, options);
}

void ReadSaveSlots(Viewer& w) {
    FinishAutosave(w);
    for (int k = 1; k <= SaveSlotCount; ++k) ReadSlotLines(w, SaveSlotPath(w, k), k, false, w.SlotLines[k]);
    for (int n = 1; n <= AutosaveCount; ++n)
        ReadSlotLines(w, AutosavePath(w, n), n, true, w.SlotLines[SaveSlotCount + n]);
}

void RunSlotRequest(Viewer& w) {
    const SlotRequest request = w.PendingSlot;
    const int slot = w.PendingSlotNumber;
    w.PendingSlot = SlotRequest::None;
    std::string error;
    switch (request) {
        case SlotRequest::None: return;
        case SlotRequest::List: w.SlotMessage.clear(); break;
        case SlotRequest::Save:
            // The loaded game opens on the screen the in-game menu was called from.
            if (SaveToSlot(w, slot, error, IsPlayScreen(w.ResumeScreen) ? w.ResumeScreen : MapView)) {
                w.SlotMessage = Say(&w, N_("Игра сохранена в ячейку %1$d"), {slot});
            } else {
                w.SlotMessage = Say(&w, N_("Не сохранено: %1$s"), {error});
                Log("save into slot " + std::to_string(slot) + " failed: " + error);
            }
            break;
        case SlotRequest::Autosave:
            if (!WriteAutosave(w, error)) Log("autosave failed: " + error);
            return;
        case SlotRequest::Load:
        case SlotRequest::LoadAutosave: {
            const bool autosave = request == SlotRequest::LoadAutosave;
            if (LoadSlotFile(w, slot, autosave, error, {})) {
                w.SlotMessage.clear();
                return;
            }
            w.SlotMessage = Say(&w, N_("Не загружено: %1$s"), {error});
            Log(std::string(autosave ? "autosave " : "slot ") + std::to_string(slot) + " refused: " + error);
            break;
        }
    }
    ReadSaveSlots(w);
}

}  // namespace tv
