#include "app/netgame.h"

#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <iostream>
#include <system_error>

#include "app/app.h"
#include "app/hash.h"
#include "app/reflect.h"
#include "app/replay.h"
#include "app/saves.h"
#include "net/protocol.h"
#include "platform/user_files.h"
#include "sim/sim.h"
#include "world/texts.h"

namespace tv {

namespace {

// How long a desync waits for the other players' field hashes before it writes what it has.
constexpr auto FieldWait = std::chrono::seconds(3);
// In real time a player who was held up catches up at most this many ticks a frame.
constexpr int CatchUpTicks = 10;
// Beyond this many ticks a pump returns, so that the session is serviced in between.
constexpr int FastBurst = 500;
// A table of more cells is dumped as row hashes.
constexpr size_t SmallTableCells = 4096;

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

size_t TableBytes(const TableInfo& t) {
    return size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]) * (t.type == VarType::U8 ? 1 : 4);
}

}  // namespace

void CopyGame(Game& src, std::unique_ptr<Game>& to) {
    std::vector<uint8_t> start = std::move(src.StartSnapshot);
    if (!to) to = std::make_unique<Game>(src);
    else *to = src;
    src.StartSnapshot = std::move(start);
}

namespace {

// Who plays as a person changes on every player's game alike, and in his replay.
void SetPeopleSides(Viewer& w, int64_t people) {
    Game& g = *w.game;
    if (w.recorder) w.recorder->Set(g, "PeopleSides", {}, people, [&] { g.PeopleSides = uint8_t(people); });
    else g.PeopleSides = uint8_t(people);
}

}  // namespace

uint64_t DataFolderIdentity(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, uintmax_t>> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        files.emplace_back(fs::relative(it->path(), dataFolder, ec).generic_string(), it->file_size(ec));
    }
    std::sort(files.begin(), files.end());
    XXH3_state_t* st = XXH3_createState();
    XXH3_64bits_reset(st);
    for (const auto& [name, size] : files) {
        XXH3_64bits_update(st, name.data(), name.size() + 1);
        const uint64_t n = uint64_t(size);
        XXH3_64bits_update(st, &n, sizeof n);
    }
    const uint64_t h = XXH3_64bits_digest(st);
    XXH3_freeState(st);
    return h;
}

net::Identity NetIdentity(Viewer& w, const std::string& dataFolder) {
    net::Identity id;
    id.gameVersion = TV_VERSION;
    id.dataFolder = DataFolderIdentity(dataFolder);
    Files* files = w.platform->files;
    id.mapFiles = [files](const std::string& map) { return MapFilesHash(*files, map); };
    id.checkSave = [](const std::vector<uint8_t>& file, std::string& map, std::string& error) {
        SaveSummary summary;
        if (!CheckSave(file, summary, error)) return false;
        map = summary.mapName;
        return true;
    };
    return id;
}

std::vector<uint64_t> FieldHashes(Game& g) {
    std::vector<uint64_t> out;
    for (const VarInfo& v : GameVariables(g))
        out.push_back(XXH3_64bits(v.ptr, v.type == VarType::U8 ? 1 : 4));
    for (const TableInfo& t : GameTables(g)) out.push_back(XXH3_64bits(t.base, TableBytes(t)));
    return out;
}

std::vector<std::string> FieldNames(Game& g) {
    std::vector<std::string> out;
    for (const VarInfo& v : GameVariables(g)) out.push_back(v.name);
    for (const TableInfo& t : GameTables(g)) out.push_back(t.name);
    return out;
}

std::string DumpGameFields(Game& g, const std::vector<std::string>& full) {
    std::string out;
    for (const VarInfo& v : GameVariables(g)) out += std::string(v.name) + " = " + std::to_string(ReadVar(v)) + "\n";
    for (const TableInfo& t : GameTables(g)) {
        if (std::find(full.begin(), full.end(), t.name) == full.end()) {
            out += std::string(t.name) + " hash " + Hex(XXH3_64bits(t.base, TableBytes(t))) + "\n";
            continue;
        }
        // A small table cell by cell; a big one (the map, the units) a hash for each row of its
        // last index, so that two players' reports compared line by line find the rows apart.
        const int rowDims = t.dims - 1;
        const size_t rowCells = size_t(t.hi[rowDims] - t.lo[rowDims] + 1);
        size_t cells = rowCells;
        for (int d = 0; d < rowDims; ++d) cells *= size_t(t.hi[d] - t.lo[d] + 1);
        const bool byRow = cells > SmallTableCells;
        int idx[3] = {t.lo[0], t.dims > 1 ? t.lo[1] : 0, t.dims > 2 ? t.lo[2] : 0};
        for (;;) {
            out += t.name;
            const int shown = byRow ? rowDims : t.dims;
            for (int d = 0; d < shown; ++d) out += "[" + std::to_string(idx[d]) + "]";
            if (byRow)
                out += " hash " + Hex(XXH3_64bits(t.At(idx), rowCells * (t.type == VarType::U8 ? 1 : 4))) + "\n";
            else
                out += " = " + std::to_string(ReadCell(t.type, t.At(idx))) + "\n";
            int d = shown - 1;
            for (; d >= 0; --d) {
                if (++idx[d] <= t.hi[d]) break;
                idx[d] = t.lo[d];
            }
            if (d < 0) break;
        }
    }
    return out;
}

