#include "app/runner.h"

#include "app/fields.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "app/fields.h"
#include "app/hash.h"
#include "app/reflect.h"
#include "app/replay.h"
#include "app/saves.h"
#include "app/settings.h"
#include "audio/audio.h"
#include "platform/crash.h"
#include "formats/png.h"
#include "net/protocol.h"
#include "render/ttf/ttf_text.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "ui/ui.h"
#include "world/cells.h"
#include "world/mapfiles.h"
#include "world/mission.h"
#include "world/texts.h"

namespace tv {

namespace {

using json = nlohmann::ordered_json;

// The names scripts have always used beside SDL's.
struct KeyAlias {
    const char* name;
    const char* sdlName;
};
constexpr KeyAlias KeyAliases[] = {{"Esc", "Escape"}, {"Enter", "Return"}};

const KeyboardKey* FindKey(const std::string& name) {
    for (const KeyAlias& a : KeyAliases)
        if (name == a.name) return FindKeyboardKey(a.sdlName);
    return FindKeyboardKey(name);
}

// For mistakes in the script: the exception leaves the handler and reaches RunScript, which adds
// the line number and stops.
[[noreturn]] void Bad(const std::string& why) { throw std::invalid_argument(why); }

long long ToInt(const std::string& s) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(s, &used, 10);
    } catch (const std::exception&) {
        Bad("not a number: " + s);
    }
    // stoll stops at the first character it cannot use: "12ab" gives 12 with two characters used
    // out of four and is refused. A number too large for long long throws above and gets the same
    // message.
    if (used != s.size()) Bad("not a number: " + s);
    return v;
}

// Works on the line and not on the split words, so that runs of spaces inside a name survive.
// Blanks around the rest are cut, and so is a carriage return at its end, as left by files with
// Windows line ends. When the line has no further text the result is empty.
std::string RestAfter(const std::string& line, size_t words) {
    std::istringstream in(line);
    std::string word;
    for (size_t i = 0; i < words && (in >> word); ++i) {}
    std::string rest;
    std::getline(in, rest);
    size_t b = rest.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = rest.find_last_not_of(" \t\r");
    return rest.substr(b, e - b + 1);
}

void WritePngFrame(const std::string& path, const uint16_t* px) {
    WritePng(path, FromRgb565(px, ScreenW, ScreenH));
}

// Goes one dimension deeper per call, with idx shared as the current position, and reads a cell at
// the innermost level. Only the legal range is walked, so for a table that starts at 1 the first
// JSON element is index 1.
json TableJson(const TableInfo& t, int dim, int* idx) {
    json arr = json::array();
    for (int i = t.lo[dim]; i <= t.hi[dim]; ++i) {
        idx[dim] = i;
        if (dim + 1 >= t.dims || dim == 2) arr.push_back(ReadCell(t.type, t.At(idx)));
        else arr.push_back(TableJson(t, dim + 1, idx));
    }
    return arr;
}

// A file the script asked for; a failure is the file's, not the script's (see FileStep).
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw GameError("cannot write " + path);
    f << text;
    f.close();  // a full disk shows only when the last block goes out
    if (!f) throw GameError("cannot write " + path);
}

// The face with a note of every text it draws, for the `texts` command.
class RecordingFace : public TextFace {
public:
    // Owns the wrapped face but borrows the set, which must outlive it.
    RecordingFace(std::unique_ptr<TextFace> face, std::set<std::string, std::less<>>& seen) : face_(std::move(face)), seen_(seen) {}
    bool IsOpen() const override { return face_->IsOpen(); }
    void Draw(Canvas& c, int x, int y, std::string_view utf8, int points, TextColour colour, bool bold) override {
        face_->Draw(c, x, y, utf8, points, colour, bold);
        // Looked up first: a text drawn again, as most are every frame, costs no allocation.
        if (!utf8.empty() && seen_.find(utf8) == seen_.end()) seen_.emplace(utf8);
    }
    int Width(std::string_view utf8, int points, bool bold) override { return face_->Width(utf8, points, bold); }

private:
    std::unique_ptr<TextFace> face_;
    // The transparent comparison lets find take a string_view without building a string first.
    std::set<std::string, std::less<>>& seen_;
};

}  // namespace

ScenarioRunner::ScenarioRunner(const std::string& dataFolder) : hp_(dataFolder), game_(), sched_(*game_.world) {
    game_.platform = hp_.platform;
    game_.dataFolder = dataFolder;
    game_.world->recorder = &recorder_;
    game_.world->gameLog = &recorder_;
    game_.world->watcher = &watch_;
    lobby_ = std::make_unique<SessionLink>(*game_.world, dataFolder, "");
    game_.world->lobby = lobby_.get();
    std::string err;
    std::string face = TextRenderer::FindFace(dataFolder, false);
    if (!face.empty()) OpenTextFace(game_.assets, face, TextRenderer::FindFace(dataFolder, true), err);
    game_.assets.text = std::make_unique<RecordingFace>(std::move(game_.assets.text), textsDrawn_);
}

bool ScenarioRunner::Start() {
    Viewer& w = *game_.world;
    game_.startupFailed = !RunSequence(w, [&w] { FormCreate(w); });
    w.AutosaveMode = AutosaveEvery::Off;  // `autosave` turns it on
    return !game_.startupFailed;
}

