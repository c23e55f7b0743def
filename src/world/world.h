// The world: every table and variable of the game, indexed from 1 as the rules number them.
// Index 0 of each range is allocated and never used, so ROBOTS[side][slot][Life] reads like the text.
#pragma once

#include <cstdint>
#include <experimental/propagate_const>
#include <memory>
#include <string>
#include <vector>

#include "formats/catalogue.h"
#include "platform/basics.h"

namespace tv {

struct Platform;
struct Assets;
struct Viewer;
class GameLog;
class Recorder;
class NetGame;
class ReplayWatch;
class Canvas;
struct HudTextLog;
class Scheduler;
class LobbyLink;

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
constexpr int GoalCount = 8;
constexpr int GoalFields = 5;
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

// ---- Goals fields, kinds and states (a campaign mission's; world/mission.h reads them) --------------
constexpr int GoalKind = 1, GoalA = 2, GoalB = 3, GoalState = 4, GoalSince = 5;
constexpr int GoalTakeBase = 1;     // a: base; met while side 1 holds it
constexpr int GoalTakeFactory = 2;  // a: factory; met while side 1 holds it
constexpr int GoalHoldBase = 3;     // a: base, b: days; met once side 1 has held it b days on end
constexpr int GoalDestroySide = 4;  // a: side 2 .. 6; met while it holds nothing
constexpr int GoalBuildRobots = 5;  // a: robots side 1 has built
constexpr int GoalKeepRobot = 6;    // a: side 1's robot slot; fails when the robot is gone
constexpr int GoalKeepBase = 7;     // a: base; fails when side 1 no longer holds it
constexpr int GoalOpen = 0, GoalMet = 1, GoalFailed = 2;
// Every part kind and research row allowed (bits 1 .. 20).
constexpr int32_t AllowAll = 0x1FFFFE;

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
constexpr int VictoryScreen = 17, DefeatScreen = 18, AboutScreen = 19, ReplayScreen = 20;
// The network screens: host or join, the two forms, and the lobby before a game.
constexpr int NetMenu = 21, NetHostScreen = 22, NetJoinScreen = 23, LobbyScreen = 24;
constexpr bool IsNetScreen(int state) { return state >= NetMenu && state <= LobbyScreen; }
constexpr int CampaignScreen = 25, BriefingScreen = 26, MissionEndScreen = 27;
constexpr int KeysScreen = 28;
constexpr int QuitQuestion = 29;

// The screens of a game in progress: Esc pauses them, effects sound, the clock line shows.
constexpr bool IsPlayScreen(int state) { return state >= MapView && state <= ResearchScreen; }
// The menus drawn over the demonstration world (the game never enters 8; a script or a save may).
constexpr bool IsMenuScreen(int state) {
    return state == MainMenu || (state >= GameTypeMenu && state <= GameMenu) || state == SaveScreen ||
           state == LoadScreen || state == AboutScreen || state == ReplayScreen || IsNetScreen(state) ||
           state == CampaignScreen || state == BriefingScreen || state == KeysScreen || state == QuitQuestion;
}

// The scrolling speeds of the options: cells a frame at the edges and by the arrow keys, in
// halves (speed 2, one cell a frame, is the game's own).
constexpr int ScrollSpeeds = 4;
constexpr uint8_t DefaultScrollSpeed = 2;
constexpr int ScrollHalfCells[ScrollSpeeds + 1] = {0, 1, 2, 4, 6};

// A game start asked for by a menu click (carried out by the shell once the click's handler returns)
enum class GameStart : uint8_t { None, DefaultWorld, CustomGame, Restart, Mission };

// What the campaign screens asked of the shell: read the progress, read the chosen mission's
// briefing, keep the mission just won.
enum class CampaignRequest : uint8_t { None, Read, Brief, Won };

// What a save slot screen asked of the shell: read the slots again, save into one, load one.
enum class SlotRequest : uint8_t { None, List, Save, Load, LoadAutosave, Autosave };
constexpr int SaveSlotCount = 8;
// The autosaves rotate through files of their own beside the slots; their lines on the load
// screen follow the slots' (SlotLines[SaveSlotCount + n]).
constexpr int AutosaveCount = 3;
enum class AutosaveEvery : uint8_t { Off, Day, Week };

// What the replay screen asked of the shell: read the folder again, or act on the chosen line.
enum class ReplayRequest : uint8_t { None, List, Keep, Delete, Play };
// A line of the replay screen as the shell read it: the file's name, its columns, and the reason
// when it cannot be watched.
struct ReplayLine {
    std::string file, date, map, length, result, reason;
    bool kept = false, playable = false;
};

// The network screens' text fields as the player typed them, the one that takes the typing,
// the game of the local network picked on the join screen (1-based; 0: none), and what the
// player last hosted or joined with (the settings keep it).
enum class NetField : uint8_t { None, Name, HostPort, Address, JoinPort, Chat };
struct NetForms {
    std::string name, hostPort, address, joinPort, chat;
    NetField focus = NetField::None;
    int32_t pickedGame = 0;
    const char* problem = nullptr;  // what is wrong with the form, a N_ text; null: nothing
    struct Used {
        std::string name, address;
        int32_t hostPort = 0, joinPort = 0;
        friend bool operator==(const Used&, const Used&) = default;
    } used;
};

// A replay being watched, as the screens reach it (the shell's ReplayWatch): the viewer's clicks
// steer the watching, never the game.
class ReplayControls {
public:
    virtual ~ReplayControls() = default;
    // Timer 1's instant: plays the replay on by the speed (the shell's timer).
    virtual void Timer1(Viewer& w) = 0;
    // The viewer watches no more (the game stays as the replay left it).
    virtual void Close(Viewer& w) = 0;
    virtual bool Paused() const = 0;
    virtual void SetPaused(bool on) = 0;
    // Timer 1 steps of the replay a timer 1 instant; 0: as many as a few milliseconds allow.
    virtual int Speed() const = 0;
    virtual void SetSpeed(int steps) = 0;
    // Plays on as fast as the machine can, over the next instants, to `steps` timer 1 steps on.
    virtual void SkipAhead(int64_t steps) = 0;
    virtual bool Skipping() const = 0;
    // The replay from its start again; false (the game as it was) when the start cannot be read.
    virtual bool Restart(Viewer& w) = 0;
    // Timer 1 steps played and in the whole replay (five milliseconds of the recorded game each).
    virtual int64_t Position() const = 0;
    virtual int64_t Length() const = 0;
    virtual bool Ended() const = 0;
};

// ---- The game and its viewers -------------------------------------------------------------
// The game is everything that decides what happens: the tables, the clock, production, the one
// random stream. A viewer is what one player looks at and touches: the screen, the view, the
// panels, the pointer, the selection, the overlays, the sounds and the music. Several viewers may
// look at one game; the game never points at a viewer and only tells its onlooker (below) what a
// viewer may care about.

// What the game hands over while it runs. The game calls these at the points where the rules
// reach the player's screen; it never reads anything back but the path copy it is given.
using PathCopy = int32_t[PathGrid][PathGrid];

class Onlooker {
public:
    virtual ~Onlooker() = default;
    // A unit of any side moved on within its step (the unit screen follows its unit then).
    virtual void UnitStepped() {}
    // A sound of the game: heard anywhere, or only within `range` cells of the listener.
    virtual void Effect(int number) { (void)number; }
    virtual void EffectWithin(int number, int x, int y, int range) { (void)number, (void)x, (void)y, (void)range; }
    // A demolition shakes the screen; the tick lets the shake die away.
    virtual void Shake(int amount) { (void)amount; }
    virtual void ShakeDecays() {}
    // Where the grids of a unit's path search are copied for the developer view, or null.
    virtual PathCopy* PathWallsCopy(int side, int slot) { (void)side, (void)slot; return nullptr; }
    virtual PathCopy* PathWaveCopy(int side, int slot) { (void)side, (void)slot; return nullptr; }
};

// The shared game. A new field is saved by one line in GameFields (src/app/saves.cpp), or named
// in LeftOutGameFields there when a loaded game must not take it over; the game hash
// (app/hash.cpp) covers what the save holds.
struct Game {
    // Map: MapLayers[layer 0..6][x 1..500][y 1..500]
    int32_t MapLayers[LayerCount][MapSize + 1][MapSize + 1];

