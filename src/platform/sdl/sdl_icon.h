// The window's icon, from the data folder's icons (made by the asset builder).
#pragma once

#include <string>

struct SDL_Window;

namespace tv {

// Sets the icon from dataFolder/icons/tarvoss-64.png. A data folder without it keeps SDL's
// default icon: the game plays the same, so this is not worth an error.
void SetWindowIconFromData(SDL_Window* window, const std::string& dataFolder);

}  // namespace tv