std::string ScenarioRunner::DumpJson() {
    Viewer& w = *game_.world;
    json j;
    for (const VarInfo& v : ScalarVariables(w)) {
        if (v.type == VarType::Str) j[v.name] = *static_cast<std::string*>(v.ptr);
        else j[v.name] = ReadVar(v);
    }
    const char* dumped[] = {"SideStock", "PartPrice", "UpgradeFlags", "SideCounts", "UpgradeTable",
                            "BaseTable", "FactoryTable", "PanelTable", "AssemblySlots"};
    for (const TableInfo& t : Tables(w))
        for (const char* name : dumped)
            if (std::string(t.name) == name) {
                int idx[3] = {0, 0, 0};
                j[t.name] = TableJson(t, 0, idx);
            }
    json units = json::array();
    for (int s = 1; s <= SideCount; ++s)
        for (int k = 1; k <= SlotCount; ++k)
            if (w.game->ROBOTS[s][k][Life] > 0) {
                json f = json::array();
                for (int n = 1; n <= UnitFields; ++n) f.push_back(w.game->ROBOTS[s][k][n]);
                units.push_back({{"side", s}, {"slot", k}, {"fields", f}});
            }
    j["Units"] = units;
    json shots = json::array();
    for (int r = 1; r <= ShotRows; ++r)
        if (w.game->ShotTable[r][ShotKind] != 0) {
            json f = json::array();
            for (int n = 1; n <= ShotFields; ++n) f.push_back(w.game->ShotTable[r][n]);
            shots.push_back({{"row", r}, {"fields", f}});
        }
    j["Shots"] = shots;
    json expl = json::array();
    for (int r = 1; r <= ExplosionRows; ++r)
        if (w.game->ExplosionTable[r][ExplKind] != 0) {
            json f = json::array();
            for (int n = 1; n <= ExplosionFields; ++n) f.push_back(w.game->ExplosionTable[r][n]);
            expl.push_back({{"row", r}, {"fields", f}});
        }
    j["Explosions"] = expl;
    json cars = json::array();
    for (int c = 1; c <= CarCount; ++c) {
        json f = json::array();
        for (int n = 1; n <= CarFields; ++n) f.push_back(w.CarTable[c][n]);
        cars.push_back(f);
    }
    j["Cars"] = cars;
    j["Frames"] = w.FrameCount;
    j["Ticks"] = w.game->TickCount;
    j["TimeMs"] = hp_.clock.NowMs();
    j["Music"] = {{"file", hp_.media.FileName()}, {"open", hp_.media.IsOpen()}, {"playing", hp_.media.IsPlaying()}};
    json fx = json::array();
    for (size_t i = effectsDumped_; i < hp_.waves.played.size(); ++i) fx.push_back(hp_.waves.played[i]);
    effectsDumped_ = hp_.waves.played.size();
    j["Effects"] = fx;
    // A string set by a script need not be UTF-8; the dump stays readable either way.
    return j.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string ScenarioRunner::CellsJson(int x1, int y1, int x2, int y2) {
    Viewer& w = *game_.world;
    json layers = json::array();
    for (int l = 0; l < LayerCount; ++l) {
        json cols = json::array();
        for (int x = x1; x <= x2; ++x) {
            json col = json::array();
            for (int y = y1; y <= y2; ++y) col.push_back(CellAt(*w.game, l, x, y));
            cols.push_back(col);
        }
        layers.push_back(cols);
    }
    json j = {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"layers", layers}};
    return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

// What a command's handler works on: the runner's parts and the line it was given.
struct ScriptLine {
    ScenarioRunner& runner;
    Viewer& w;
    Program& game;
    HeadlessPlatform& hp;
    Scheduler& sched;
    bool& quit;
    std::ostream& out;
    const std::string& line;               // without its comment
    const std::vector<std::string>& words;  // words[0] is the command

    void Need(size_t n) const {
        // The command itself is words[0], so n arguments mean n + 1 words. Surplus words pass this
        // test.
        if (words.size() < n + 1) Bad(words[0] + " needs " + std::to_string(n) + " argument(s)");
    }
    long long Int(size_t i) const { return ToInt(words.at(i)); }
    // The text after the first n words, for file names and strings that may hold spaces.
    std::string Rest(size_t n) const { return RestAfter(line, n); }
};

// ---- call NAME [ARGS]: the routines a script may run directly ----

// Side and slot of a unit, checked against the unit table.
std::pair<int, int> SlotArgs(const ScriptLine& s) {
    // Arguments start at word 2, after `call` and the routine's name. The range is tested on the
    // wide integers, before the narrowing, so that a huge number cannot wrap round to a legal
    // slot.
    long long side = s.Int(2), slot = s.Int(3);
    if (side < 1 || side > SideCount || slot < 1 || slot > SlotCount) Bad("no such unit slot");
    return {int(side), int(slot)};
}

// A call of a game routine, kept in the replay being recorded.
void GameCall(const ScriptLine& s, std::vector<int32_t> args, const std::function<void()>& apply) {
    s.runner.recorder().Call(*s.w.game, s.words[1], args, apply);
}

void CallWeeklyIncome(const ScriptLine& s) {
    RunSequence(s.w, [&] { GameCall(s, {}, [&] { WeeklyIncome(*s.w.game); }); });
}
void CallProduceRobot(const ScriptLine& s) {
    long long k = s.Int(2);
    if (k < INT32_MIN || k > INT32_MAX) Bad("no such base");
    RunSequence(s.w, [&] { GameCall(s, {int32_t(k)}, [&] { ProduceRobot(*s.w.game, int(k)); }); });
}
void CallPlaceCars(const ScriptLine& s) { PlaceCars(s.w); }
void CallMoveCars(const ScriptLine& s) { MoveCars(s.w); }
void CallBlockObjectCells(const ScriptLine& s) {
    GameCall(s, {}, [&] { BlockObjectCells(*s.w.game); });
}
// A map read into the running game is no step a replay can take again: it ends the recording.
void EndRecordingForMap(const ScriptLine& s) {
    if (!s.runner.recorder().Recording()) return;
    s.runner.recorder().Close(*s.w.game);
    s.out << "record: " << s.words[1] << " reads a map into the game; the recording ends here\n";
}
void CallLoadMapSet(const ScriptLine& s) {
    std::string name = s.Rest(2);
    EndRecordingForMap(s);
    RunSequence(s.w, [&] { LoadMapSet(*s.w.game, *s.w.platform->files, name); });
}
void CallLoadMapInfo(const ScriptLine& s) {
    std::string name = s.Rest(2);
    EndRecordingForMap(s);
    RunSequence(s.w, [&] { LoadMapInfo(*s.w.game, *s.w.platform->files, name); });
}
void CallDemolitionBlast(const ScriptLine& s) {
    long long x = s.Int(2), y = s.Int(3);
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) Bad("DemolitionBlast: cell out of range");
    RunSequence(s.w, [&] { GameCall(s, {int32_t(x), int32_t(y)}, [&] { DemolitionBlast(*s.w.game, int(x), int(y)); }); });
}
void CallRobotThink(const ScriptLine& s) {
    const auto unit = SlotArgs(s);
    const int side = unit.first, slot = unit.second;
    GameCall(s, {side, slot}, [&] { RobotThink(*s.w.game, side, slot); });
}
void CallLookAndFire(const ScriptLine& s) {
    const auto unit = SlotArgs(s);
    const int side = unit.first, slot = unit.second;
    GameCall(s, {side, slot}, [&] { LookAndFire(*s.w.game, side, slot); });
}
void CallFindPath(const ScriptLine& s) {
    const auto unit = SlotArgs(s);
    const int side = unit.first, slot = unit.second;
    PathResult r;
    GameCall(s, {side, slot}, [&] { r = FindPath(*s.w.game, side, slot); });
    s.out << "FindPath " << side << " " << slot << ": ";
    if (r.outcome == PathOutcome::NoWay) s.out << "no way\n";
    else if (r.outcome == PathOutcome::NoStep) s.out << "no step\n";
    else s.out << "step " << r.dx << " " << r.dy << " heading " << r.heading << "\n";
}
void CallSimulationTick(const ScriptLine& s) {
    s.runner.recorder().Tick(*s.w.game);
}
void CallNextTrack(const ScriptLine& s) {
    RunSequence(s.w, [&] { NextTrack(s.w); });
}
void CallStartDefaultWorld(const ScriptLine& s) {
    RunSequence(s.w, [&] { StartDefaultWorld(s.w); });
}
void CallStartCustomGame(const ScriptLine& s) {
    RunSequence(s.w, [&] { StartCustomGame(s.w); });
}
void CallStartMission(const ScriptLine& s) {
    const long long n = s.Int(2);
    if (n < 1 || n > CampaignMissions) Bad("StartMission takes 1 .. 8");
    s.w.CampaignChosen = int32_t(n);
    RunSequence(s.w, [&] { StartMission(s.w, int(n)); });
}