    int32_t ROBOTS[SideCount + 1][SlotCount + 1][UnitFields + 1];
    int32_t ShotTable[ShotRows + 1][ShotFields + 1];
    int32_t ExplosionTable[ExplosionRows + 1][ExplosionFields + 1];

    int32_t BaseTable[BaseCount + 1][BuildingFields + 1];
    int32_t FactoryTable[FactoryCount + 1][BuildingFields + 1];

    int32_t SideStock[SideCount + 1][StockFields + 1];
    int32_t PartPrice[SideCount + 1][PartKinds + 1];
    uint8_t UpgradeFlags[SideCount + 1][UpgradeRows + 1];
    int32_t SideCounts[SideCount + 1][CountFields + 1];
    // The robot each side has on its assembly stand (side 1's is the base screen's).
    uint8_t AssemblySlots[SideCount + 1][AssemblyFields + 1];

    int32_t UpgradeTable[UpgradeRows + 1][UpgradeFields + 1];

    int32_t MapMaxX, MapMaxY;
    // Timer 1's counters: the pictures' animation, and AnimB paces the repairs.
    uint8_t AnimA, AnimB, AnimC, AnimD, AnimE;

    // Clock
    uint8_t Minute, Hour, Weekday;
    int32_t DayCount;
    uint8_t SlowTicks;

