// The game shell: start-up, the frame routine and its dispatch, the keyboard poll, the timers
// and the clock, the game starts, and the scheduler that drives them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "audio/audio.h"
#include "render/assets.h"
#include "render/canvas.h"
#include "world/world.h"

namespace tv {

// One running program: the world and what it draws with. Platform interfaces are not owned.
struct Program {
    WorldPtr world = NewWorld();
    Assets assets;
    Canvas canvas;
    Platform platform;
    std::string dataFolder;
    bool startupFailed = false;
    Program() {
        world->assets = &assets;
        world->canvas = &canvas;
        world->platform = &platform;
        world->effectPlayer = PlayEffect;
    }
};

// Runs one message-loop sequence (a timer tick, a frame, a click, start-up): an error of a file
// or device ends it and is shown by the error report. Returns false when it ended that way.
bool RunSequence(Viewer& w, const std::function<void()>& body);

// ---- Start-up ----------------------------------------------------------------------------------
// Settings that are not part of the world tables: the start values a new viewer already has.
void InitSettings(Viewer& w);
void FormCreate(Viewer& w);
// The language a run starts in: `lang` (the command line's, empty when not given), else
// `locale`, else Russian; loaded into the world. An unknown `lang` returns false with the
// languages offered in `err`; a missing or damaged catalogue leaves the Russian texts and its
// message in `err`.
bool StartLanguage(Viewer& w, Files& files, const std::string& lang, const std::string& locale, std::string& err);
// UpgradeTable back to its start values (start-up and every custom game start).
void ResetUpgradeTable(Viewer& w);
// Every side's part prices, and its credits and part stock, as start-up sets them.
void ResetPartPrices(Viewer& w);
void ResetSideStock(Viewer& w);

// ---- Frame loop --------------------------------------------------------------------------------
void DXTimer1Timer(Viewer& w);
void PollKeys(Viewer& w);
// The picture as it stands now into the screenshot folder (Viewer::PictureFolder, else the
// player's), under a new name; the notice says where, or why not.
void TakeScreenshot(Viewer& w);
void FrameDispatch(Viewer& w);
// The click event of the drawing surface.
void DXDraw1Click(Viewer& w);

// ---- Game starts -------------------------------------------------------------------------------
// The two game starts of the menus. A file that cannot be read throws GameError and ends the
// sequence where it failed.
void StartDefaultWorld(Viewer& w);
void StartCustomGame(Viewer& w);
// Campaign mission `number` (world/mission.h) on its own map, with the goals and rules of its
// .inf; a mission that cannot be read or does not fit its map throws GameError before it starts.
void StartMission(Viewer& w, int number);
// The campaign screens' request (the progress read or kept, a briefing read), after a click or a frame.
void RunCampaignRequest(Viewer& w);
// The progress file's text: the missions won, bit n for mission n. False, with the reason, for a
// text that is not a progress file; `won` is then 0.
bool ParseCampaign(const std::string& text, uint32_t& won, std::string& error);
std::string CampaignText(uint32_t won);
// Carries out the start a menu click left in PendingStart (and clears it first).
void RunPendingStart(Viewer& w);
// The body of a click's sequence: the screen's handler, then the start it asked for.
void ClickAndStart(Viewer& w);

// ---- Timers and clock --------------------------------------------------------------------------
void Timer1Timer(Viewer& w);
void Timer2Timer(Viewer& w);
void Timer3Timer(Viewer& w);

// ---- Scheduler: window timers, the idle-time frame timer and click events over one clock ------
class Scheduler {
public:
    explicit Scheduler(Viewer& w, uint64_t startMs = 0);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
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
    // A network game's ticks come only from the runner's net-tick, not from the clock: the
    // instants still service the session.
    void SetManualNet(bool on) { manualNet_ = on; }
    // When each timer is next due and when the last frame started: a saved game keeps them.
    struct Phase {
        uint64_t timer1, timer2, timer3, lastFrame;
    };
    Phase GetPhase() const { return {t1_, t2_, t3_, lastFrame_}; }
    void SetPhase(const Phase& p) {
        t1_ = p.timer1;
        t2_ = p.timer2;
        t3_ = p.timer3;
        lastFrame_ = p.lastFrame;
    }

private:
    Viewer& w_;
    uint64_t t1_, t2_, t3_, lastFrame_;
    bool quit_ = false;
    bool manualNet_ = false;
};

}  // namespace tv