// A script command, or a routine of the call command: one row of a table.
struct Handler {
    const char* name;
    const char* usage;  // its arguments, for the help text
    size_t args;        // words that must follow its name, checked before it runs
    void (*run)(const ScriptLine&);
};

// A new routine is a handler above and a row here.
constexpr Handler Routines[] = {
    {"WeeklyIncome", "", 0, CallWeeklyIncome},
    {"ProduceRobot", "K", 1, CallProduceRobot},
    {"PlaceCars", "", 0, CallPlaceCars},
    {"MoveCars", "", 0, CallMoveCars},
    {"BlockObjectCells", "", 0, CallBlockObjectCells},
    {"LoadMapSet", "NAME", 0, CallLoadMapSet},  // an empty name reports the missing file
    {"LoadMapInfo", "NAME", 0, CallLoadMapInfo},
    {"DemolitionBlast", "X Y", 2, CallDemolitionBlast},
    {"RobotThink", "S N", 2, CallRobotThink},
    {"LookAndFire", "S N", 2, CallLookAndFire},
    {"FindPath", "S N", 2, CallFindPath},
    {"SimulationTick", "", 0, CallSimulationTick},
    {"NextTrack", "", 0, CallNextTrack},
    {"StartDefaultWorld", "", 0, CallStartDefaultWorld},
    {"StartCustomGame", "", 0, CallStartCustomGame},
    {"StartMission", "N", 1, CallStartMission},
};

// ---- the script commands ----

void Ms(const ScriptLine& s) {
    long long n = s.Int(1);
    // Refused before the cast to unsigned, which would turn -1 into an instant in the far future.
    if (n < 0) Bad("ms takes a count of 0 or more");
    s.sched.AdvanceTo(s.hp.clock.NowMs() + uint64_t(n));
}

void Frames(const ScriptLine& s) {
    long long n = s.Int(1);
    if (n < 0) Bad("frames takes a count of 0 or more");
    // A frame falls due only while the application is active; without this test the loop below
    // could wait for one that never comes.
    if (!s.hp.input.active) Bad("frames while the application is inactive");
    // FrameCount rises at the head of the frame routine, even when the display cannot draw. Timers
    // that fall due between the frames run as well, and a quit request ends the wait early.
    uint64_t target = s.w.FrameCount + uint64_t(n);
    while (s.w.FrameCount < target && !s.sched.QuitRequested()) s.sched.RunNextInstant();
}

void Tick(const ScriptLine& s) {
    long long n = s.Int(1);
    // Bypasses the scheduler, so neither timers nor frames run between the ticks. A count of 0 or
    // less does nothing.
    for (long long i = 0; i < n; ++i) CallSimulationTick(s);
}

