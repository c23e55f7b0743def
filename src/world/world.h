// The world: every table and variable of the game, indexed from 1 as the rules number them.
// Index 0 of each range is allocated and never used, so ROBOTS[side][slot][Life] reads like the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/catalogue.h"
#include "platform/basics.h"

namespace tv {

struct Platform;
struct Assets;
class Canvas;
struct HudTextLog;
class Scheduler;

// ---- Sizes -------------------------------------------------------------------------------------
constexpr int MapSize = 500;           // layers are always 500 x 500 in storage
constexpr int LayerCount = 7;
constexpr int SideCount = 6;
constexpr int SlotCount = 500;         // per side: 1..400 robots, 401..500 guard towers
constexpr int RobotSlots = 400;
constexpr int UnitFields = 31;
constexpr int BaseCount = 20;
constexpr int FactoryCount = 100;
constexpr int BuildingFields = 10;
constexpr int ShotRows = 500;
constexpr int ShotFields = 12;
constexpr int ExplosionRows = 500;
constexpr int ExplosionFields = 5;
constexpr int CarCount = 500;
constexpr int CarFields = 10;
constexpr int UpgradeRows = 20;
constexpr int UpgradeFields = 10;
constexpr int StockFields = 13;
constexpr int PartKinds = 12;
constexpr int CountFields = 20;
constexpr int PanelRecords = 8;
constexpr int PanelFields = 5;
constexpr int AssemblyFields = 6;
constexpr int PathGrid = 101;
constexpr int Headings = 8;

// ---- MapLayers layer numbers -------------------------------------------------------------------
constexpr int Terrain = 0;
constexpr int Occupant = 1;
constexpr int Mask = 2;
constexpr int Object = 3;
constexpr int ShotLayer = 4;
constexpr int ExplosionLayer = 5;
constexpr int Visibility = 6;

// Occupant codes
constexpr int Reserved = 999999;
constexpr int BaseCode = 1000000;     // + base number
constexpr int FactoryCode = 2000000;  // + factory number

// ---- UnitRecord fields -------------------------------------------------------------------------
constexpr int Life = 1, X = 2, Y = 3, R = 4, XX = 5, YY = 6, Skin = 7, Foot = 8;
constexpr int Gun1 = 9, Gun2 = 10, Gun3 = 11, Equip1 = 12, Equip2 = 13, Equip3 = 14;
constexpr int TurretR = 15, Fire1 = 16, Fire2 = 17, Fire3 = 18, Unit19 = 19, Order = 20;
constexpr int Unit21 = 21, TargetX = 22, TargetY = 23, Speed = 24, Wait = 25;
constexpr int Cool1 = 26, Cool2 = 27, Cool3 = 28, MaxLife = 29, HomeX = 30, HomeY = 31;

// Order codes
constexpr int OrderHold = 0, OrderPatrol = 1, OrderScout = 2, OrderDestroy = 3;
constexpr int OrderCaptureFactories = 4, OrderCaptureBases = 5, OrderBombFactory = 6;
constexpr int OrderBombBase = 7, OrderNoAI = 10;

// ---- ShotTable fields --------------------------------------------------------------------------
constexpr int ShotKind = 1, ShotX = 2, ShotY = 3, ShotHeading = 4, ShotStepX = 5, ShotStepY = 6;
constexpr int ShotTicks = 7, ShotSide = 8, ShotOffX = 9, ShotOffY = 10, ShotMount = 11;
constexpr int ShotDamage = 12;

// ---- ExplosionTable fields ---------------------------------------------------------------------
constexpr int ExplKind = 1, ExplX = 2, ExplY = 3, ExplFrame = 4, ExplSpare = 5;

// ---- BaseTable / FactoryTable fields -----------------------------------------------------------
constexpr int BldOwner = 1, BldX = 2, BldY = 3;
constexpr int BaseGate = 4, BaseEntrance = 5, BaseCapture = 6;
constexpr int FactProduct = 4, FactCapture = 5;

// ---- CarTable fields ---------------------------------------------------------------------------
constexpr int CarKind = 1, CarX = 2, CarY = 3, CarHeading = 4, CarOffX = 5, CarOffY = 6;

// ---- UpgradeTable fields -----------------------------------------------------------------------
constexpr int UpgAvail = 1, UpgCredits = 2, UpgElectronics = 3, UpgBiochips = 4, UpgSpare = 5;
constexpr int UpgText = 6;

// Research rows: UpgradeTable rows and UpgradeFlags bytes, named by what owning the row does.
constexpr int ResearchSight1 = 1;            // sight +1
constexpr int ResearchTerrainMemory = 2;     // explored cells stay remembered
constexpr int ResearchSight4 = 3;            // sight +4
constexpr int ResearchSight2 = 4;            // sight +2
constexpr int ResearchAntigravSpeed = 5;     // faster antigrav robots
constexpr int ResearchHyperdrive = 6;        // faster antigrav robots again
constexpr int ResearchAntigravGun2 = 7;      // an antigrav carries a second weapon
constexpr int ResearchAntigravGun3 = 8;      // ... and with row 7 a third
constexpr int ResearchSatellite = 9;         // no effect; opens rows 10 to 12
constexpr int ResearchSatelliteMap = 10;     // the whole map is seen
constexpr int ResearchSatelliteAim = 11;     // robots' fire range +2
constexpr int ResearchBallistics = 12;       // robots' fire range +2
constexpr int ResearchBiochipRepair = 13;    // a robot with a biochip regains life
constexpr int ResearchTowerRepair = 14;      // guard towers regain life
constexpr int ResearchSniper = 15;           // robots' fire range +1
constexpr int ResearchTowerRange = 16;       // guard towers' fire range +3
constexpr int ResearchGunCooling = 17;       // the machine gun reloads faster
constexpr int ResearchWarhead = 18;          // rockets hit harder and reload slower
constexpr int ResearchFactoryOutput = 19;    // factories make more parts a week
constexpr int ResearchBaseCredits = 20;      // bases pay more credits a week

// ---- SideStock: 1 credits, 1 + kind for parts ----------------------------------------------------
constexpr int Credits = 1;
constexpr int StockOf(int kind) { return kind + 1; }

// Part kinds
constexpr int PartMetalLegs = 1, PartAndroidLegs = 2, PartTracks = 3, PartAntigrav = 4;
constexpr int PartMachineGun = 5, PartCannon = 6, PartLaser = 7, PartNuke = 8, PartRockets = 9;
constexpr int PartABomb = 10, PartElectronics = 11, PartBiochip = 12;

// SideCounts entries
constexpr int CountRobots = 1, CountBases = 2, CountTowers = 15;
constexpr int CountFactories(int kind) { return kind + 2; }

// AssemblySlots
constexpr int AsmChassis = 1, AsmGun1 = 2, AsmGun2 = 3, AsmGun3 = 4, AsmElectronics = 5;
constexpr int AsmBiochip = 6;

// PanelTable records and fields
constexpr int BasePanel = 1, OrdersPanel = 2, ResearchPanel = 3, HudBarPanel = 5;
constexpr int UnitInfoPanel = 6, RadarPanel = 7, StatisticsPanel = 8;
constexpr int PanelOpen = 1, PanelPos = 2;

// GameState codes
constexpr int MapView = 1, BaseScreen = 2, UnitScreen = 3, ResearchScreen = 4, MainMenu = 5;
constexpr int IntroScreen = 6, GameTypeMenu = 7, MapList = 9, NewGameSetup = 10;
constexpr int OptionsMenu = 11, GameMenu = 12, RadarScreen = 13, StatisticsScreen = 14;
constexpr int SaveScreen = 15, LoadScreen = 16;
constexpr int VictoryScreen = 17, DefeatScreen = 18, AboutScreen = 19;

// The screens of a game in progress: Esc pauses them, effects sound, the clock line shows.
constexpr bool IsPlayScreen(int state) { return state >= MapView && state <= ResearchScreen; }
// The menus drawn over the demonstration world (8 is never entered).
constexpr bool IsMenuScreen(int state) {
    return state == MainMenu || (state >= GameTypeMenu && state <= GameMenu) || state == SaveScreen ||
           state == LoadScreen || state == AboutScreen;
}

// A game start asked for by a menu click (carried out by the shell once the click's handler returns)
enum class GameStart : uint8_t { None, DefaultWorld, CustomGame, Restart };

// What a save slot screen asked of the shell: read the slots again, save into one, load one.
enum class SlotRequest : uint8_t { None, List, Save, Load };
constexpr int SaveSlotCount = 8;

// ---- The world ---------------------------------------------------------------------------------
// A new field is saved with the game by one line in WorldFields (src/app/saves.cpp), or named in
// LeftOutFields there when a loaded game must not take it over.
struct World {
    // Map: MapLayers[layer 0..6][x 1..500][y 1..500]
    int32_t MapLayers[LayerCount][MapSize + 1][MapSize + 1];

