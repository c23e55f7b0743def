/*
 * Turns clicks on the construction screen into commands for the player's own side. The pointer is
 * matched against three rows of boxes, and what is hit goes through IssueCommand, the one gate
 * here to the game: it refuses while a replay is watched and otherwise hands over to the game log
 * or straight to the rules.
 */
#include "sim/commands.h"
#include "ui/ui.h"

namespace tv {

namespace {

// Both ends are left out, so x = 192, shared by the first two chassis boxes, hits neither.
bool In(int v, int lo, int hi) { return v > lo && v < hi; }

void Mount(Viewer& w, CommandKind kind, int arg = 0) { IssueCommand(w, {uint8_t(w.Side), kind, arg}); }

}  // namespace

bool ClickConstruction(Viewer& w) {
    const int mx = w.MouseX, my = w.MouseY;
    if (In(my, 140, 260)) {
        if (In(mx, 110, 192)) { Mount(w, CommandKind::MountChassis, 1); return true; }
        if (In(mx, 192, 295)) { Mount(w, CommandKind::MountChassis, 2); return true; }
        if (In(mx, 295, 380)) { Mount(w, CommandKind::MountChassis, 3); return true; }
        if (In(mx, 380, 470)) { Mount(w, CommandKind::MountChassis, 4); return true; }
    }
    if (In(my, 307, 360)) {
        if (In(mx, 110, 192)) { Mount(w, CommandKind::MountWeapon, 1); return true; }
        if (In(mx, 210, 292)) { Mount(w, CommandKind::MountWeapon, 2); return true; }
        if (In(mx, 310, 392)) { Mount(w, CommandKind::MountWeapon, 3); return true; }
        if (In(mx, 410, 492)) { Mount(w, CommandKind::MountWeapon, 4); return true; }
    }
    if (In(my, 420, 460)) {
        if (In(mx, 110, 192)) { Mount(w, CommandKind::MountWeapon, 5); return true; }
        if (In(mx, 210, 292)) { Mount(w, CommandKind::MountWeapon, 6); return true; }
        if (In(mx, 310, 392)) { Mount(w, CommandKind::InstallElectronics); return true; }
        if (In(mx, 410, 492)) { Mount(w, CommandKind::InstallBiochip); return true; }
    }
    // False tells the caller that no box was hit and no command issued.
    return false;
}

void ClickRelease(Viewer& w) {
    // The panels change only once the release is done; a refusal leaves the player on this screen.
    if (IssueCommand(w, {uint8_t(w.Side), CommandKind::ReleaseRobot, w.SelectedIndex}) == CommandOutcome::Done)
        SwitchScreen(w, BasePanel, HudBarPanel, MapView);
}

CommandOutcome IssueCommand(Viewer& w, const Command& c) {
    // Nothing the watcher of a replay does changes the replayed game.
    if (w.watch) return CommandOutcome::Refused;
    return w.gameLog ? w.gameLog->Apply(*w.game, c) : ApplyCommand(*w.game, c);
}

}  // namespace tv