void Mouse(const ScriptLine& s) {
    // A position outside the picture is pulled to the nearest edge, not refused: -5 becomes 0. The
    // world's MouseX and MouseY follow at the next frame, which copies them from the input.
    s.hp.input.x = int(std::clamp<long long>(s.Int(1), 0, ScreenW - 1));
    s.hp.input.y = int(std::clamp<long long>(s.Int(2), 0, ScreenH - 1));
    s.hp.input.inPicture = true;
}

// The pointer leaves the picture (outside the window) and comes back, keeping its position.
void Pointer(const ScriptLine& s) {
    if (s.words[1] != "in" && s.words[1] != "out") Bad("pointer takes in or out");
    s.hp.input.inPicture = s.words[1] == "in";
}

// Handled at once, without waiting for a scheduler instant; a `mouse` line just before it has not
// yet reached the world's MouseX and MouseY, as no frame has run since.
void Click(const ScriptLine& s) { DXDraw1Click(s.w); }

void KeyCommand(const ScriptLine& s) {
    // SDL's names may have a space ("Left Shift", "Keypad 8"): the state is the last word.
    const std::string& state = s.words.back();
    std::string name = s.words[1];
    for (size_t i = 2; i + 1 < s.words.size(); ++i) name += " " + s.words[i];
    const KeyboardKey* k = FindKey(name);
    if (!k) Bad("unknown key " + name);
    if (state != "down" && state != "up") Bad("key takes down or up");
    s.hp.input.SetKey(*k, state == "down");
}

// Text as the keyboard's text input gives it: it reaches the field of a screen that has one
// (Backspace and Enter are keys: `key Backspace down`).
void TypeCommand(const ScriptLine& s) { s.hp.input.Type(s.Rest(1)); }

void Active(const ScriptLine& s) { s.hp.input.active = s.Int(1) != 0; }

// The network screens' games of the local network: the host's beacon goes to ADDRESS, the join
// screen listens (a test's own network namespace only; a run never broadcasts unasked).
void NetLan(const ScriptLine& s) { s.runner.lobby().SetBroadcast(s.Rest(1)); }

// A value the variable's type cannot hold is refused, not cut to fit.
long long ValueFor(const ScriptLine& s, VarType type, size_t word) {
    const long long v = s.Int(word);
    long long lo = INT32_MIN, hi = INT32_MAX;
    // For a byte such as GameState, `set GameState 300` stops with "takes 0 to 255" and nothing is
    // written.
    if (type == VarType::U8) lo = 0, hi = UINT8_MAX;
    if (type == VarType::U32) lo = 0, hi = UINT32_MAX;
    if (v < lo || v > hi)
        Bad(s.words[1] + " takes " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + s.words[word]);
    return v;
}

// A value no game produces is refused as a save holding it is: the rules need not meet it.
void InSavedRange(const std::string& name, int lastIndex, int64_t value) {
    const SavedRange* r = RangeOf(name, lastIndex);
    if (r && (value < r->lo || value > r->hi))
        Bad(name + " takes " + std::to_string(r->lo) + " to " + std::to_string(r->hi) + ", not " + std::to_string(value));
}

void Set(const ScriptLine& s) {
    const std::string& name = s.words[1];
    InvalidateVisibility(*s.w.game);  // the value may be a cell of the layer or a research row
    for (const auto& vars : {ScalarVariables(s.w), OwnVariables(s.w)})
        for (const VarInfo& v : vars)
            if (name == v.name) {
                if (v.type == VarType::Str) {
                    *static_cast<std::string*>(v.ptr) = s.Rest(2);
                    return;
                }
                const int64_t value = ValueFor(s, v.type, 2);
                InSavedRange(name, 0, value);
                if (!v.inGame) return WriteVar(v, value);
                return s.runner.recorder().Set(*s.w.game, name, {}, value, [&] { WriteVar(v, value); });
            }
    for (const TableInfo& t : Tables(s.w))
        if (name == t.name) {
            size_t dims = size_t(t.dims);
            s.Need(dims + 1);
            if (s.words.size() != dims + 3) Bad(name + " takes " + std::to_string(t.dims) + " indices and a value");
            int idx[3] = {0, 0, 0};
            for (size_t d = 0; d < dims; ++d) {
                long long i = s.Int(d + 2);
                if (i < t.lo[d] || i > t.hi[d]) Bad("index out of range: " + s.words[d + 2]);
                idx[d] = int(i);
            }
            const int64_t value = ValueFor(s, t.type, dims + 2);
            InSavedRange(name, idx[dims - 1], value);
            if (!t.inGame) return WriteCell(t.type, t.At(idx), value);
            std::vector<int> index(idx, idx + dims);
            // The runner's stand is the viewer's side's; the replay names the side.
            if (name == "AssemblySlots") index.insert(index.begin(), s.w.Side);
            return s.runner.recorder().Set(*s.w.game, name, index, value, [&] { WriteCell(t.type, t.At(idx), value); });
        }
    Bad("unknown variable " + name);
}

void Call(const ScriptLine& s) {
    const std::string& name = s.words[1];
    for (const Handler& r : Routines)
        if (name == r.name) {
            // The routine's name counts as an argument of `call`: FindPath wants 2, so Need(3)
            // asks for four words, as in `call FindPath 1 5`.
            s.Need(r.args + 1);
            r.run(s);
            return;
        }
    Bad("unknown routine " + name);
}

void Reset(const ScriptLine& s) {
    GameEnds(s.w);
    ResetWorld(s.w);
}

// The next game start, and everything after it, goes into FILE.
void Record(const ScriptLine& s) { s.runner.recorder().RecordNextInto(s.Rest(1)); }

// The running game becomes the replay in FILE, played on by the clock.
void ReplayCommand(const ScriptLine& s) {
    std::string error;
    if (!s.runner.watch().Open(s.w, s.Rest(1), error)) Bad("replay refused: " + error);
}

