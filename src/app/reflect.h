// Names of the world's variables and tables, for the scenario runner's set and dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"

namespace tv {

enum class VarType { I32, U8, U32, Str };

struct VarInfo {
    const char* name;
    VarType type;
    void* ptr;
    bool inGame;  // a field of the game, else of the viewer
};

struct TableInfo {
    const char* name;
    VarType type;
    void* base;
    int dims;
    int lo[3], hi[3];     // valid index range per dimension
    int alloc[3];         // allocated extent per dimension
    bool inGame;          // a table of the game, else of the viewer
    void* At(const int* idx) const;
};

std::vector<VarInfo> ScalarVariables(Viewer& w);
std::vector<TableInfo> Tables(Viewer& w);
// The variables the game keeps beyond the rules' data model (the pause, the game's tallies):
// `set` reaches them, the dump leaves them out so that its form stays that of the data model.
std::vector<VarInfo> OwnVariables(Viewer& w);
// The game's own part of the lists above, in their order: the variables of ScalarVariables and
// OwnVariables that lie in the game, and its tables (all but the assembly stands, which
// Tables shows one side of).
std::vector<VarInfo> GameVariables(Game& g);
std::vector<TableInfo> GameTables(Game& g);

int64_t ReadVar(const VarInfo& v);
void WriteVar(const VarInfo& v, int64_t value);
int64_t ReadCell(VarType t, const void* p);
void WriteCell(VarType t, void* p, int64_t value);

}  // namespace tv
