/*
 * Creates, resets and frees the world, and draws its random numbers from the one seed stored in
 * it.
 */
#include "world/world.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace tv {

static_assert(std::is_standard_layout_v<int32_t>);

void ResetWorld(World& w) {
    Platform* p = w.platform;
    Assets* a = w.assets;
    Canvas* c = w.canvas;
    Catalogue language = std::move(w.Language);
    Scheduler* sched = w.scheduler;
    std::string saves = std::move(w.SaveFolder);
    // Language and SaveFolder own memory, so they are moved out before the destructor runs.
    w.~World();
    new (&w) World{};
    w.platform = p;
    w.assets = a;
    w.canvas = c;
    w.Language = std::move(language);
    w.scheduler = sched;
    w.SaveFolder = std::move(saves);
}

int32_t RandomBelow(World& w, int32_t n) {
    w.RandomSeed = w.RandomSeed * 134775813u + 1u;
    // The seed has already advanced, so even an empty range uses up one draw. Otherwise the
    // product's high half scales the seed: 0x80000000 with n = 6 gives 3.
    if (n <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(w.RandomSeed) * static_cast<uint64_t>(n)) >> 32);
}

void WorldDeleter::operator()(World* w) const { delete w; }

WorldPtr NewWorld() { return WorldPtr(new World{}); }

}  // namespace tv
