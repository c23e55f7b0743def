#include "ui/ui.h"

namespace tv {

// Placeholder until its rules land.
void HandleClick(World&) {}

}  // namespace tv