    int32_t ROBOTS[SideCount + 1][SlotCount + 1][UnitFields + 1];
    int32_t ShotTable[ShotRows + 1][ShotFields + 1];
    int32_t ExplosionTable[ExplosionRows + 1][ExplosionFields + 1];

    // Developer copy of the path grids of side 1's selected robot
    int32_t DevPathWalls[PathGrid][PathGrid];
    int32_t DevPathWave[PathGrid][PathGrid];

    int32_t BaseTable[BaseCount + 1][BuildingFields + 1];
    int32_t FactoryTable[FactoryCount + 1][BuildingFields + 1];

    int32_t SideStock[SideCount + 1][StockFields + 1];
    int32_t PartPrice[SideCount + 1][PartKinds + 1];
    uint8_t UpgradeFlags[SideCount + 1][UpgradeRows + 1];
    int32_t SideCounts[SideCount + 1][CountFields + 1];
    uint8_t AssemblySlots[AssemblyFields + 1];

    int32_t UpgradeTable[UpgradeRows + 1][UpgradeFields + 1];
    int32_t CarTable[CarCount + 1][CarFields + 1];

    // View, pointer and selection
    int32_t ViewX, ViewY;
    int32_t FollowDX, FollowDY;
    int32_t HoverCellDX, HoverCellDY;
    int32_t CursorDX, CursorDY;
    int32_t MouseX, MouseY;
    int32_t MapMaxX, MapMaxY;
    uint8_t GameState;
    uint8_t HoverItem;
    int32_t SelectedIndex;
    int32_t SelectedUpgrade;
    int32_t PanelTable[PanelRecords + 1][PanelFields + 1];
    int32_t DebugOverlay, DebugUnitDump, DebugMask, DebugPaths;
    uint8_t AnimA, AnimB, AnimC, AnimD, AnimE;
    int32_t ScreenShake;
    uint8_t FadeLevel;