// A file that cannot be written is printed as an error and the script goes on; the run then
// ends with status 3, so a caller never takes a missing file for a written one.
void FileStep(const ScriptLine& s, const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& e) {
        s.w.platform->errors->Report(e.what());
        s.runner.NoteFileError();
    }
}

void Screenshot(const ScriptLine& s) {
    std::string path = s.Rest(1);
    // Takes the last frame kept by the display; as long as there is none, the canvas is written as
    // it stands.
    const uint16_t* px = s.hp.display.last.empty() ? s.game.canvas.Pixels() : s.hp.display.last.data();
    FileStep(s, [&] { WritePngFrame(path, px); });
}

void Dump(const ScriptLine& s) {
    FileStep(s, [&] { WriteText(s.Rest(1), s.runner.DumpJson()); });
}

void Hash(const ScriptLine& s) {
    FileStep(s, [&] { WriteText(s.Rest(1), GameHashText(*s.w.game) + "\n"); });
}

void Cells(const ScriptLine& s) {
    long long x1 = s.Int(2), y1 = s.Int(3), x2 = s.Int(4), y2 = s.Int(5);
    // Corners are cell numbers (int), so the differences below cannot overflow.
    for (long long v : {x1, y1, x2, y2})
        if (v < INT32_MIN || v > INT32_MAX) Bad("cells: corner out of range");
    // Both corners belong to the rectangle, so a difference of 600 still allows 601 cells a side;
    // the limit keeps the output to a bounded size.
    if (x2 < x1 || y2 < y1 || x2 - x1 > 600 || y2 - y1 > 600) Bad("cells: bad rectangle");
    // The corners follow the file name, so here it is a single word and cannot hold spaces, unlike
    // the names of the other file commands.
    FileStep(s, [&] { WriteText(s.words[1], s.runner.CellsJson(int(x1), int(y1), int(x2), int(y2))); });
}

void Texts(const ScriptLine& s) {
    std::string list;
    // The set yields the texts sorted and without repeats. It is emptied afterwards, so the next
    // `texts` starts from what is drawn after this line.
    for (const std::string& t : s.runner.textsDrawn()) list += t + "\n";
    s.runner.textsDrawn().clear();
    FileStep(s, [&] { WriteText(s.Rest(1), list); });
}

// Acts through the loop in RunScript, which tests the flag before it reads another line.
void Quit(const ScriptLine& s) { s.quit = true; }

long long SlotArg(const ScriptLine& s) {
    long long slot = s.Int(1);
    if (slot < 1 || slot > SaveSlotCount) Bad("slot takes 1 to " + std::to_string(SaveSlotCount));
    return slot;
}

// A refused save or load is reported as an error and the script goes on, as the game does; a
// save not written is a file the script asked for, as a dump is (the run ends with status 3).
void SaveCommand(const ScriptLine& s) {
    std::string error;
    if (SaveToSlot(s.w, int(SlotArg(s)), error)) return;
    s.hp.errors.Report("save refused: " + error);
    s.runner.NoteFileError();
}

void LoadCommand(const ScriptLine& s) {
    const int slot = int(SlotArg(s));
    std::string error;
    bool loaded = false;
    // Virtual time moves on to the instant of the save, so that the dumps compare whole.
    RunSequence(s.w, [&] { loaded = LoadFromSlot(s.w, slot, error, LoadOptions{true}); });
    // A GameError leaves `loaded` false as well, but RunSequence has already reported it; the test
    // for a text avoids a second, empty report.
    if (!loaded && !error.empty()) s.hp.errors.Report("load refused: " + error);
    s.runner.ForgetEffects();
}

void LoadAutosaveCommand(const ScriptLine& s) {
    const long long n = s.Int(1);
    if (n < 1 || n > AutosaveCount) Bad("autosave takes 1 to " + std::to_string(AutosaveCount));
    std::string error;
    bool loaded = false;
    RunSequence(s.w, [&] { loaded = LoadFromAutosave(s.w, int(n), error, LoadOptions{true}); });
    if (!loaded && !error.empty()) s.hp.errors.Report("load refused: " + error);
    s.runner.ForgetEffects();
}

// Scripts keep no autosaves unless they ask: a run must not write into the player's folders.
void AutosaveCommand(const ScriptLine& s) {
    const std::string& m = s.words[1];
    if (m == "off") s.w.AutosaveMode = AutosaveEvery::Off;
    else if (m == "day") s.w.AutosaveMode = AutosaveEvery::Day;
    else if (m == "week") s.w.AutosaveMode = AutosaveEvery::Week;
    else Bad("autosave takes off, day or week");
}

// The window's close button: a running game asks first.
void CloseCommand(const ScriptLine& s) { s.hp.input.quit = true; }

void SavesCommand(const ScriptLine& s) { s.w.SaveFolder = s.Rest(1); }
void PicturesCommand(const ScriptLine& s) { s.w.PictureFolder = s.Rest(1); }

// The player's settings from FILE, read and put into the viewer as the real game does at start;
// what the file gets wrong is printed as the game prints it.
void SettingsCommand(const ScriptLine& s) {
    std::string warning;
    const Settings read = LoadSettings(s.Rest(1), warning);
    if (!warning.empty()) std::cerr << "tarvoss: " << warning << "\n";
    ApplySettings(read, s.w);
}
void ReplaysCommand(const ScriptLine& s) { s.w.ReplayFolder = s.Rest(1); }
void CampaignCommand(const ScriptLine& s) { s.w.CampaignFolder = s.Rest(1); }

// As the pause key: only the screens of a game in progress stop.
void Pause(const ScriptLine& s) {
    if (s.words[1] != "0" && s.words[1] != "1") Bad("pause takes 0 or 1");
    if (!SetPause(s.w, s.words[1] == "1")) Bad("pause: this screen does not pause");
}