NetGame::NetGame(Viewer& w, net::Session& s) : w_(w), s_(s), inner_(w.gameLog) {
    w_.gameLog = this;
    w_.net = this;
}

NetGame::~NetGame() {
    if (w_.gameLog == this) w_.gameLog = inner_;
    if (w_.net == this) w_.net = nullptr;
}

void NetGame::Begin(uint64_t nowMs) {
    if (!s_.StartSave().empty()) return BeginSaved(nowMs);
    const net::Lobby& l = s_.GetLobby();
    w_.MapName = l.map;
    w_.StartResources = l.setup.StartResources;
    w_.StartUpgrades = l.setup.StartUpgrades;
    w_.Difficulty = l.setup.Difficulty;
    w_.SkinChoice = l.setup.SkinChoice;
    w_.Side = s_.OwnSide();
    Game& g = *w_.game;
    // Every player starts from the same stream, and no viewer's draws touch it after.
    g.SharedCosmetics = 0;
    g.PeopleSides = s_.StartPeopleSides();
    g.RandomSeed = s_.StartSeed();
    g.Paused = 0;
    StartCustomGame(w_);
    Began(nowMs);
}

void NetGame::Began(uint64_t nowMs) {
    tick_ = 0;
    startMs_ = nowMs;
    begun_ = true;
    Hashes();
}

// Every player loads the same bytes: the game, its clock and its tick go on from the save, and
// the lockstep's ticks count from the load.
void NetGame::BeginSaved(uint64_t nowMs) {
    std::string error;
    // The loader checked these bytes when they came; a failure now is this machine's (memory,
    // pictures), and the game cannot be the others'.
    if (!LoadSave(w_, s_.StartSave(), error)) {
        std::cerr << "error: the network game's save does not load: " << error << "\n";
        s_.Leave();
        stopped_ = true;
        return;
    }
    w_.Side = s_.OwnSide();
    Game& g = *w_.game;
    // A side of the save's people that nobody took is the computer's from the first tick.
    const int64_t people = s_.StartPeopleSides();
    if (g.PeopleSides != people) SetPeopleSides(w_, people);
    Began(nowMs);
}

CommandOutcome NetGame::Apply(Game&, const Command& c) {
    if (!begun_ || stopped_ || c.side != w_.Side) return CommandOutcome::Refused;
    s_.Submit(tick_, c);
    return CommandOutcome::Done;
}

void NetGame::Hashes() {
    if (tick_ % net::HashTicks != 0) return s_.Ran(tick_, 0);
    Game& g = *w_.game;
    Snapshot snap;
    // A spent copy's memory is taken again rather than freed and asked for anew.
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        if (it->tick <= s_.LastAgreedTick() && it->tick != agreed_.tick) {
            snap = std::move(*it);
            pending_.erase(it);
            break;
        }
    CopyGame(g, snap.game);
    snap.tick = tick_;
    pending_.push_back(std::move(snap));
    s_.Ran(tick_, GameHash(g));
}

void NetGame::RunTick() {
    Game& g = *w_.game;
    const int64_t t = tick_ + 1;
    for (const net::LeftPlayer& l : s_.TakeLeft()) lefts_.push_back(l);
    for (auto it = lefts_.begin(); it != lefts_.end();) {
        if (it->tick > t) {
            ++it;
            continue;
        }
        SetPeopleSides(w_, g.PeopleSides & ~(1u << it->side));
        it = lefts_.erase(it);
    }
    for (const Command& c : s_.CommandsFor(t)) {
        if (c.kind == CommandKind::Pause) pausedBy_ = c.a != 0 ? c.side : 0;
        if (inner_) inner_->Apply(g, c);
        else ApplyCommand(g, c);
    }
    // One tick is 20 ms of the game's time: four of timer 1's steps, two of timer 2's, and
    // timer 3's every 4 s, as the game alone runs them.
    for (int i = 0; i < 4; ++i) RecordedStep(w_, ReplayEvent::Timer1, [&] { AnimationStep(g); });
    if (g.Paused == 0 && outcome_ == GameOutcome::Undecided) {
        for (int i = 0; i < 2; ++i) RecordedStep(w_, ReplayEvent::Timer2, [&] { ClockStep(g); });
        if (t % NetProductionTicks == 0) RecordedStep(w_, ReplayEvent::Timer3, [&] { ProductionStep(g); });
        if (inner_) inner_->Tick(g);
        else TickStep(g);
        outcome_ = inner_ ? inner_->Decide(g) : DecideOutcome(g);
    }
    tick_ = t;
    Hashes();
}

