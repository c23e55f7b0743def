/*
 * Turns the JSON text of a map recipe into a Recipe, or throws std::runtime_error with a reason.
 * LoadRecipe checks and reads a file and hands its text to ParseRecipe, which refuses unknown
 * keys, starts from the defaults of the structs and overwrites the fields whose keys are given.
 * Helpers convert single values and nested objects; numbers bound for an int field pass through
 * Int, so their range is checked before they are narrowed. Limits on the recipe as a whole come
 * last, once defaults and given values are merged.
 */
#include "recipe.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace tvmap {

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("recipe: " + what); }

// Coordinates, radii and lengths beyond this are no map's; bounding them keeps the generator's
// sums far inside an int.
constexpr int MaxCoord = 10000;

// A whole number that fits in [lo, hi]; anything else is refused, never cut to fit.
int Int(const json& v, const std::string& what, int lo, int hi) {
    // The JSON library keeps non-negative whole numbers as unsigned and negative ones as signed,
    // so each is compared in its own 64-bit type before any narrowing: 4294967376 would become 80
    // as an int, but here it fails against hi. The cast of hi needs hi to be 0 or more, as all
    // callers pass it. A fraction such as 80.5 matches neither branch and is refused.
    bool fits = v.is_number_unsigned()
                    ? v.get<uint64_t>() <= uint64_t(hi) && (lo <= 0 || v.get<uint64_t>() >= uint64_t(lo))
                    : v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    if (!fits) Fail(what + " must be a whole number " + std::to_string(lo) + " .. " + std::to_string(hi));
    return int(v.get<int64_t>());
}

// Reads any pair of whole numbers, not just cells: sizes, low/high ranges and equip pairs come
// through here too. Callers with tighter limits test them on the returned Point.
Point ReadPoint(const json& j, const char* what) {
    if (!j.is_array() || j.size() != 2) Fail(std::string(what) + " must be [x, y]");
    return {Int(j[0], what, -MaxCoord, MaxCoord), Int(j[1], what, -MaxCoord, MaxCoord)};
}

// Without the key, lo and hi keep the defaults the caller's struct gave them. Equal ends are
// allowed, so [3, 3] fixes the value at 3.
void ReadRange(const json& j, const char* key, int& lo, int& hi) {
    if (!j.contains(key)) return;
    Point p = ReadPoint(j[key], key);
    lo = p.x;
    hi = p.y;
    if (lo > hi || lo < 0) Fail(std::string(key) + " must be [low, high]");
}

// Serves the double, bool and string fields; for int and uint64_t the plain overloads below win
// the overload choice and check the number first. A value of the wrong type makes get throw a
// json::exception, which ParseRecipe turns into a recipe error.
template <class T>
void Get(const json& j, const char* key, T& out) {
    if (j.contains(key)) out = j[key].get<T>();
}

// Callers that give no range get the wide coordinate range here and test the field's real limits
// later.
void Get(const json& j, const char* key, int& out, int lo = -MaxCoord, int hi = MaxCoord) {
    if (j.contains(key)) out = Int(j[key], key, lo, hi);
}

// Takes the full 64-bit range, which Int cannot carry. A negative number is stored as signed and
// so fails the unsigned test instead of wrapping round to a huge value.
void Get(const json& j, const char* key, uint64_t& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_number_unsigned()) Fail(std::string(key) + " must be a whole number 0 or more");
    out = j[key].get<uint64_t>();
}

std::vector<int> Ints(const json& j, const char* what, int lo, int hi) {
    if (!j.is_array()) Fail(std::string(what) + " must be a list");
    std::vector<int> out;
    for (const json& v : j) out.push_back(Int(v, what, lo, hi));
    return out;
}

// The limits on count, radius and density are tested at the end of ParseRecipe, in one loop over
// lakes, lava and forests.
Patches ReadPatches(const json& j) {
    Patches p;
    Get(j, "count", p.count);
    ReadRange(j, "radius", p.rmin, p.rmax);
    Get(j, "density", p.density);
    return p;
}