    // The game's one random stream: drawn by the game alone. In a game with a single viewer (the
    // game against the computer) that viewer's cosmetic draws take it too, where the rules draw
    // them; with more viewers, or in a replay, each viewer draws them from its own stream
    // (CosmeticBelow).
    uint32_t RandomSeed;
    // 1: one viewer, whose cosmetic draws share RandomSeed; 0: every viewer draws its own.
    uint8_t SharedCosmetics;
    // Bit s: side s is played by a person; the others by the computer.
    uint8_t PeopleSides;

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
    // For a block marked in this epoch, its unit codes of each side (index 0: of all sides), so
    // that a window's blocks without an enemy are not read; kept by SetOccupant in the pass.
    uint16_t TargetBlockUnits[TargetBlocks][TargetBlocks][SideCount + 1];
    // For a block marked in this epoch, per column x, bit k: cell (x, 16 * by + k) holds a unit
    // code. Also kept by SetOccupant.
    uint16_t TargetUnitRows[TargetBlocks * TargetBlock][TargetBlocks];
    // Bit c: column 16 * bx + c of the block holds a unit code (its TargetUnitRows is not 0).
    uint16_t TargetUnitColumns[TargetBlocks][TargetBlocks];
    // Not part of the data model: the unit pass searches its targets by the plain form only
    // (for comparisons of the two).
    bool PlainTargetSearch;

    // The running game as it was when it started (the restart goes back to it); empty when none.
    std::vector<uint8_t> StartSnapshot;
    std::string LoadedMap;               // the map set last read whole (a save names its game by it)

    // Beyond the rules: the pause, and side 1's tallies of the game in progress for its end.
    uint8_t Paused;          // 1: the world, its clock and its production stand still
    uint8_t GameSides;       // bit s: side s held a base, a robot or a tower when the game began; 0: no game
    int32_t StartRobots;     // side 1's robots when the game began
    int32_t RobotsBuilt, BasesTaken, FactoriesTaken;
    int32_t EndDay;          // DayCount when the game was decided
    // The world's pace in a game one person plays: 0 is the timers' own (1x), -1 half of it, 1
    // and 2 twice and three times (SpeedHalves, sim.h). No rule reads it: the shell runs the
    // rules' steps by it.
    int8_t Speed;
    // A half step carried from one instant to the next by each paced clock (PacedClock), at 0.5x.
    uint8_t SpeedCarry[3];

    // The campaign mission played (0: a custom game or the quick start, which have no goals), its
    // goals (rows 1 .. GoalCount, kind 0 for none) and what side 1 may use (bit k: part kind k,
    // research row k).
    int32_t Mission;
    int32_t Goals[GoalCount + 1][GoalFields + 1];
    int32_t MissionParts, MissionResearch;

    // Not part of the data model: ticks run, for the scenario dumps.
    uint64_t TickCount;

    // Not owned; never null (a new game has one that ignores everything).
    Onlooker* onlooker;
};

struct GameDeleter { void operator()(Game* g) const; };
using GamePtr = std::unique_ptr<Game, GameDeleter>;

// One player's look at a game. A new field is saved by one line in ViewerFields
// (src/app/saves.cpp), or named in LeftOutViewerFields there; the game hash never covers it.
struct ViewerState {
    // The side this player plays and sees through (1 in the game against the computer).
    int32_t Side;

    // Developer copy of the path grids of the selected robot
    int32_t DevPathWalls[PathGrid][PathGrid];
    int32_t DevPathWave[PathGrid][PathGrid];

    int32_t CarTable[CarCount + 1][CarFields + 1];
    // Cars that found no road cell within the draw bound: not drawn, not moved
    uint8_t CarPlaced[CarCount + 1];