    // Clock
    uint8_t Minute, Hour, Weekday;
    int32_t DayCount;
    uint8_t SlowTicks;

    // Settings
    uint8_t MusicOn, EffectsOn, CarsOn;
    int32_t Difficulty, StartUpgrades, StartResources, SkinChoice;
    std::string MapName;
    std::string VersionLabel;

    // The one random source
    uint32_t RandomSeed;

    // Cars that found no road cell within the draw bound: not drawn, not moved
    uint8_t CarPlaced[CarCount + 1];

    // Simulation core: the grids of the latest path search (kept so a search can be checked)
    int32_t PathWalls[PathGrid][PathGrid];
    int32_t PathWave[PathGrid][PathGrid];
    // While the tick's unit pass runs no shot row is freed, so rows below this one are known to
    // be in use (0: no such knowledge, search from row 1)
    int32_t ShotRowsUsedBelow;
    // The squares marked seen since the last visibility upkeep, so that the upkeep visits only
    // them. Holds while SeenValid is 1: every cell of the Visibility layer that holds 1 lies in
    // one of the squares, or, with SeenSatellite 1, the whole layer holds 1. Whatever else writes
    // the layer (a map load, a `set`, a saved game) calls InvalidateVisibility.
    struct SeenSquare {
        int16_t x0, y0, x1, y1;
    };
    static constexpr int SeenSquareLimit = 2048;
    int32_t SeenValid, SeenSatellite, SeenCount;
    SeenSquare SeenSquares[SeenSquareLimit];
    // The target search's record of the Occupant layer in blocks of TargetBlock x TargetBlock
    // cells, kept during the tick's unit pass only (TargetPassLive 1). A block marked
    // 2 * TargetEpoch was found, in this pass, to hold no unit code but on the cell its unit
    // records (X, Y); one marked 2 * TargetEpoch + 1 holds such a stray code. The writes of the
    // unit pass (a step, a kill, a demolition) never make a stray, so a clean mark stays true to
    // the end of the pass; every pass starts a new epoch, so nothing written between passes is
    // trusted. See sim/targeting.cpp.
    static constexpr int TargetBlock = 16;
    static constexpr int TargetBlocks = (MapSize + TargetBlock) / TargetBlock;
    uint32_t TargetEpoch;
    int32_t TargetPassLive;
    uint32_t TargetBlockMark[TargetBlocks][TargetBlocks];
    // Not part of the data model: the unit pass searches its targets by the plain form only
    // (for comparisons of the two).
    bool PlainTargetSearch;

