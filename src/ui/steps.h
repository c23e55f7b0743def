// The steps of a frame that change what the screens show: they run between the drawing passes,
// each at the place in the frame where its change has always taken effect.
#pragma once

#include <cstdint>
#include <optional>

#include "world/world.h"

namespace tv {

// Moves every panel one stride toward its open or closed stop. Runs right before DrawPanels.
void SlidePanels(Viewer& w);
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