    // View, pointer and selection
    int32_t ViewX, ViewY;
    int32_t FollowDX, FollowDY;
    int32_t HoverCellDX, HoverCellDY;
    int32_t CursorDX, CursorDY;
    int32_t MouseX, MouseY;
    uint8_t GameState;
    uint8_t HoverItem;
    int32_t SelectedIndex;
    int32_t SelectedUpgrade;
    int32_t PanelTable[PanelRecords + 1][PanelFields + 1];
    int32_t DebugOverlay, DebugUnitDump, DebugMask, DebugPaths;
    int32_t ScreenShake;
    uint8_t FadeLevel;

    // The setup screen's choices, which a game start applies
    int32_t Difficulty, StartUpgrades, StartResources, SkinChoice;
    std::string MapName;
    // Where the in-game menu returns to (the play screen it was opened from) and where the
    // options menu returns to (the main menu or the in-game menu).
    int32_t ResumeScreen, OptionsReturn;

    // The player's preferences
    uint8_t MusicOn, EffectsOn, CarsOn;
    std::string VersionLabel;
    KeyBindings Keys = DefaultKeyBindings();
    uint8_t ScrollSpeed = DefaultScrollSpeed;  // 1 .. ScrollSpeeds (ScrollCellsPerFrame)

    // The viewer's own stream for cosmetic draws where the game's is not shared.
    uint32_t CosmeticSeed;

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
    std::string SlotLines[SaveSlotCount + AutosaveCount + 1][2];
    std::string SlotMessage;
    int32_t SlotsReturn;                 // the menu the load screen goes back to (0: the game menu)
    // A game the player started or loaded and has not left: the autosaves keep it, quitting asks.
    bool GameRunning;
    AutosaveEvery AutosaveMode;              // the player's preference
    int32_t AutosaveDay;                 // the game day last kept (or begun)
    int32_t AutosaveNext;                // the autosave file written next, 1..3; 0: the oldest
    // The quit question: the screen it was asked on, and whether yes closes the program.
    int32_t QuitReturn;
    bool QuitCloses;
    // The side colours: 0 as drawn, 1 kept apart for red-green colour blindness.
    uint8_t SideColours;
    std::string SaveFolder;              // where the slots are; empty: the player's data folder
    uint32_t KeysHeldBefore; // bit k: key k was held at the previous poll (a pause ends on a new press)
    uint8_t ScrollPhase;     // the slow scrolling steps every other frame
    int32_t JumpBase, JumpRobot;  // the base and the robot slot the view jumped to last
    bool KeysShown;          // the plate of the keys in force (F1)
    bool ScreenshotWanted;   // the frame being drawn is written as a picture once presented
    // A short line over every screen (where a screenshot went) until the frame counter reaches
    // NoticeUntil.
    std::string Notice;
    uint64_t NoticeUntil;
    std::string PictureFolder;  // where screenshots go; empty: the player's pictures folder
    // The keys screen: the place waiting for a key (1 + 2 * key + place; 0: none) and what the
    // last binding did.
    int32_t KeysChosen;
    std::string KeysMessage;

    // Not part of the data model: run counters for the scenario dumps.
    uint64_t FrameCount;
    bool CloseRequested;  // the form is closing (".Закончить" in the main menu)

