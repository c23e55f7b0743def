// The steps of a frame that change what the screens show: they run between the drawing passes,
// each at the place in the frame where its change has always taken effect.
#pragma once

#include <cstdint>
#include <optional>

#include "world/world.h"

namespace tv {

// The selected slot comes from a click or a map; a value past the robot table names nobody.
const int32_t* SelectedUnit(const Viewer& w);
// On the unit screen the view is drawn shifted by the selected unit's progress in its step.
void SetFollowOffset(Viewer& w);
// The world's step of a frame (none while paused).
void TickGame(Viewer& w);
// The view scrolls while the pointer rests on an edge of the picture or an arrow key is held,
// at the scrolling speed of the options.
void EdgeScroll(Viewer& w);
// The view with cell (x, y) in the middle of the picture, within the scrolling's bounds.
void CentreViewOn(Viewer& w, int x, int y);
// KeyNextBase, KeyNextRobot: the view on the player's next base or living robot after the last
// one jumped to (nothing when there is none).
void JumpToNext(Viewer& w, Key k);
// Moves every panel one stride toward its open or closed stop. Runs right before DrawPanels.
void SlidePanels(Viewer& w);
// The view, then the panels slid one step. The slide moves nothing the view's passes read, so
// it goes first: a panel that then fills the screen hides the view, which is not drawn.
void ViewUnderPanels(Viewer& w);
// The opened base has been taken: back to the map view. Only while the base panel is on the
// screen, and right after DrawPanels, so the lost base's icons still show in this frame.
void LeaveLostBaseScreen(Viewer& w);
// Keeps the hovered cell and the cursor's offset from the pick's mask colour (nothing without
// a pick).
void StoreHoverCell(Viewer& w, std::optional<uint16_t> maskColour);
// The title screens' camera jumps to the next stop of its tour on the slow timer.
void AdvanceTitleTour(Viewer& w);
// The intro gives way to the main menu once the slow counter has reached 2.
void EndIntro(Viewer& w);
// The white veil over the title fades by a step each frame; the intro keeps it full.
void FadeTitle(Viewer& w);

}  // namespace tv
