#include "check.h"

#include <set>
#include <string>

#include "generate.h"

namespace tvmap {

using namespace tv;

namespace {

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

bool Walkable(const Viewer& w, int x, int y) {
    if (x < 2 || y < 2 || x > w.game->MapMaxX - 1 || y > w.game->MapMaxY - 1) return false;
    if (w.game->MapLayers[Mask][x][y] > 10) return false;
    int32_t o = w.game->MapLayers[Occupant][x][y];
    if (o == 0) return true;
    // Robots move on; towers and buildings stay.
    return o >= 1 && o <= SideCount * SlotCount && (o - 1) % SlotCount + 1 <= RobotSlots;
}

}  // namespace

std::vector<uint8_t> Reachable(const Viewer& w, int x0, int y0) {
    std::vector<uint8_t> seen(size_t(MapSize + 1) * (MapSize + 1), 0);
    if (!Walkable(w, x0, y0)) return seen;
    auto at = [](int x, int y) { return size_t(x) * (MapSize + 1) + size_t(y); };
    std::vector<std::pair<int, int>> q{{x0, y0}};
    seen[at(x0, y0)] = 1;
    static constexpr int D[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (size_t h = 0; h < q.size(); ++h)
        for (const auto& d : D) {
            int x = q[h].first + d[0], y = q[h].second + d[1];
            if (!Walkable(w, x, y) || seen[at(x, y)]) continue;
            seen[at(x, y)] = 1;
            q.push_back({x, y});
        }
    return seen;
}

std::vector<std::string> CheckMap(const Viewer& w, const CheckOptions& opt) {
    std::vector<std::string> bad;
    auto problem = [&](const std::string& s) {
        if (bad.size() < 200) bad.push_back(s);
    };
    const int MX = w.game->MapMaxX, MY = w.game->MapMaxY;
    if (MX < 24 || MX > MapSize || MY < 24 || MY > MapSize) {
        problem("playable size " + std::to_string(MX) + " x " + std::to_string(MY) + " is outside 24 .. 500");
        return bad;
    }
    auto inPlay = [&](int x, int y) { return x >= 1 && y >= 1 && x <= MX && y <= MY; };
    auto L = [&](int layer, int x, int y) { return w.game->MapLayers[layer][x][y]; };
    auto baseLive = [&](int k) { return w.game->BaseTable[k][BldOwner] != 0; };
    auto factLive = [&](int k) { return w.game->FactoryTable[k][BldOwner] != 0; };

    // Cells.
    int roads = 0;
    std::set<int> unitSeen;
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) {
            int t = L(Terrain, x, y), m = L(Mask, x, y), o = L(Object, x, y), occ = L(Occupant, x, y);
            if (!TerrainInCatalogue(t)) problem("terrain " + std::to_string(t) + " at " + At(x, y) + " is not a tile");
            if (!ObjectInCatalogue(o)) problem("object " + std::to_string(o) + " at " + At(x, y) + " is not a picture");
            if (!(m == 0 || (m >= 11 && m <= 16) || m == MaskWater)) problem("mask " + std::to_string(m) + " at " + At(x, y));
            if ((t == 22 || t == 23) != (m == MaskWater)) problem("water or lava and mask 20 disagree at " + At(x, y));
            if (m >= 12 && m <= 16 && (o < ObjStoreyFirst || o > ObjStoreyLast)) problem("storeys without a building at " + At(x, y));
            if (L(ShotLayer, x, y) || L(ExplosionLayer, x, y) || L(Visibility, x, y)) problem("shot, explosion or visibility set at " + At(x, y));
            if (!inPlay(x, y)) {
                if (occ != 0 || o != 0) problem("something stands outside the playable area at " + At(x, y));
                continue;
            }
            if (t >= 24 && t <= 27) {
                if (m != 0 || o != 0) problem("road at " + At(x, y) + " is blocked");
                if (x >= 2 && y >= 2 && x <= MX - 3 && y <= MY - 3) ++roads;
            }
            if (occ == 0) continue;
            if (occ >= 1 && occ <= SideCount * SlotCount) {
                int s = (occ - 1) / SlotCount + 1, n = occ - (s - 1) * SlotCount;
                const int32_t* u = w.game->ROBOTS[s][n];
                if (u[Life] <= 0 || u[X] != x || u[Y] != y) problem("occupant " + std::to_string(occ) + " at " + At(x, y) + " names no unit standing there");
                if (!unitSeen.insert(occ).second) problem("unit " + std::to_string(occ) + " stands on two cells");
            } else if (occ == Reserved) {
                bool owned = false;
                for (int k = 1; k <= BaseCount && !owned; ++k) {
                    if (!baseLive(k)) continue;
                    for (const auto& d : BaseFootprint)
                        owned |= int64_t(w.game->BaseTable[k][BldX]) + d[0] == x && int64_t(w.game->BaseTable[k][BldY]) + d[1] == y;
                }
                if (!owned) problem("reserved cell at " + At(x, y) + " belongs to no base");
                if (m < 11) problem("base cell at " + At(x, y) + " is not blocked");
            } else if (occ > BaseCode && occ <= BaseCode + BaseCount) {
                int k = occ - BaseCode;
                if (!baseLive(k) || w.game->BaseTable[k][BldX] != x || w.game->BaseTable[k][BldY] != y) problem("base code " + std::to_string(k) + " at " + At(x, y) + " is not that base's cell");
            } else if (occ > FactoryCode && occ <= FactoryCode + FactoryCount) {
                int k = occ - FactoryCode;
                if (!factLive(k) || w.game->FactoryTable[k][BldX] != x || w.game->FactoryTable[k][BldY] != y) problem("factory code " + std::to_string(k) + " at " + At(x, y) + " is not that factory's cell");
            } else {
                problem("occupant " + std::to_string(occ) + " at " + At(x, y) + " is no code");
            }
        }
    if (roads == 0) problem("no road cell for the cars");

    // Units.
    std::vector<std::pair<int, int>> mustReach;
    for (int s = 1; s <= SideCount; ++s)
        for (int n = 1; n <= SlotCount; ++n) {
            const int32_t* u = w.game->ROBOTS[s][n];
            std::string who = "unit " + std::to_string(s) + "/" + std::to_string(n);
            if (u[Life] <= 0) {
                for (int f = 1; f <= UnitFields; ++f)
                    if (u[f] != 0) {
                        problem(who + " is empty but holds values");
                        break;
                    }
                continue;
            }
            int code = (s - 1) * SlotCount + n;
            if (!unitSeen.count(code)) problem(who + " is missing from its cell");
            int x = u[X], y = u[Y];
            if (x < 2 || y < 2 || x > MX - 1 || y > MY - 1) {
                problem(who + " stands off the open map at " + At(x, y));
                continue;
            }
            if (u[MaxLife] <= 0 || u[Life] > u[MaxLife]) problem(who + " has Life above MaxLife");
            if (u[R] < 1 || u[R] > 8 || u[TurretR] < 1 || u[TurretR] > 8) problem(who + " has a heading outside 1 .. 8");
            for (int f : {XX, YY, Skin, Fire1, Fire2, Fire3, Wait, Cool1, Cool2, Cool3, Equip3, Unit19, Unit21})
                if (u[f] != 0) problem(who + " field " + std::to_string(f) + " is not 0 at rest");
            if (u[Equip1] < 0 || u[Equip1] > 1 || u[Equip2] < 0 || u[Equip2] > 1 || (u[Equip2] && !u[Equip1])) problem(who + " has impossible equipment");
            if (u[TargetX] < 1 || u[TargetX] > MX || u[TargetY] < 1 || u[TargetY] > MY || u[HomeX] < 1 || u[HomeX] > MX || u[HomeY] < 1 || u[HomeY] > MY)
                problem(who + " has a target or home off the map");
            bool bomb = false;
            for (int g : {u[Gun1], u[Gun2], u[Gun3]}) {
                if (g < 0 || g > 6) problem(who + " has weapon " + std::to_string(g));
                bomb |= g == 6;
            }
            if (n <= RobotSlots) {
                if (u[Foot] < 1 || u[Foot] > 4) problem(who + " has chassis " + std::to_string(u[Foot]));
                if (u[Gun1] == 0) problem(who + " has no weapon in mount 1");
                int o = u[Order];
                if (!((o >= 0 && o <= 7) || o == OrderNoAI)) problem(who + " has order " + std::to_string(o));
                if ((o == OrderBombFactory || o == OrderBombBase) && !bomb) problem(who + " has a demolition order without an A-bomb");
                static constexpr int Fixed[5] = {0, 10, 5, 20, 0};
                int sp = u[Speed];
                bool okSpeed = u[Foot] == 4 ? (sp == 10 || sp == 25 || sp == 35 || sp == 50) : (u[Foot] >= 1 && u[Foot] <= 3 && sp == Fixed[u[Foot]]);
                if (!okSpeed) problem(who + " has speed " + std::to_string(sp) + " for its chassis");
                if (L(Mask, x, y) != 0 || L(Object, x, y) != 0) problem(who + " stands on a blocked cell " + At(x, y));
                mustReach.push_back({x, y});
            } else {
                if (u[Foot] != 0 || u[Speed] != 0) problem(who + " is a tower with a chassis");
                if (bomb || (u[Gun1] == 0 && u[Gun2] == 0 && u[Gun3] == 0)) problem(who + " is a tower without a gun it can fire");
                if (u[Order] != OrderHold) problem(who + " is a tower with an order");
                int t = L(Terrain, x, y);
                if (t == 22 || t == 23) problem(who + " stands in water or lava");
            }
        }

    // Buildings.
    auto freeCell = [&](int x, int y) { return inPlay(x, y) && L(Occupant, x, y) == 0 && L(Mask, x, y) <= 10; };
    for (int k = 1; k <= BaseCount; ++k) {
        const int32_t* b = w.game->BaseTable[k];
        std::string who = "base " + std::to_string(k);
        if (b[BldOwner] == 0) {
            for (int f = 1; f <= BuildingFields; ++f)
                if (b[f] != 0) problem(who + " has no owner but holds values");
            continue;
        }
        int x = b[BldX], y = b[BldY];
        if (b[BldOwner] < 0) problem(who + " has owner " + std::to_string(b[BldOwner]));
        if (x < 3 || y < 3 || x > MX - 2 || y > MY - 2) {
            problem(who + " stands at the edge " + At(x, y));
            continue;
        }
        for (int f = BaseGate; f <= BuildingFields; ++f)
            if (b[f] != 0) problem(who + " field " + std::to_string(f) + " is not 0");
        if (L(Occupant, x, y) != BaseCode + k) problem(who + " does not hold its code on its cell");
        if (L(Mask, x, y) < 11) problem(who + " cell is not blocked");
        for (const auto& d : BaseFootprint)
            if (L(Occupant, x + d[0], y + d[1]) != Reserved) problem(who + " footprint is open at " + At(x + d[0], y + d[1]));
        if (!freeCell(x - 1, y)) problem(who + " entrance " + At(x - 1, y) + " is not free");
        if (!freeCell(x - 1, y + 1)) problem(who + " gate cell " + At(x - 1, y + 1) + " is not free");
        mustReach.push_back({x - 1, y});
        mustReach.push_back({x - 1, y + 1});
    }
    bool kinds[PartKinds + 1] = {};
    for (int k = 1; k <= FactoryCount; ++k) {
        const int32_t* f = w.game->FactoryTable[k];
        std::string who = "factory " + std::to_string(k);
        if (f[BldOwner] == 0) {
            for (int n = 1; n <= BuildingFields; ++n)
                if (f[n] != 0) problem(who + " has no owner but holds values");
            continue;
        }
        int x = f[BldX], y = f[BldY], kind = f[FactProduct];
        if (f[BldOwner] < 0) problem(who + " has owner " + std::to_string(f[BldOwner]));
        if (kind < 1 || kind > PartKinds) problem(who + " makes kind " + std::to_string(kind));
        else kinds[kind] = true;
        if (x < 2 || y < 2 || x > MX - 1 || y > MY - 2) {
            problem(who + " stands at the edge " + At(x, y));
            continue;
        }
        for (int n = FactCapture; n <= BuildingFields; ++n)
            if (f[n] != 0) problem(who + " field " + std::to_string(n) + " is not 0");
        if (L(Occupant, x, y) != FactoryCode + k) problem(who + " does not hold its code on its cell");
        if (L(Mask, x, y) < 11) problem(who + " cell is not blocked");
        if (kind >= 1 && kind <= PartKinds && L(Object, x, y) != ObjHall(kind)) problem(who + " has no hall of its kind");
        if (!freeCell(x, y + 1)) problem(who + " capture cell " + At(x, y + 1) + " is not free");
        mustReach.push_back({x, y + 1});
    }
    if (opt.requireAllKinds)
        for (int k = 1; k <= PartKinds; ++k)
            if (!kinds[k]) problem("no factory makes kind " + std::to_string(k));

    // Every way in and every robot in one walkable area.
    if (!mustReach.empty()) {
        std::vector<uint8_t> seen = Reachable(w, mustReach[0].first, mustReach[0].second);
        for (auto [x, y] : mustReach)
            if (!seen[size_t(x) * (MapSize + 1) + size_t(y)]) problem(At(x, y) + " cannot be reached from " + At(mustReach[0].first, mustReach[0].second));
        // A walkable cell that only a diagonal step joins to that area is a trap: a robot steps in
        // and the orthogonal wave of the path search never reaches it again.
        for (int x = 2; x <= MX - 1; ++x)
            for (int y = 2; y <= MY - 1; ++y) {
                if (!Walkable(w, x, y) || seen[size_t(x) * (MapSize + 1) + size_t(y)]) continue;
                bool trap = false;
                for (int dx : {-1, 1})
                    for (int dy : {-1, 1}) trap |= seen[size_t(x + dx) * (MapSize + 1) + size_t(y + dy)] != 0;
                if (trap) problem("pocket at " + At(x, y) + " that robots can enter diagonally but not leave");
            }
    }
    return bad;
}

}  // namespace tvmap
