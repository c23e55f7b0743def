// The game shell: start-up, the frame routine and its dispatch, the keyboard poll, edge
// scrolling, the timers and the clock, the game starts, and the scheduler that drives them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "render/assets.h"
#include "render/canvas.h"
#include "world/world.h"

namespace tv {

// One running program: the world and what it draws with. Platform interfaces are not owned.
struct Game {
    WorldPtr world = NewWorld();
    Assets assets;
    Canvas canvas;
    Platform platform;
    std::string dataFolder;
    bool startupFailed = false;
    Game() {
        world->assets = &assets;
        world->canvas = &canvas;
        world->platform = &platform;
    }
};

// Runs one message-loop sequence (a timer tick, a frame, a click, start-up): an error of a file
// or device ends it and is shown by the error report. Returns false when it ended that way.
bool RunSequence(World& w, const std::function<void()>& body);

// ---- Start-up ----------------------------------------------------------------------------------
// Settings that are not part of the world tables: the start values a new World already has.
void InitSettings(World& w);
void FormCreate(World& w);
// UpgradeTable back to its start values (start-up and every custom game start).
void ResetUpgradeTable(World& w);
// Every side's part prices, and its credits and part stock, as start-up sets them.
void ResetPartPrices(World& w);
void ResetSideStock(World& w);

// ---- Frame loop --------------------------------------------------------------------------------
void DXTimer1Timer(World& w);
void PollKeys(World& w);
void FrameDispatch(World& w);
void EdgeScroll(World& w);
// The click event of the drawing surface.
void DXDraw1Click(World& w);

// ---- Game starts -------------------------------------------------------------------------------
// The two game starts of the menus. A file that cannot be read throws GameError and ends the
// sequence where it failed.
void StartDefaultWorld(World& w);
void StartCustomGame(World& w);
// Carries out the start a menu click left in PendingStart (and clears it first).
void RunPendingStart(World& w);
// The body of a click's sequence: the screen's handler, then the start it asked for.
void ClickAndStart(World& w);

// ---- Timers and clock --------------------------------------------------------------------------
void Timer1Timer(World& w);
void Timer2Timer(World& w);
void Timer3Timer(World& w);

// ---- Scheduler: window timers, the idle-time frame timer and click events over one clock ------
class Scheduler {
public:
    explicit Scheduler(World& w, uint64_t startMs = 0);
    // Runs everything due at instant `now`, in the order: input events, Timer1, Timer2, Timer3, frame.
    void RunInstant(uint64_t now);
    // The next instant at which something is due (a frame only while active).
    uint64_t NextDue() const;
    // Sleeps until the next due instant (or not at all when it is past) and runs it.
    void RunNextInstant();
    // Runs every instant up to and including `until` (virtual time).
    void AdvanceTo(uint64_t until);
    // Real time: sleeps until each due time; returns when the quit request comes.
    void RunRealTime();
    bool QuitRequested() const { return quit_; }

private:
    World& w_;
    uint64_t t1_, t2_, t3_, lastFrame_;
    bool quit_ = false;
};

}  // namespace tv