    // User interface: not part of the data model.
    std::string UiText;                  // scratch line of the text pass; keeps its capacity
    std::vector<std::string> MapFiles;   // the "*.map" entries of the working folder, read once
    bool MapFilesRead;
    HudTextLog* HudLog;                  // when set, every text of the text pass is also recorded
    GameStart PendingStart;              // set by a menu click, taken by the shell in the same sequence
    // The save slot screens: a click's request (taken by the shell like PendingStart), the two
    // lines each slot shows as last read, and the outcome of the last save or load.
    SlotRequest PendingSlot;
    int32_t PendingSlotNumber;
    std::string SlotLines[SaveSlotCount + 1][2];
    std::string SlotMessage;
    // The running game as it was when it started (the restart goes back to it); empty when none.
    std::vector<uint8_t> StartSnapshot;
    std::string SaveFolder;              // where the slots are; empty: the player's data folder
    std::string LoadedMap;               // the map set last read whole (a save names its game by it)

    // Beyond the rules: the pause, and side 1's tallies of the game in progress for its end.
    uint8_t Paused;          // 1: the world, its clock and its production stand still
    uint32_t KeysHeldBefore; // bit k: key k was held at the previous poll (a pause ends on a new press)
    uint8_t GameSides;       // bit s: side s held a base, a robot or a tower when the game began; 0: no game
    int32_t StartRobots;     // side 1's robots when the game began
    int32_t RobotsBuilt, BasesTaken, FactoriesTaken;
    int32_t EndDay;          // DayCount when the game was decided

    // Not part of the data model: run counters for the scenario dumps.
    uint64_t FrameCount;
    uint64_t TickCount;
    bool CloseRequested;  // the form is closing (".Закончить" in the main menu)

    // Not part of the data model: what the routines reach the outside through (not owned).
    Platform* platform;
    Assets* assets;
    Canvas* canvas;
    // The texts of the chosen language (world/texts.h); empty for Russian.
    Catalogue Language;
    Scheduler* scheduler;  // its timers' due times are saved with the game; null when none runs
};

// Every table and variable back to zero, as before start-up (the outside links and the save
// folder are kept).
void ResetWorld(World& w);

// The next visibility upkeep rebuilds the whole layer instead of the squares seen since the last.
inline void InvalidateVisibility(World& w) { w.SeenValid = 0; }

// Uniform integer 0 .. n - 1 from the shared generator; 0 when n <= 0.
int32_t RandomBelow(World& w, int32_t n);

// Side 1 can buy one part of the kind: its credits cover the price and one is in stock.
inline bool PartAffordable(const World& w, int kind) {
    return w.SideStock[1][Credits] >= w.PartPrice[1][kind] && w.SideStock[1][StockOf(kind)] > 0;
}

// Allocates a zeroed world on the heap (it is tens of megabytes).
struct WorldDeleter { void operator()(World* w) const; };
using WorldPtr = std::unique_ptr<World, WorldDeleter>;
WorldPtr NewWorld();

}  // namespace tv
