// Builds the world tables of a map from its recipe.
#pragma once

#include "recipe.h"
#include "world/world.h"

namespace tvmap {

// Fills the map tables of w (MapLayers, ROBOTS, BaseTable, FactoryTable, MapMaxX/Y), which must be
// zero. The same recipe always gives the same tables. Throws std::runtime_error when the recipe
// asks for something that does not fit (a building on another, more than the tables hold).
void GenerateMap(const Recipe& r, tv::Viewer& w);

// Cell marks of the buildings (docs/MAPS.md): the cells of a base's footprint other than its own
// cell, relative to that cell. The entrance (-1, 0) and the gate cell (-1, +1) stay free.
constexpr int BaseFootprint[6][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 1}, {1, 1}};

// The terrain and object values the pictures provide (docs/ASSETS.md).
bool TerrainInCatalogue(int t);
bool ObjectInCatalogue(int o);
constexpr int ObjApron = 50;     // base apron, item 49
constexpr int ObjPedestal = 49;  // guard tower pedestal, item 48
constexpr int ObjHall(int kind) { return 22 + kind; }  // factory hall of a kind, item 21 + kind
constexpr int ObjStoreyFirst = 39, ObjStoreyLast = 44;  // building storeys, items 38 .. 43
constexpr int MaskWater = 20;    // deep water and lava

}  // namespace tvmap