// A command of the viewer's side, as a click of the screens issues it.
void CommandLine(const ScriptLine& s) {
    static constexpr std::pair<const char*, CommandKind> Kinds[] = {
        {"chassis", CommandKind::MountChassis}, {"weapon", CommandKind::MountWeapon},
        {"electronics", CommandKind::InstallElectronics}, {"biochip", CommandKind::InstallBiochip},
        {"release", CommandKind::ReleaseRobot}, {"research", CommandKind::BuyResearch},
        {"order", CommandKind::SetOrder}, {"pause", CommandKind::Pause}};
    for (const auto& [name, kind] : Kinds)
        if (s.words[1] == name) {
            if (s.words.size() > 4) Bad("command takes a kind and up to two numbers");
            const long long a = s.words.size() > 2 ? s.Int(2) : 0, b = s.words.size() > 3 ? s.Int(3) : 0;
            if (a < INT32_MIN || a > INT32_MAX || b < INT32_MIN || b > INT32_MAX) Bad("command: number out of range");
            IssueCommand(s.w, {uint8_t(s.w.Side), kind, int32_t(a), int32_t(b)});
            return;
        }
    Bad("unknown command kind " + s.words[1]);
}

// ---- The network game ----

using Steady = std::chrono::steady_clock;

std::string NetStatus(const ScriptLine& s) {
    const net::Notice& n = s.runner.net().session->Status();
    std::string out;
    FormatText(out, Tr(s.w, n.text), {n.args.size() > 0 ? n.args[0] : "", n.args.size() > 1 ? n.args[1] : ""});
    return out;
}

net::Session& NewSession(const ScriptLine& s) {
    ScenarioRunner::Net& n = s.runner.net();
    if (n.session) Bad(s.words[0] + ": this script is in a network game already");
    n.session = std::make_unique<net::Session>();
    // Fixed: a script's commands land on the same ticks in every run, whatever the round trip.
    n.session->SetFixedDelay(n.delay);
    n.session->SetTimeoutMs(5000);
    return *n.session;
}

uint16_t PortArg(const ScriptLine& s, size_t i) {
    const long long p = s.Int(i);
    if (p < 1 || p > 65535) Bad("port takes 1 to 65535");
    return uint16_t(p);
}

net::Identity ScriptIdentity(const ScriptLine& s) {
    net::Identity id = NetIdentity(s.w, s.game.dataFolder);
    id.gameVersion = s.runner.net().version;
    return id;
}

// Waits, servicing the session, until `done`; a session that ended, or the script's timeout,
// stops the script with the reason.
void NetWait(const ScriptLine& s, const std::function<bool()>& done) {
    net::Session& ses = *s.runner.net().session;
    const auto until = Steady::now() + std::chrono::seconds(s.runner.net().timeoutS);
    while (!done()) {
        if (ses.GetPhase() == net::Phase::Ended) Bad(s.words[0] + ": " + NetStatus(s));
        if (Steady::now() > until) Bad(s.words[0] + ": timed out: " + NetStatus(s));
        ses.Service(s.hp.clock.NowMs(), 5);
    }
}

void BeginNetGame(const ScriptLine& s) {
    ScenarioRunner::Net& n = s.runner.net();
    n.game = std::make_unique<NetGame>(s.w, *n.session);
    s.sched.SetManualNet(true);
    RunSequence(s.w, [&] { n.game->Begin(s.hp.clock.NowMs()); });
    s.runner.ForgetEffects();
}

void NetName(const ScriptLine& s) { s.runner.net().name = s.Rest(1); }
void NetVersion(const ScriptLine& s) { s.runner.net().version = s.Rest(1); }
void NetTimeout(const ScriptLine& s) {
    const long long t = s.Int(1);
    if (t < 1 || t > 3600) Bad("net-timeout takes 1 to 3600 seconds");
    s.runner.net().timeoutS = int(t);
}

void NetDelay(const ScriptLine& s) {
    const long long d = s.Int(1);
    if (d < 1 || d > 1000) Bad("net-delay takes 1 to 1000 ticks");
    s.runner.net().delay = int(d);
}

void NetHost(const ScriptLine& s) {
    net::Session& ses = NewSession(s);
    const std::string name = s.runner.net().name.empty() ? "host" : s.runner.net().name;
    if (!ses.Host(PortArg(s, 1), name, ScriptIdentity(s))) Bad("net-host: " + NetStatus(s));
}

void NetJoin(const ScriptLine& s) {
    net::Session& ses = NewSession(s);
    const std::string name = s.runner.net().name.empty() ? "guest" : s.runner.net().name;
    if (!ses.Join(s.words[1], PortArg(s, 2), name, ScriptIdentity(s))) Bad("net-join: " + NetStatus(s));
    bool ready = false;
    NetWait(s, [&] {
        if (!ready && ses.GetPhase() == net::Phase::Lobby) {
            ses.SetReady(true);
            ready = true;
        }
        return ses.GetPhase() == net::Phase::Playing;
    });
    BeginNetGame(s);
}

net::Session& HostSession(const ScriptLine& s) {
    net::Session* ses = s.runner.net().session.get();
    if (!ses || !ses->IsHost()) Bad(s.words[0] + ": only the host of a network game (net-host first)");
    return *ses;
}

void NetWaitFor(const ScriptLine& s) {
    net::Session& ses = HostSession(s);
    const long long n = s.Int(1);
    if (n < 1 || n > net::MaxPlayers) Bad("net-wait takes 1 to 6 players");
    NetWait(s, [&] {
        int in = 0;
        bool ready = true;
        for (const net::LobbyPlayer& p : ses.GetLobby().players)
            if (p.connected) {
                ++in;
                ready = ready && p.ready;
            }
        return in >= n && ready;
    });
}