FactoryGroup ReadFactories(const json& j) {
    FactoryGroup g;
    if (j.contains("kind")) g.kinds.push_back(Int(j["kind"], "factory kind", 1, 12));
    // Assigns rather than appends, so when both keys are given the list replaces the single kind.
    if (j.contains("kinds")) g.kinds = Ints(j["kinds"], "factory kind", 1, 12);
    if (j.contains("at")) g.at.push_back(ReadPoint(j["at"], "factory at"));
    if (j.contains("near")) {
        g.hasNear = true;
        g.near = ReadPoint(j["near"], "factory near");
    }
    ReadRange(j, "ring", g.rmin, g.rmax);
    for (int k : g.kinds)
        if (k < 1 || k > 12) Fail("factory kind " + std::to_string(k) + " is not 1 .. 12");
    // "at" adds one cell at most, so a group with a fixed cell must have exactly one kind:
    // "kinds": [1, 5] with an "at" gives sizes 2 and 1 and is refused. This keeps at[i] paired
    // with kinds[i].
    if (!g.at.empty() && g.at.size() != g.kinds.size()) Fail("a factory with \"at\" names one kind");
    return g;
}

UnitEntry ReadUnit(const json& j) {
    UnitEntry u;
    Get(j, "side", u.side);
    u.at = ReadPoint(j.at("at"), "unit at");
    Get(j, "foot", u.foot);
    if (j.contains("guns")) {
        auto g = Ints(j["guns"], "gun", 0, 6);
        // Must come before the copy, since u.guns holds three elements. A shorter list leaves the
        // remaining guns at 0.
        if (g.size() > 3) Fail("a unit has at most three guns");
        for (size_t i = 0; i < g.size(); ++i) u.guns[i] = g[i];
    }
    if (j.contains("equip")) {
        Point e = ReadPoint(j["equip"], "equip");
        u.equip1 = e.x;
        u.equip2 = e.y;
        if (e.x < -1 || e.x > 1 || e.y < -1 || e.y > 1) Fail("equip must be [-1 .. 1, -1 .. 1]");
    }
    Get(j, "order", u.order, -1, 10);
    Get(j, "heading", u.heading, 0, 8);
    // The default side is 0, so a unit without "side" is refused here as well.
    if (u.side < 1 || u.side > 6) Fail("unit side must be 1 .. 6");
    if (u.foot < 0 || u.foot > 4) Fail("foot must be 0 .. 4");
    for (int g : u.guns)
        if (g < 0 || g > 6) Fail("gun must be 0 .. 6");
    return u;
}

// Runs inside the try block of ParseRecipe, so a missing "goals" or "days" key, which at() reports
// as a json::exception, still ends as a recipe error.
MissionRecipe ReadMission(const json& j) {
    static const char* Known[] = {"goals", "parts", "research", "resources", "upgrades", "strength", "credits", "comment"};
    if (!j.is_object()) Fail("mission must be an object");
    for (const auto& item : j.items()) {
        bool known = false;
        for (const char* k : Known) known |= item.key() == k;
        if (!known) Fail("unknown mission key \"" + item.key() + "\"");
    }
    MissionRecipe m;
    m.present = true;
    // The goal's key names its kind; a cell for what is taken, held or kept, a number otherwise.
    static const struct {
        const char* key;
        int kind;
        bool cell;
    } Kinds[] = {{"take_base", 1, true},     {"take_factory", 2, true}, {"hold_base", 3, true},
                 {"destroy_side", 4, false}, {"build_robots", 5, false}, {"keep_robot", 6, true},
                 {"keep_base", 7, true}};
    for (const json& g : j.at("goals")) {
        GoalEntry e;
        // Goes through all the kinds instead of stopping at the first hit, so that a goal with two
        // of these keys is noticed: the second one finds e.kind already set.
        for (const auto& k : Kinds) {
            if (!g.contains(k.key)) continue;
            if (e.kind != 0) Fail("a goal names one kind");
            e.kind = k.kind;
            if (k.cell) e.at = ReadPoint(g[k.key], k.key);
            else e.value = Int(g[k.key], k.key, k.kind == 4 ? 2 : 1, k.kind == 4 ? 6 : 400);
        }
        if (e.kind == 0) Fail("a goal without a kind");
        if (e.kind == 3) e.value = Int(g.at("days"), "days", 1, 10000);
        for (const auto& item : g.items())
            if (item.key() != "days" && item.key() != "comment") {
                bool known = false;
                for (const auto& k : Kinds) known |= item.key() == k.key;
                if (!known) Fail("unknown goal key \"" + item.key() + "\"");
            }
        m.goals.push_back(e);
    }
    if (m.goals.empty() || m.goals.size() > 8) Fail("a mission has 1 .. 8 goals");
    if (j.contains("parts")) {
        // The flag tells a list that was given from one that was left out, which an empty vector
        // alone could not do.
        m.hasParts = true;
        m.parts = Ints(j["parts"], "part", 1, 12);
    }
    if (j.contains("research")) {
        m.hasResearch = true;
        m.research = Ints(j["research"], "research row", 1, 20);
    }
    Get(j, "resources", m.resources, 1, 4);
    Get(j, "upgrades", m.upgrades, 1, 5);
    Get(j, "strength", m.strength, 1, 4);
    // The lower bound 0 means a recipe cannot write the default of -1, so that value remains the
    // sign that no credits were given.
    Get(j, "credits", m.credits, 0, 1000000);
    return m;
}

}  // namespace

