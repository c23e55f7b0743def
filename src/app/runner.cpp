#include "app/runner.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/reflect.h"
#include "audio/audio.h"
#include "formats/png.h"
#include "render/ttf/ttf_text.h"
#include "sim/sim.h"
#include "ui/ui.h"
#include "world/cells.h"
#include "world/mapfiles.h"

namespace tv {

namespace {

using json = nlohmann::ordered_json;

struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName KeyNames[] = {
    {"Esc", KeyEsc},   {"Tab", KeyTab},     {"1", Key1},       {"2", Key2},       {"3", Key3},
    {"F2", KeyF2},     {"Enter", KeyEnter}, {"X", KeyX},       {"Up", KeyUp},     {"Down", KeyDown},
    {"Left", KeyLeft}, {"Right", KeyRight}, {"K", KeyK},       {"J", KeyJ},       {"H", KeyH},
    {"L", KeyL},
};

[[noreturn]] void Bad(const std::string& why) { throw std::invalid_argument(why); }

long long ToInt(const std::string& s) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(s, &used, 10);
    } catch (const std::exception&) {
        Bad("not a number: " + s);
    }
    if (used != s.size()) Bad("not a number: " + s);
    return v;
}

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

json TableJson(const TableInfo& t, int dim, int* idx) {
    json arr = json::array();
    for (int i = t.lo[dim]; i <= t.hi[dim]; ++i) {
        idx[dim] = i;
        if (dim + 1 >= t.dims || dim == 2) arr.push_back(ReadCell(t.type, t.At(idx)));
        else arr.push_back(TableJson(t, dim + 1, idx));
    }
    return arr;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace

ScenarioRunner::ScenarioRunner(const std::string& dataFolder) : hp_(dataFolder), game_(), sched_(*game_.world) {
    game_.platform = hp_.platform;
    game_.dataFolder = dataFolder;
    std::string err;
    std::string face = TextRenderer::FindFace(dataFolder, false);
    if (!face.empty()) OpenTextFace(game_.assets, face, TextRenderer::FindFace(dataFolder, true), err);
}

bool ScenarioRunner::Start() {
    World& w = *game_.world;
    game_.startupFailed = !RunSequence(w, [&w] { FormCreate(w); });
    return !game_.startupFailed;
}

std::string ScenarioRunner::DumpJson() {
    World& w = *game_.world;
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
            if (w.ROBOTS[s][k][Life] > 0) {
                json f = json::array();
                for (int n = 1; n <= UnitFields; ++n) f.push_back(w.ROBOTS[s][k][n]);
                units.push_back({{"side", s}, {"slot", k}, {"fields", f}});
            }
    j["Units"] = units;
    json shots = json::array();
    for (int r = 1; r <= ShotRows; ++r)
        if (w.ShotTable[r][ShotKind] != 0) {
            json f = json::array();
            for (int n = 1; n <= ShotFields; ++n) f.push_back(w.ShotTable[r][n]);
            shots.push_back({{"row", r}, {"fields", f}});
        }
    j["Shots"] = shots;
    json expl = json::array();
    for (int r = 1; r <= ExplosionRows; ++r)
        if (w.ExplosionTable[r][ExplKind] != 0) {
            json f = json::array();
            for (int n = 1; n <= ExplosionFields; ++n) f.push_back(w.ExplosionTable[r][n]);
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
    j["Ticks"] = w.TickCount;
    j["TimeMs"] = hp_.clock.NowMs();
    j["Music"] = {{"file", hp_.media.FileName()}, {"open", hp_.media.IsOpen()}, {"playing", hp_.media.IsPlaying()}};
    json fx = json::array();
    for (size_t i = effectsDumped_; i < hp_.waves.played.size(); ++i) fx.push_back(hp_.waves.played[i]);
    effectsDumped_ = hp_.waves.played.size();
    j["Effects"] = fx;
    return j.dump(1) + "\n";
}

std::string ScenarioRunner::CellsJson(int x1, int y1, int x2, int y2) {
    World& w = *game_.world;
    json layers = json::array();
    for (int l = 0; l < LayerCount; ++l) {
        json cols = json::array();
        for (int x = x1; x <= x2; ++x) {
            json col = json::array();
            for (int y = y1; y <= y2; ++y) col.push_back(CellAt(w, l, x, y));
            cols.push_back(col);
        }
        layers.push_back(cols);
    }
    json j = {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"layers", layers}};
    return j.dump() + "\n";
}

void ScenarioRunner::RunCommand(const std::string& raw, std::ostream& out) {
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string s; in >> s;) words.push_back(s);
    if (words.empty()) return;
    World& w = *game_.world;
    const std::string& cmd = words[0];
    auto need = [&](size_t n) {
        if (words.size() < n + 1) Bad(cmd + " needs " + std::to_string(n) + " argument(s)");
    };
    auto arg = [&](size_t i) { return ToInt(words.at(i)); };

    if (cmd == "ms") {
        need(1);
        long long n = arg(1);
        if (n < 0) Bad("ms takes a count of 0 or more");
        sched_.AdvanceTo(hp_.clock.NowMs() + uint64_t(n));
    } else if (cmd == "frames") {
        need(1);
        long long n = arg(1);
        if (!hp_.input.active) Bad("frames while the application is inactive");
        uint64_t target = w.FrameCount + uint64_t(n);
        while (w.FrameCount < target && !sched_.QuitRequested()) {
            uint64_t next = sched_.NextDue();
            hp_.clock.SleepUntil(next);
            sched_.RunInstant(next);
        }
    } else if (cmd == "tick") {
        need(1);
        for (long long i = 0; i < arg(1); ++i) {
            SimulationTick(w);
            ++w.TickCount;
        }
    } else if (cmd == "mouse") {
        need(2);
        hp_.input.x = int(std::clamp<long long>(arg(1), 0, ScreenW - 1));
        hp_.input.y = int(std::clamp<long long>(arg(2), 0, ScreenH - 1));
    } else if (cmd == "click") {
        DXDraw1Click(w);
    } else if (cmd == "key") {
        need(2);
        const KeyName* k = nullptr;
        for (const KeyName& kn : KeyNames)
            if (words[1] == kn.name) k = &kn;
        if (!k) Bad("unknown key " + words[1]);
        if (words[2] != "down" && words[2] != "up") Bad("key takes down or up");
        hp_.input.held[k->key] = words[2] == "down";
    } else if (cmd == "active") {
        need(1);
        hp_.input.active = arg(1) != 0;
    } else if (cmd == "set") {
        need(2);
        for (const VarInfo& v : ScalarVariables(w))
            if (words[1] == v.name) {
                if (v.type == VarType::Str) *static_cast<std::string*>(v.ptr) = RestAfter(line, 2);
                else WriteVar(v, arg(2));
                return;
            }
        for (const TableInfo& t : Tables(w))
            if (words[1] == t.name) {
                need(size_t(t.dims) + 1);
                if (words.size() != size_t(t.dims) + 3) Bad(std::string(t.name) + " takes " + std::to_string(t.dims) + " indices and a value");
                int idx[3] = {0, 0, 0};
                for (int d = 0; d < t.dims; ++d) {
                    long long i = arg(size_t(d) + 2);
                    if (i < t.lo[d] || i > t.hi[d]) Bad("index out of range: " + words[size_t(d) + 2]);
                    idx[d] = int(i);
                }
                WriteCell(t.type, t.At(idx), arg(size_t(t.dims) + 2));
                return;
            }
        Bad("unknown variable " + words[1]);
    } else if (cmd == "call") {
        need(1);
        const std::string& fn = words[1];
        auto two = [&](auto f) {
            need(3);
            long long a = arg(2), b = arg(3);
            RunSequence(w, [&] { f(int(a), int(b)); });
        };
        auto slotArgs = [&](auto f) {
            need(3);
            long long s = arg(2), n = arg(3);
            if (s < 1 || s > SideCount || n < 1 || n > SlotCount) Bad("no such unit slot");
            f(int(s), int(n));
        };
        if (fn == "WeeklyIncome") RunSequence(w, [&] { WeeklyIncome(w); });
        else if (fn == "ProduceRobot") {
            need(2);
            long long k = arg(2);
            RunSequence(w, [&] { ProduceRobot(w, int(k)); });
        } else if (fn == "PlaceCars") PlaceCars(w);
        else if (fn == "MoveCars") MoveCars(w);
        else if (fn == "BlockObjectCells") BlockObjectCells(w);
        else if (fn == "LoadMapSet") {
            std::string name = RestAfter(line, 2);
            RunSequence(w, [&] { LoadMapSet(w, *w.platform->files, name); });
        } else if (fn == "LoadMapInfo") {
            std::string name = RestAfter(line, 2);
            RunSequence(w, [&] { LoadMapInfo(w, *w.platform->files, name); });
        } else if (fn == "DemolitionBlast") two([&](int x, int y) { DemolitionBlast(w, x, y); });
        else if (fn == "RobotThink") slotArgs([&](int s, int n) { RobotThink(w, s, n); });
        else if (fn == "LookAndFire") slotArgs([&](int s, int n) { LookAndFire(w, s, n); });
        else if (fn == "FindPath") {
            slotArgs([&](int s, int n) {
                PathResult r = FindPath(w, s, n);
                if (r.outcome == PathOutcome::NoWay) out << "FindPath " << s << " " << n << ": no way\n";
                else if (r.outcome == PathOutcome::NoStep) out << "FindPath " << s << " " << n << ": no step\n";
                else out << "FindPath " << s << " " << n << ": step " << r.dx << " " << r.dy << " heading " << r.heading << "\n";
            });
        } else if (fn == "SimulationTick") {
            SimulationTick(w);
            ++w.TickCount;
        } else if (fn == "NextTrack") RunSequence(w, [&] { NextTrack(w); });
        else if (fn == "StartDefaultWorld") RunSequence(w, [&] { StartDefaultWorld(w); });
        else if (fn == "StartCustomGame") RunSequence(w, [&] { StartCustomGame(w); });
        else Bad("unknown routine " + fn);
    } else if (cmd == "reset") {
        ResetWorld(w);
    } else if (cmd == "screenshot") {
        need(1);
        std::string path = RestAfter(line, 1);
        const uint16_t* px = hp_.display.last.empty() ? game_.canvas.Pixels() : hp_.display.last.data();
        WritePngFrame(path, px);
    } else if (cmd == "dump") {
        need(1);
        WriteText(RestAfter(line, 1), DumpJson());
    } else if (cmd == "cells") {
        need(5);
        long long x1 = arg(2), y1 = arg(3), x2 = arg(4), y2 = arg(5);
        if (x2 < x1 || y2 < y1 || x2 - x1 > 600 || y2 - y1 > 600) Bad("cells: bad rectangle");
        WriteText(words[1], CellsJson(int(x1), int(y1), int(x2), int(y2)));
    } else if (cmd == "quit") {
        quit_ = true;
    } else {
        Bad("unknown command " + cmd);
    }
}

int ScenarioRunner::RunScript(const std::string& text, std::ostream& out, std::ostream& err) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (!quit_ && !sched_.QuitRequested() && std::getline(in, line)) {
        ++number;
        try {
            RunCommand(line, out);
        } catch (const std::invalid_argument& e) {
            err << "line " << number << ": " << e.what() << "\n";
            return 2;
        } catch (const std::exception& e) {
            err << "line " << number << ": " << e.what() << "\n";
            return 2;
        }
    }
    return 0;
}

int RunHeadless(const std::string& dataFolder, const std::string& scriptPath) {
    std::ifstream f(scriptPath, std::ios::binary);
    if (!f) {
        std::cerr << "tarvoss: cannot read the script " << scriptPath << "\n";
        return 2;
    }
    std::stringstream text;
    text << f.rdbuf();
    ScenarioRunner runner(dataFolder);
    if (!runner.Start()) {
        std::cerr << "tarvoss: start-up stopped at a failed step (see the error above)\n";
        return 1;
    }
    return runner.RunScript(text.str(), std::cout, std::cerr);
}

}  // namespace tv
