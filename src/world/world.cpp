/*
 * Creates, resets and copies games and their viewers, draws their random numbers, and carries a
 * game's events to the viewer watching it. A viewer points at its game, and the game points back
 * only through its onlooker: Watch installs a ViewerOnlooker, and an unwatched new game gets the
 * shared NoOnlooker, so calls need no null check. Resets and copies overwrite whole objects, so
 * they set these links aside first and restore them afterwards.
 */
#include "world/world.h"

#include <algorithm>
#include <new>
#include <utility>

#include "world/cells.h"

namespace tv {

namespace {
Onlooker NoOnlooker;
}  // namespace

void ResetGame(Game& g) {
    // Who plays the game and who watches it stay: they are not the tables' to decide.
    Onlooker* o = g.onlooker;
    const uint8_t shared = g.SharedCosmetics, people = g.PeopleSides;
    g.~Game();
    // Built in place, so pointers to g stay valid and no temporary Game of many megabytes lands on
    // the stack.
    new (&g) Game{};
    g.onlooker = o ? o : &NoOnlooker;
    g.SharedCosmetics = shared;
    g.PeopleSides = people;
}

void ResetWorld(Viewer& w) {
    ResetGame(*w.game);
    Game* game = get_underlying(w.game);
    // Moved out before the viewer is destroyed, or its destructor would delete the game that
    // `game` still points to.
    GamePtr own = std::move(w.ownGame);
    std::unique_ptr<Onlooker> lookout = std::move(w.lookout);
    Platform* p = w.platform;
    Assets* a = w.assets;
    Canvas* c = w.canvas;
    Catalogue language = std::move(w.Language);
    Scheduler* sched = w.scheduler;
    auto effects = w.effectPlayer;
    GameLog* log = w.gameLog;
    Recorder* recorder = w.recorder;
    ReplayControls* watch = w.watch;
    ReplayWatch* watcher = w.watcher;
    LobbyLink* lobby = w.lobby;
    NetForms net = std::move(w.NetForm);
    std::string saves = std::move(w.SaveFolder);
    std::string replays = std::move(w.ReplayFolder);
    std::string campaign = std::move(w.CampaignFolder);
    std::string pictures = std::move(w.PictureFolder);
    w.~Viewer();
    new (&w) Viewer{};
    w.game = game;
    w.ownGame = std::move(own);
    w.lookout = std::move(lookout);
    w.platform = p;
    w.assets = a;
    w.canvas = c;
    w.Language = std::move(language);
    w.scheduler = sched;
    w.effectPlayer = effects;
    w.gameLog = log;
    w.recorder = recorder;
    w.watch = watch;
    w.lobby = lobby;
    w.NetForm = std::move(net);
    w.watcher = watcher;
    w.SaveFolder = std::move(saves);
    w.ReplayFolder = std::move(replays);
    w.CampaignFolder = std::move(campaign);
    w.PictureFolder = std::move(pictures);
    w.Side = 1;
}

namespace {
uint32_t Advance(uint32_t& seed) { return seed = seed * 134775813u + 1u; }
int32_t Below(uint32_t& seed, int32_t n) {
    // The seed moves on even when n <= 0, so such a draw still shifts the later ones.
    Advance(seed);
    if (n <= 0) return 0;
    // The high half of the 64-bit product scales the seed to 0 .. n - 1. From seed 0 with n = 100,
    // the first draw (seed 1) gives 0 and the second (seed 134775814) gives 3.
    return static_cast<int32_t>((static_cast<uint64_t>(seed) * static_cast<uint64_t>(n)) >> 32);
}
}  // namespace

int32_t RandomBelow(Game& g, int32_t n) { return Below(g.RandomSeed, n); }

int32_t CosmeticBelow(Viewer& v, int32_t n) {
    // A replay's stream is the replay's: its watcher draws from its own.
    const bool shared = v.game->SharedCosmetics && !v.watch;
    // When shared, an added or dropped cosmetic draw changes the numbers RandomBelow gives the
    // rules afterwards.
    return shared ? Below(v.game->RandomSeed, n) : Below(v.CosmeticSeed, n);
}

void GameDeleter::operator()(Game* g) const { delete g; }
void ViewerDeleter::operator()(Viewer* v) const { delete v; }

GamePtr NewGame() {
    GamePtr g(new Game{});
    g->onlooker = &NoOnlooker;
    g->SharedCosmetics = 1;
    g->PeopleSides = 1 << 1;
    return g;
}

WorldPtr NewViewer(Game& game) {
    WorldPtr v(new Viewer{});
    v->game = &game;
    v->Side = 1;
    return v;
}

WorldPtr NewWorld() {
    GamePtr g = NewGame();
    WorldPtr v = NewViewer(*g);
    v->ownGame = std::move(g);
    Watch(*v);
    return v;
}

void CopyWorld(Viewer& to, const Viewer& from) {
    // Assigns only the ViewerState part: `to` keeps its game, ownGame and lookout, but takes over
    // the platform, canvas and other pointers of `from`.
    static_cast<ViewerState&>(to) = from;
    Onlooker* o = to.game->onlooker;
    *to.game = *from.game;
    to.game->onlooker = o;
}

void Watch(Viewer& v) {
    if (!v.lookout) v.lookout = std::make_unique<ViewerOnlooker>(v);
    v.game->onlooker = v.lookout.get();
}

// ---- The viewer's onlooker ------------------------------------------------------------------

void FollowSelectedUnit(Viewer& w) {
    if (w.GameState != UnitScreen || w.SelectedIndex < 1 || w.SelectedIndex > SlotCount) return;
    const int32_t* sel = w.game->ROBOTS[w.Side][w.SelectedIndex];
    // The unit is steered toward cell (ViewX + 6, ViewY + 6), one cell per axis a call: with ViewX
    // 10 and the unit at X 20, 20 > 16 moves ViewX to 11. The 64-bit sums cannot overflow.
    const int64_t cx = int64_t(w.ViewX) + 6, cy = int64_t(w.ViewY) + 6;
    if (sel[X] > cx) w.ViewX = Saturate(int64_t(w.ViewX) + 1);
    else if (sel[X] < cx) w.ViewX = Saturate(int64_t(w.ViewX) - 1);
    if (sel[Y] > cy) w.ViewY = Saturate(int64_t(w.ViewY) + 1);
    else if (sel[Y] < cy) w.ViewY = Saturate(int64_t(w.ViewY) - 1);
}

void ViewerOnlooker::UnitStepped() { FollowSelectedUnit(v_); }

void ViewerOnlooker::Effect(int number) {
    if (v_.effectPlayer) v_.effectPlayer(v_, number);
}

void ViewerOnlooker::EffectWithin(int number, int x, int y, int range) {
    // The listener stands at (ViewX + 5, ViewY + 5), and a distance equal to `range` is still
    // heard.
    if (CellDistance(v_.ViewX + 5, v_.ViewY + 5, x, y) <= range) Effect(number);
}

void ViewerOnlooker::Shake(int amount) { v_.ScreenShake = amount; }

// Flips the sign and then steps one toward zero, so a shake of 5 runs -4, 3, -2, 1, 0 and rests
// there.
void ViewerOnlooker::ShakeDecays() {
    int32_t& s = v_.ScreenShake;
    s = -s;
    if (s > 0)
        --s;
    else if (s < 0)
        ++s;
}

PathCopy* ViewerOnlooker::PathWallsCopy(int side, int slot) {
    return side == v_.Side && slot == v_.SelectedIndex ? &v_.DevPathWalls : nullptr;
}

PathCopy* ViewerOnlooker::PathWaveCopy(int side, int slot) {
    return side == v_.Side && slot == v_.SelectedIndex ? &v_.DevPathWave : nullptr;
}

}  // namespace tv