void NetStart(const ScriptLine& s) {
    net::Session& ses = HostSession(s);
    if (ses.GetPhase() != net::Phase::Lobby) Bad("net-start: the game is not in its lobby");
    ses.SetMap(s.Rest(1));
    ses.SetChoices({s.w.StartResources, s.w.StartUpgrades, s.w.Difficulty, s.w.SkinChoice});
    if (!ses.Start()) Bad("net-start: not every player is ready, or no other player is in");
    BeginNetGame(s);
}

// The host's saved game in the place of a map: it starts once every side its people played has
// a player and all are ready.
void NetLoad(const ScriptLine& s) {
    net::Session& ses = HostSession(s);
    if (ses.GetPhase() != net::Phase::Lobby) Bad("net-load: the game is not in its lobby");
    const int slot = int(SlotArg(s));
    std::vector<uint8_t> file;
    SaveSummary summary;
    std::string error;
    if (!ReadSaveSlot(s.w, slot, file, error) || !CheckSave(file, summary, error)) Bad("net-load: " + error);
    if (!ses.SetSave(std::move(file), std::to_string(slot), summary.mapName, summary.peopleSides))
        Bad("net-load: the save has no other person's side to play (PeopleSides " +
            std::to_string(summary.peopleSides) + ")");
    NetWait(s, [&] { return ses.CanStart(); });
    if (!ses.Start()) Bad("net-load: the game did not start");
    BeginNetGame(s);
}

void NetTick(const ScriptLine& s) {
    ScenarioRunner::Net& n = s.runner.net();
    if (!n.game) Bad("net-tick: no network game (net-start or net-join first)");
    const long long target = s.Int(1);
    if (target < 0) Bad("net-tick takes a tick of 0 or more");
    auto since = Steady::now();
    while (n.game->Ticks() < target) {
        const int ran = n.game->Pump(s.hp.clock.NowMs(), true, target);
        if (n.game->Stopped()) {
            // A desync's report waits (bounded) for the other players' field hashes.
            const auto until = Steady::now() + std::chrono::seconds(5);
            while (n.session->DesyncTick() >= 0 && n.game->ReportPath().empty() && Steady::now() < until) {
                n.session->Service(s.hp.clock.NowMs(), 5);
                n.game->Pump(s.hp.clock.NowMs(), true, n.game->Ticks());
            }
            // The others may still wait for this player's field hashes: they go out before he does.
            const std::string why = n.game->NoticeText();
            n.session->Leave();
            Bad("net-tick: the game stopped at tick " + std::to_string(n.game->Ticks()) + ": " + why);
        }
        if (ran > 0) {
            since = Steady::now();
            continue;
        }
        if (Steady::now() - since > std::chrono::seconds(n.timeoutS))
            Bad("net-tick: no tick for " + std::to_string(n.timeoutS) + " s at tick " + std::to_string(n.game->Ticks()) +
                ": " + n.game->NoticeText());
        n.session->Service(s.hp.clock.NowMs(), 1);
    }
}

// The dump's part that is the game's: what every player of one network game holds the same.
void NetDump(const ScriptLine& s) {
    FileStep(s, [&] {
        nlohmann::json j = nlohmann::json::parse(s.runner.DumpJson());
        for (const VarInfo& v : ScalarVariables(s.w))
            if (!v.inGame) j.erase(v.name);
        for (const TableInfo& t : Tables(s.w))
            if (!t.inGame) j.erase(t.name);
        for (const char* viewer : {"Cars", "Frames", "TimeMs", "Music", "Effects", "AssemblySlots"}) j.erase(viewer);
        j["PeopleSides"] = s.w.game->PeopleSides;  // who is still a person, who the computer
        WriteText(s.Rest(1), j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    });
}

// A new command is a handler above and a row here; a short line stops with
// "NAME needs ARGS argument(s)" before the handler runs.
constexpr Handler Commands[] = {
    {"ms", "N", 1, Ms},
    {"frames", "N", 1, Frames},
    {"tick", "N", 1, Tick},
    {"mouse", "X Y", 2, Mouse},
    {"pointer", "in|out", 1, Pointer},
    {"click", "", 0, Click},
    {"key", "NAME down|up", 2, KeyCommand},
    {"type", "LINE", 1, TypeCommand},
    {"net-lan", "ADDRESS", 1, NetLan},
    {"active", "0|1", 1, Active},
    {"set", "NAME [I [J [K]]] VALUE", 2, Set},
    {"call", "NAME [ARGS]", 1, Call},
    {"reset", "", 0, Reset},
    {"screenshot", "FILE", 1, Screenshot},
    {"dump", "FILE", 1, Dump},
    {"hash", "FILE", 1, Hash},
    {"cells", "FILE X1 Y1 X2 Y2", 5, Cells},
    {"texts", "FILE", 1, Texts},
    {"save", "SLOT", 1, SaveCommand},
    {"load", "SLOT", 1, LoadCommand},
    {"saves", "FOLDER", 1, SavesCommand},
    {"pictures", "FOLDER", 1, PicturesCommand},
    {"settings", "FILE", 1, SettingsCommand},
    {"autosave", "off|day|week", 1, AutosaveCommand},
    {"loadauto", "N", 1, LoadAutosaveCommand},
    {"close", "", 0, CloseCommand},
    {"replays", "FOLDER", 1, ReplaysCommand},
    {"campaign", "FOLDER", 1, CampaignCommand},
    {"quit", "", 0, Quit},
    {"record", "FILE", 1, Record},
    {"replay", "FILE", 1, ReplayCommand},
    {"pause", "0|1", 1, Pause},
    {"command", "KIND [A [B]]", 1, CommandLine},
    {"net-name", "NAME", 1, NetName},
    {"net-version", "VERSION", 1, NetVersion},
    {"net-timeout", "SECONDS", 1, NetTimeout},
    {"net-delay", "TICKS", 1, NetDelay},
    {"net-host", "PORT", 1, NetHost},
    {"net-join", "ADDR PORT", 2, NetJoin},
    {"net-wait", "N", 1, NetWaitFor},
    {"net-start", "MAP", 1, NetStart},
    {"net-load", "SLOT", 1, NetLoad},
    {"net-tick", "N", 1, NetTick},
    {"net-dump", "FILE", 1, NetDump},
};

}  // namespace