    // Not part of the data model: what the routines reach the outside through (not owned).
    Platform* platform;
    Assets* assets;
    Canvas* canvas;
    // The texts of the chosen language (world/texts.h); empty for Russian.
    Catalogue Language;
    Scheduler* scheduler;  // its timers' due times are saved with the game; null when none runs
    // How this viewer's sounds reach its device (set by the audio layer's user); null: silent.
    void (*effectPlayer)(Viewer& v, int number);
    // Where this viewer's commands and the shell's steps pass through to be recorded (the same
    // recorder, seen from the interface and from the shell); null: straight to the game.
    GameLog* gameLog;
    Recorder* recorder;
    // A replay being watched: its events step the game, the viewer's frames and clicks never do.
    ReplayControls* watch;
    // A network game: its lockstep runs the game's steps, its notice goes over the screens (not
    // owned; null: the game alone).
    NetGame* net;
    // The shell's watcher a replay screen's play opens (not owned; null: none), the screen's
    // request, its lines as last read, the chosen one (1-based; 0: none) and where the folder is (empty:
    // the player's data folder).
    ReplayWatch* watcher;
    ReplayRequest PendingReplay;
    std::vector<ReplayLine> ReplayLines;
    int32_t ReplayChosen;
    int32_t ReplayScroll;  // the lines above the replay screen's first row
    std::string ReplayFolder;
    // The campaign: the missions won (bit n: mission n) as last read or kept, the mission chosen
    // (its briefing, its start, its end screen), the shell's request, what went wrong with the
    // progress file, where it is (empty: the player's data folder), and the briefing as the shell
    // read it from the mission's map: its goals (the game's layout), the cells they name, the
    // parts allowed, the map's picture (BriefingPictureW x H pixels) or why it cannot be played.
    uint32_t CampaignWon;
    int32_t CampaignChosen;
    CampaignRequest PendingCampaign;
    std::string CampaignMessage;
    std::string CampaignFolder;
    int32_t BriefingGoals[GoalCount + 1][GoalFields + 1];
    int32_t BriefingAt[GoalCount + 1][2];
    int32_t BriefingParts;
    std::vector<uint16_t> BriefingPicture;
    int32_t BriefingPictureW, BriefingPictureH;
    std::string BriefingError;
    // The network screens: their fields, and the shell's link to the network (not owned; null:
    // no network, the screens say so).
    NetForms NetForm;
    LobbyLink* lobby;
};

// The viewer's state and its links to the game it looks at.
struct Viewer : ViewerState {
    // The game looked at; const through a const viewer, so what only draws only reads.
    std::experimental::propagate_const<Game*> game;
    // The game this viewer made for itself (NewWorld), or null when it looks at another's.
    GamePtr ownGame;
    // What this viewer gives its game to hand over through, once it watches it (Watch).
    std::unique_ptr<Onlooker> lookout;
};

// The onlooker a viewer gives its game: the unit screen follows its unit, sounds reach the
// viewer's device, the screen shakes, the developer view gets its path copy.
class ViewerOnlooker final : public Onlooker {
public:
    explicit ViewerOnlooker(Viewer& v) : v_(v) {}
    void UnitStepped() override;
    void Effect(int number) override;
    void EffectWithin(int number, int x, int y, int range) override;
    void Shake(int amount) override;
    void ShakeDecays() override;
    PathCopy* PathWallsCopy(int side, int slot) override;
    PathCopy* PathWaveCopy(int side, int slot) override;

private:
    Viewer& v_;
};

// The game's tables and variables back to zero, as before start-up (the onlooker is kept).
void ResetGame(Game& g);
// The viewer's back to zero (its game, its links, its folders and the network forms are kept), and its game's.
void ResetWorld(Viewer& w);

// The next visibility upkeep rebuilds the whole layer instead of the squares seen since the last.
inline void InvalidateVisibility(Game& g) { g.SeenValid = 0; }

// Uniform integer 0 .. n - 1 from the game's stream; 0 when n <= 0.
int32_t RandomBelow(Game& g, int32_t n);
// The same for a draw that only one viewer sees (the clock line's flicker, the music, the cars):
// from the game's stream where the viewer is its only one, else from the viewer's own.
int32_t CosmeticBelow(Viewer& v, int32_t n);

// A side the computer plays: one of the six that no person plays.
inline bool IsComputerSide(const Game& g, int side) {
    return side >= 1 && side <= SideCount && !(g.PeopleSides & (1u << side));
}

// The side can buy one part of the kind: its credits cover the price and one is in stock.
inline bool PartAffordable(const Game& g, int side, int kind) {
    return g.SideStock[side][Credits] >= g.PartPrice[side][kind] && g.SideStock[side][StockOf(kind)] > 0;
}

// A campaign mission may keep part kinds or research rows (bit k of `bits`) from side 1; a custom
// game and the other sides have all.
inline bool MissionAllows(const Game& g, int side, int32_t bits, int k) {
    return g.Mission == 0 || side != 1 || (k >= 0 && k < 31 && (bits & (int32_t(1) << k)) != 0);
}

// A zeroed game on the heap (it is tens of megabytes), with an onlooker that ignores everything.
GamePtr NewGame();
// A zeroed viewer of `game` (not owned), on the heap.
struct ViewerDeleter { void operator()(Viewer* v) const; };
using WorldPtr = std::unique_ptr<Viewer, ViewerDeleter>;
WorldPtr NewViewer(Game& game);
// A viewer with a zeroed game of its own that it watches: the game against the computer.
WorldPtr NewWorld();
// On the unit screen the view moves a cell toward the selected unit: the move step hands this
// over for every unit (of any side) that moves on within its step.
void FollowSelectedUnit(Viewer& w);
// Copies the game and the viewer's state of `from` into `to`; `to` keeps its own game, onlooker
// and the game's link to it.
void CopyWorld(Viewer& to, const Viewer& from);
// Makes `v` its game's onlooker (NewWorld does this for its own game).
void Watch(Viewer& v);

}  // namespace tv
