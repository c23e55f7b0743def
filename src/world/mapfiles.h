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
void LoadMapSet(World& w, Files& f, const std::string& name);
// Reads name + ".inf" into MapMaxX / MapMaxY; a missing file, section or key changes nothing.
void LoadMapInfo(World& w, Files& f, const std::string& name);
// Each cell with an object and an open mask becomes blocked (Mask 11).
void BlockObjectCells(World& w);

// Storage images, shared by the loader and the map tools' writer.
void DecodeLayers(World& w, const std::vector<uint8_t>& bytes);
void DecodeRobots(World& w, const std::vector<uint8_t>& bytes);
void DecodeBases(World& w, const std::vector<uint8_t>& bytes);
void DecodeFactories(World& w, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> EncodeLayers(const World& w);
std::vector<uint8_t> EncodeRobots(const World& w);
std::vector<uint8_t> EncodeBases(const World& w);
std::vector<uint8_t> EncodeFactories(const World& w);
// Parses INI text; returns false when a key is missing (the value is then left alone).
void ApplyMapInfo(World& w, const std::string& iniText);
// Writes the four data files and, when withInfo, the .inf beside them (used by the tools).
void WriteMapSet(const World& w, const std::string& path, bool withInfo);

}  // namespace tv