void ScenarioRunner::RunCommand(const std::string& raw, std::ostream& out) {
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string s; in >> s;) words.push_back(s);
    if (words.empty()) return;
    CrashNote("script: " + line);
    // Honoured only where the tests of the crash reports ask for it (see CrashForTest).
    if (words[0] == "crash" && words.size() == 2 && CrashForTest(words[1])) return;
    ScriptLine step{*this, *game_.world, game_, hp_, sched_, quit_, out, line, words};
    for (const Handler& c : Commands)
        if (words[0] == c.name) {
            step.Need(c.args);
            c.run(step);
            return;
        }
    Bad("unknown command " + words[0]);
}

std::string ScriptHelp() {
    auto form = [](const char* name, const char* usage) {
        return *usage ? std::string(name) + " " + usage : std::string(name);
    };
    std::string text = "Script commands (one a line, # starts a comment):\n";
    for (const Handler& c : Commands) text += "  " + form(c.name, c.usage) + "\n";
    // Routines and keys as wrapped lists.
    auto list = [&text](const std::string& head, const std::vector<std::string>& items) {
        std::string row = head;
        for (size_t i = 0; i < items.size(); ++i) {
            std::string item = items[i] + (i + 1 < items.size() ? "," : "");
            if (row.size() + 1 + item.size() > 96) {
                text += row + "\n";
                row = " ";
            }
            row += " " + item;
        }
        text += row + "\n";
    };
    std::vector<std::string> routines, keys;
    for (const Handler& r : Routines) routines.push_back(form(r.name, r.usage));
    for (const KeyAlias& a : KeyAliases) keys.push_back(a.name);
    for (const auto& game : DefaultKeyBindings().keys)
        for (int16_t sc : game)
            if (const KeyboardKey* k = sc != 0 ? FindScancode(sc) : nullptr) keys.push_back(k->name);
    list("Routines for call:", routines);
    list("Keys the game reads:", keys);
    text += "  and every other key by SDL's name: A to Z, 0 to 9, F1 to F24, Space, Backspace, Left Shift,\n"
            "  Right Ctrl, Keypad 5, ... (docs/SCENARIOS.md)\n";
    return text;
}

void ScenarioRunner::EndNetGame() {
    if (!net_.session) return;
    net::Session& s = *net_.session;
    if (s.IsHost() && s.GetPhase() == net::Phase::Playing) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(net_.timeoutS);
        while (s.PeopleConnected() > 1 && std::chrono::steady_clock::now() < until) s.Service(hp_.clock.NowMs(), 5);
    }
    s.Leave();
}

int ScenarioRunner::RunScript(const std::string& script, std::ostream& out, std::ostream& err) {
    // Editors may start a UTF-8 file with a byte-order mark.
    const std::string_view bom = "\xEF\xBB\xBF";
    const std::string text = script.compare(0, bom.size(), bom) == 0 ? script.substr(bom.size()) : script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (!quit_ && !sched_.QuitRequested() && std::getline(in, line)) {
        ++number;
        try {
            RunCommand(line, out);
        } catch (const std::exception& e) {
            err << "line " << number << ": " << e.what() << "\n";
            FinishAutosave(world());
            return 2;
        }
    }
    FinishAutosave(world());
    EndNetGame();
    recorder_.Close(*game_.world->game);
    if (!recorder_.Error().empty()) fileErrors_ = true;
    return fileErrors_ ? 3 : 0;
}

namespace {
// Whether a line of the script takes a screenshot (the only reader of the presented frames).
bool TakesScreenshot(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Cuts the comment and takes the first word as RunCommand does, so a screenshot that is
        // commented out does not count.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string first;
        if (words >> first && first == "screenshot") return true;
    }
    return false;
}
}  // namespace

int RunHeadless(const std::string& dataFolder, const std::string& scriptPath, const std::string& language) {
    std::ifstream f(scriptPath, std::ios::binary);
    if (!f) {
        std::cerr << "tarvoss: cannot read the script " << scriptPath << "\n";
        return 2;
    }
    std::stringstream text;
    // The script is read whole because it is used twice: scanned for screenshots before start-up,
    // then run.
    text << f.rdbuf();
    ScenarioRunner runner(dataFolder);
    std::string err;
    // The locale is passed as empty, so a scripted run does not take its language from the
    // environment it is started in.
    if (!StartLanguage(runner.world(), *runner.game().platform.files, language, "", err)) {
        std::cerr << "tarvoss: " << err << "\n";
        return 2;
    }
    if (!err.empty()) std::cerr << "tarvoss: " << err << "\n";
    // Decided before start-up, so that frames are kept from the very first one when the script
    // will want a picture.
    runner.platform().display.keepFrames = TakesScreenshot(text.str());
    if (!runner.Start()) {
        std::cerr << "tarvoss: start-up stopped at a failed step (see the error above)\n";
        return 1;
    }
    return runner.RunScript(text.str(), std::cout, std::cerr);
}

}  // namespace tv
