// A map recipe: everything tarvoss-map needs to build one map set, read from JSON (docs/MAPS.md).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tvmap {

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    Point from, to;  // inclusive corners
};

struct Circle {
    Point at;
    int radius = 0;
};

// A number of round patches (lakes, lava pools, forests) with radii drawn from [rmin, rmax].
struct Patches {
    int count = 0;
    int rmin = 3, rmax = 6;
    double density = 1.0;  // forests: share of the patch that gets trees
};

struct River {
    Point from, to;
    int width = 2;
    int fordEvery = 16;  // cells of river between two fords
};

struct Ridges {
    int count = 0;
    int lmin = 15, lmax = 35;
    int width = 2;
    int passEvery = 9;  // cells of ridge between two passes
};

struct Town {
    Point at;  // top-left corner
    int w = 12, h = 12;
    int minStoreys = 2, maxStoreys = 4;
};

// Factories of the listed kinds, either at the given cells (at[i] for kinds[i]) or placed at a
// distance of rmin .. rmax cells around `near`.
struct FactoryGroup {
    std::vector<int> kinds;
    std::vector<Point> at;
    bool hasNear = false;
    Point near;
    int rmin = 6, rmax = 14;
};

struct UnitEntry {
    int side = 0;
    Point at;
    int foot = 0;                // 0: chosen from the seed
    std::array<int, 3> guns{};   // all 0: chosen from the seed
    int equip1 = -1, equip2 = -1;  // -1: chosen from the seed
    int order = -1;              // -1: the rule of the side (side 1 holds, computer sides as production)
    int heading = 0;             // towers: rest heading, 0 = from the seed
};

struct SideEntry {
    int side = 0;
    std::vector<Point> bases;
    int towersPerBase = 3;
    int robots = 4;  // placed beside the first base
    std::vector<FactoryGroup> factories;
};

struct NeutralEntry {
    int owner = 7;
    std::vector<Point> bases;
    std::vector<FactoryGroup> factories;
};

// A goal of a mission as the recipe names it: what it asks and the cell of the base, factory or
// robot it names (the build turns the cell into that thing's number in the .inf).
struct GoalEntry {
    int kind = 0;  // tv::GoalTakeBase ..
    Point at;      // bases, factories, the robot to keep
    int value = 0; // the side to destroy, the robots to build, the days to hold
};

struct MissionRecipe {
    bool present = false;
    std::vector<GoalEntry> goals;
    std::vector<int> parts, research;  // empty with hasParts / hasResearch false: all allowed
    bool hasParts = false, hasResearch = false;
    int resources = 1, upgrades = 1, strength = 1, credits = -1;
};

struct Recipe {
    std::string name;
    int width = 500, height = 500;  // MapMaxX, MapMaxY
    uint64_t seed = 1;
    bool info = true;       // write the .inf (custom maps)
    bool research = false;  // the map is played with every research owned (antigrav speed)
    bool requireAllKinds = true;

    // Ground: shares of the playable land by height, lowest first; the lowland splits into grass
    // and earth by a second noise.
    double groundScale = 40, moistureScale = 70;
    double sandShare = 0.12, lowlandShare = 0.58, stoneShare = 0.2;  // snow takes the rest
    double earthShare = 0.35;

    // Water: a sea ring of `border` cells (with `coast` cells of noise) round the map; when `land`
    // or `islands` is given, only those areas are land.
    int border = 3;
    int coast = 3;
    std::vector<Rect> land;
    std::vector<Circle> islands;
    Patches lakes, lava, forests;
    std::vector<River> rivers;
    Ridges ridges;
    int props = 0;
    std::vector<Town> towns;
    int extraRoads = 2;

    std::vector<SideEntry> sides;
    NeutralEntry neutral;
    std::vector<UnitEntry> robots;  // explicit robots
    std::vector<UnitEntry> towers;  // explicit guard towers
    MissionRecipe mission;          // a campaign mission's goals and rules, written into the .inf
};

// Throws std::runtime_error with the reason when the text is not a valid recipe.
Recipe ParseRecipe(const std::string& jsonText);
Recipe LoadRecipe(const std::string& path);

}  // namespace tvmap