int NetGame::Pump(uint64_t nowMs, bool asFast, int64_t limit) {
    if (!begun_) return 0;
    s_.Service(nowMs);
    if (s_.DesyncTick() >= 0 && tick_ >= s_.DesyncTick()) Desync();
    if (s_.GetPhase() != net::Phase::Playing) stopped_ = true;
    if (stopped_) return 0;
    int64_t due = limit;
    if (!asFast) due = std::min<int64_t>(limit, int64_t((nowMs - std::min(nowMs, startMs_)) / NetTickMs));
    const int most = asFast ? FastBurst : CatchUpTicks;
    int ran = 0;
    while (tick_ < due && ran < most && s_.CanRun(tick_ + 1)) {
        RunTick();
        ++ran;
        // The next tick's turns may be waiting already.
        if (ran % 8 == 0) s_.Service(nowMs);
    }
    if (s_.DesyncTick() >= 0 && tick_ >= s_.DesyncTick()) Desync();
    waiting_ = tick_ < due ? s_.WaitingFor(tick_ + 1) : std::vector<std::string>{};
    if (ran > 0) {
        // Spent copies of hash ticks that all agreed: the newest one is the last agreed game.
        const int64_t agreed = s_.LastAgreedTick();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->tick > agreed) {
                ++it;
                continue;
            }
            if (it->tick > agreed_.tick) std::swap(*it, agreed_);
            ++it;
        }
    }
    return ran;
}

void NetGame::Desync() {
    const int64_t t = s_.DesyncTick();
    Snapshot* at = nullptr;
    for (Snapshot& s : pending_)
        if (s.tick == t) at = &s;
    if (!fieldsSent_) {
        fieldsSent_ = true;
        stopped_ = true;
        fieldsSince_ = std::chrono::steady_clock::now();
        s_.SendFieldHashes(at && at->game ? FieldHashes(*at->game) : std::vector<uint64_t>{});
        std::cerr << "error: desync at tick " << t << "\n";
    }
    const auto others = s_.FieldHashes();
    size_t people = 0;
    for (uint8_t b = s_.StartPeopleSides(); b; b &= uint8_t(b - 1)) ++people;
    if (!report_.empty() || (others.size() < people && std::chrono::steady_clock::now() - fieldsSince_ < FieldWait))
        return;
    WriteReport(t, at);
}

void NetGame::WriteReport(int64_t t, Snapshot* at) {
    std::vector<std::string> names = at && at->game ? FieldNames(*at->game) : std::vector<std::string>{};
    const auto all = s_.FieldHashes();
    std::vector<std::string> differ;
    const std::string me = s_.NameOf(w_.Side);
    const auto own = std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.first == me; });
    if (own != all.end()) {
        const std::vector<uint64_t>& mine = own->second;
        for (size_t i = 0; i < names.size(); ++i)
            for (const auto& [who, h] : all)
                if (i < h.size() && i < mine.size() && h[i] != mine[i]) {
                    differ.push_back(names[i]);
                    break;
                }
    }
    std::string text = "desync at tick " + std::to_string(t) + "\n";
    text += "player " + s_.NameOf(w_.Side) + ", side " + std::to_string(w_.Side) + "\n";
    text += "last agreed tick " + std::to_string(agreed_.tick) + "\n";
    text += "hashes at tick " + std::to_string(t) + ":\n";
    for (const auto& [who, h] : s_.DesyncHashes()) text += "  " + who + " " + Hex(h) + "\n";
    text += "fields that differ:";
    for (const std::string& n : differ) text += " " + n;
    if (all.size() < 2) text += " (the other players' field hashes did not come)";
    text += "\n";
    if (agreed_.game) text += "\n[game at tick " + std::to_string(agreed_.tick) + "]\n" + DumpGameFields(*agreed_.game, differ);
    if (at && at->game) text += "\n[game at tick " + std::to_string(t) + "]\n" + DumpGameFields(*at->game, differ);
    std::filesystem::path folder = reportFolder_.empty() ? UserDataDir() / "reports" : reportFolder_;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string name = "desync-" + std::to_string(t) + "-side" + std::to_string(w_.Side) + ".txt";
    std::string error;
    report_ = folder / name;
    if (!WriteFileAtomically(report_, text.data(), text.size(), error)) {
        std::cerr << "error: the desync report " << report_.string() << " could not be written: " << error << "\n";
    } else {
        std::cerr << "desync report: " << report_.string() << "\n";
    }
}

std::string NetGame::NoticeText() const {
    std::string out;
    if (s_.DesyncTick() >= 0) {
        FormatText(out, Tr(w_, "Игры разошлись на такте %1$d: игра остановлена, отчёт записан"), {int(s_.DesyncTick())});
    } else if (stopped_) {
        const net::Notice& n = s_.Status();
        FormatText(out, Tr(w_, n.text), {n.args.size() > 0 ? n.args[0] : "", n.args.size() > 1 ? n.args[1] : ""});
    } else if (!waiting_.empty()) {
        std::string who;
        for (const std::string& n : waiting_) who += (who.empty() ? "" : ", ") + n;
        FormatText(out, Tr(w_, "Ждём игрока: %1$s"), {who});
    } else if (w_.game->Paused != 0 && pausedBy_ != 0) {
        FormatText(out, Tr(w_, "Пауза: %1$s"), {s_.NameOf(pausedBy_)});
    }
    return out;
}

}  // namespace tv