Recipe ParseRecipe(const std::string& text) {
    json j;
    try {
        j = json::parse(text, nullptr, true, true);
    } catch (const json::exception& e) {
        Fail(e.what());
    }
    if (!j.is_object()) Fail("a recipe is a JSON object");
    static const char* Known[] = {"name", "comment", "size", "seed", "info", "research", "require_all_kinds", "ground",
                                  "border", "coast", "land", "islands", "lakes", "lava", "forests", "rivers", "ridges",
                                  "props", "towns", "extra_roads", "sides", "neutral", "robots", "towers",
                                  "mission"};
    for (const auto& item : j.items()) {
        bool known = false;
        for (const char* k : Known) known |= item.key() == k;
        if (!known) Fail("unknown key \"" + item.key() + "\"");  // a misspelt key would silently do nothing
    }
    Recipe r;
    // Catches what the JSON library throws for a missing required key or a wrong type. The errors
    // raised by Fail are not json::exceptions and pass through with their own text.
    try {
        r.name = j.at("name").get<std::string>();
        if (j.contains("size")) {
            Point s = ReadPoint(j["size"], "size");
            r.width = s.x;
            r.height = s.y;
        }
        Get(j, "seed", r.seed);
        Get(j, "info", r.info);
        Get(j, "research", r.research);
        Get(j, "require_all_kinds", r.requireAllKinds);
        if (j.contains("ground")) {
            const json& g = j["ground"];
            Get(g, "scale", r.groundScale);
            Get(g, "moisture_scale", r.moistureScale);
            Get(g, "sand", r.sandShare);
            Get(g, "lowland", r.lowlandShare);
            Get(g, "stone", r.stoneShare);
            Get(g, "earth", r.earthShare);
        }
        Get(j, "border", r.border);
        Get(j, "coast", r.coast);
        if (j.contains("land"))
            for (const json& a : j["land"])
                r.land.push_back({ReadPoint(a.at("from"), "land from"), ReadPoint(a.at("to"), "land to")});
        if (j.contains("islands"))
            for (const json& a : j["islands"]) r.islands.push_back({ReadPoint(a.at("at"), "island at"), Int(a.at("radius"), "island radius", 0, MaxCoord)});
        if (j.contains("lakes")) r.lakes = ReadPatches(j["lakes"]);
        if (j.contains("lava")) r.lava = ReadPatches(j["lava"]);
        if (j.contains("forests")) r.forests = ReadPatches(j["forests"]);
        if (j.contains("rivers"))
            for (const json& a : j["rivers"]) {
                River v;
                v.from = ReadPoint(a.at("from"), "river from");
                v.to = ReadPoint(a.at("to"), "river to");
                Get(a, "width", v.width);
                Get(a, "ford_every", v.fordEvery);
                if (v.width < 1 || v.width > 8 || v.fordEvery < 4) Fail("river width 1 .. 8, ford_every 4 or more");
                r.rivers.push_back(v);
            }
        if (j.contains("ridges")) {
            const json& a = j["ridges"];
            Get(a, "count", r.ridges.count);
            ReadRange(a, "length", r.ridges.lmin, r.ridges.lmax);
            Get(a, "width", r.ridges.width);
            Get(a, "pass_every", r.ridges.passEvery);
            // Tested only when "ridges" is given; the default of 9 meets the limit anyway.
            if (r.ridges.passEvery < 3) Fail("ridges pass_every must be 3 or more");
        }
        Get(j, "props", r.props, 0, 100000);
        if (j.contains("towns"))
            for (const json& a : j["towns"]) {
                Town t;
                t.at = ReadPoint(a.at("at"), "town at");
                Point s = ReadPoint(a.at("size"), "town size");
                t.w = s.x;
                t.h = s.y;
                if (t.w < 1 || t.w > 500 || t.h < 1 || t.h > 500) Fail("town size must be 1 .. 500 each way");
                ReadRange(a, "storeys", t.minStoreys, t.maxStoreys);
                // ReadRange has made sure that low is not above high, so testing the low end
                // against 1 and the high end against 6 bounds both.
                if (t.minStoreys < 1 || t.maxStoreys > 6) Fail("town storeys 1 .. 6");
                r.towns.push_back(t);
            }
        Get(j, "extra_roads", r.extraRoads);
        if (j.contains("sides"))
            for (const json& a : j["sides"]) {
                SideEntry s;
                s.side = Int(a.at("side"), "side", 1, 6);
                if (s.side < 1 || s.side > 6) Fail("side must be 1 .. 6");
                for (const json& b : a.at("bases")) s.bases.push_back(ReadPoint(b, "base"));
                Get(a, "towers_per_base", s.towersPerBase, 0, 10);
                Get(a, "robots", s.robots, 0, 400);
                if (a.contains("factories"))
                    for (const json& f : a["factories"]) s.factories.push_back(ReadFactories(f));
                r.sides.push_back(s);
            }
        if (j.contains("neutral")) {
            const json& a = j["neutral"];
            Get(a, "owner", r.neutral.owner);
            // Owners 1 to 6 are the numbers of sides, so a neutral building with one of them would
            // belong to a player. Without an "owner" key the default 7 passes.
            if (r.neutral.owner <= 6) Fail("a neutral owner is above 6");
            if (a.contains("bases"))
                for (const json& b : a["bases"]) r.neutral.bases.push_back(ReadPoint(b, "base"));
            if (a.contains("factories"))
                for (const json& f : a["factories"]) r.neutral.factories.push_back(ReadFactories(f));
        }
        if (j.contains("robots"))
            for (const json& a : j["robots"]) r.robots.push_back(ReadUnit(a));
        if (j.contains("towers"))
            for (const json& a : j["towers"]) r.towers.push_back(ReadUnit(a));
        if (j.contains("mission")) r.mission = ReadMission(j["mission"]);
    } catch (const json::exception& e) {
        Fail(e.what());
    }
    // The game takes a backslash for a folder too: such a name would lead out of the data folder.
    if (r.name.empty() || r.name == "." || r.name == ".." || r.name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        Fail("name must be a plain file name");
    // Bounds that keep a build short; a map holds far less than these anyway.
    for (const Patches* p : {&r.lakes, &r.lava, &r.forests})
        if (p->count < 0 || p->count > 5000 || p->rmax > 60 || p->density < 0 || p->density > 1) Fail("patches: count 0 .. 5000, radius up to 60, density 0 .. 1");
    // The lower length needs no test of its own, because ReadRange keeps it between 0 and the
    // upper one.
    if (r.ridges.count < 0 || r.ridges.count > 2000 || r.ridges.lmax > 500 || r.ridges.width < 1 || r.ridges.width > 6) Fail("ridges: count 0 .. 2000, length up to 500, width 1 .. 6");
    if (r.props < 0 || r.props > 100000) Fail("props: 0 .. 100000");
    if (r.extraRoads < 0 || r.extraRoads > 200) Fail("extra_roads: 0 .. 200");
    if (r.rivers.size() > 50 || r.towns.size() > 50 || r.islands.size() > 200 || r.land.size() > 200) Fail("too many rivers, towns, islands or land areas");
    if (r.border < 0 || r.border > 100 || r.coast < 0 || r.coast > 50 || r.groundScale < 1 || r.moistureScale < 1) Fail("border, coast or ground scale out of range");
    if (r.width < 24 || r.width > 500 || r.height < 24 || r.height > 500) Fail("size must be 24 .. 500 each way");
    // The sum includes defaults for shares not given. The defaults add up to 0.9 and leave 0.1 for
    // snow; setting "sand" to 0.25 alone gives 0.25 + 0.58 + 0.2 = 1.03 and is refused.
    if (r.sandShare < 0 || r.lowlandShare < 0 || r.stoneShare < 0 || r.sandShare + r.lowlandShare + r.stoneShare > 1.0)
        Fail("ground shares must be positive and add up to 1 at most");
    return r;
}

Recipe LoadRecipe(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a missing path as false instead of throwing, so folders,
    // devices and absent files share this message.
    if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error(path + " is not a regular file");
    // When the size cannot be read, file_size returns the largest uintmax_t, which is above the
    // limit too, so that case is also refused here.
    if (std::filesystem::file_size(path, ec) > (16u << 20)) throw std::runtime_error(path + " is larger than 16 MB");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    // An empty file leaves ss empty, and ParseRecipe then reports it as text that is not JSON.
    ss << in.rdbuf();
    return ParseRecipe(ss.str());
}

}  // namespace tvmap
