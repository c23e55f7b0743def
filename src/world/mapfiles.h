// The map file set: raw little-endian images of MapLayers, ROBOTS, BaseTable and FactoryTable,
// and a small INI with the playable size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "world/world.h"

namespace tv {

constexpr size_t TerrainFileBytes = size_t(4) * LayerCount * MapSize * MapSize;           // 7,000,000
constexpr size_t UnitFileBytes = size_t(4) * SideCount * SlotCount * UnitFields;          // 372,000
constexpr size_t BaseFileBytes = size_t(4) * BaseCount * BuildingFields;                  // 800
constexpr size_t FactoryFileBytes = size_t(4) * FactoryCount * BuildingFields;            // 4,000

// Reads terrain, unit, base and factory file from `f` in that order; the first failure throws
// GameError and leaves the later tables as they were.
void LoadMapSet(Game& w, Files& f, const std::string& name);
// Reads name + ".inf" into MapMaxX / MapMaxY; a missing file, section or key changes nothing.
void LoadMapInfo(Game& w, Files& f, const std::string& name);
// Each cell with an object and an open mask becomes blocked (Mask 11).
void BlockObjectCells(Game& w);

// Storage images, shared by the loader and the map tools' writer.
void DecodeLayers(Game& w, const std::vector<uint8_t>& bytes);
void DecodeRobots(Game& w, const std::vector<uint8_t>& bytes);
void DecodeBases(Game& w, const std::vector<uint8_t>& bytes);
void DecodeFactories(Game& w, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> EncodeLayers(const Game& w);
std::vector<uint8_t> EncodeRobots(const Game& w);
std::vector<uint8_t> EncodeBases(const Game& w);
std::vector<uint8_t> EncodeFactories(const Game& w);
// Parses INI text; returns false when a key is missing (the value is then left alone).
void ApplyMapInfo(Game& w, const std::string& iniText);
// Writes the four data files and, when withInfo, the .inf beside them (used by the tools).
void WriteMapSet(const Game& w, const std::string& path, bool withInfo);

}  // namespace tv
