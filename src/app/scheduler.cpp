#include <algorithm>

#include "app/app.h"
#include "app/netgame.h"
#include "platform/platform.h"
#include "sim/sim.h"
#include "ui/ui.h"
#include "ui/lobby.h"

namespace tv {

namespace {
constexpr uint64_t Timer1Ms = 5, Timer2Ms = 10, Timer3Ms = 4000, FrameMs = 20;
}

Scheduler::Scheduler(Viewer& w, uint64_t startMs)
    : w_(w), t1_(startMs + Timer1Ms), t2_(startMs + Timer2Ms), t3_(startMs + Timer3Ms), lastFrame_(startMs) {
    w_.scheduler = this;
}

Scheduler::~Scheduler() {
    if (w_.scheduler == this) w_.scheduler = nullptr;
}

void Scheduler::RunInstant(uint64_t now) {
    Input& in = *w_.platform->input;
    in.Pump();
    // The network's messages before the clicks and the frame that show the lobby.
    if (w_.lobby) w_.lobby->Service(now);
    while (in.TakeClick()) DXDraw1Click(w_);
    if (in.QuitRequested()) {
        if (!in.QuitSignalled() && AskBeforeQuitting(w_)) in.KeepOpen();
        else quit_ = true;
    }
    // A late timer fires once and is rescheduled from now, never catching up.
    if (now >= t1_) {
        RunSequence(w_, [this] { Timer1Timer(w_); });
        t1_ = now + Timer1Ms;
    }
    if (now >= t2_) {
        RunSequence(w_, [this] { Timer2Timer(w_); });
        t2_ = now + Timer2Ms;
    }
    if (now >= t3_) {
        RunSequence(w_, [this] { Timer3Timer(w_); });
        // The speed spaces the production out rather than doubling it up.
        t3_ = now + Timer3Period(WorldSpeed(*w_.game));
    }
    // A network game runs on whether or not this player's window is active: the others play.
    if (w_.net) RunSequence(w_, [&] { w_.net->Pump(now, manualNet_, manualNet_ ? w_.net->Ticks() : INT64_MAX); });
    const bool active = in.Active() || w_.net;
    if (active && now >= lastFrame_ + FrameMs) {
        lastFrame_ = now;
        RunSequence(w_, [this] { DXTimer1Timer(w_); });
    }
    if (w_.CloseRequested) quit_ = true;
}

uint64_t Scheduler::NextDue() const {
    uint64_t next = std::min({t1_, t2_, t3_});
    if (w_.platform->input->Active() || w_.net) next = std::min(next, lastFrame_ + FrameMs);
    return next;
}

// A frame due while the window was inactive is due now, once: the missed ones are not run.
void Scheduler::RunNextInstant() {
    Clock& c = *w_.platform->clock;
    const uint64_t next = NextDue();
    c.SleepUntil(next);
    RunInstant(std::max(next, c.NowMs()));
}

// The larger of due time and clock is the time the next pass would run at, so none begins past
// `until`.
void Scheduler::AdvanceTo(uint64_t until) {
    Clock& c = *w_.platform->clock;
    while (!quit_ && std::max(NextDue(), c.NowMs()) <= until) RunNextInstant();
    if (!quit_) c.SleepUntil(until);
}

void Scheduler::RunRealTime() {
    while (!quit_) RunNextInstant();
}

}  // namespace tv
