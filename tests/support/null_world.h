// A fresh world on the null platform, for the tests of routines that reach a device (the music,
// the effects, the folder, the clock) without a device of their own to look at.
#pragma once

#include "audio/audio.h"
#include "platform/platform.h"
#include "world/world.h"

namespace tv::test {

inline WorldPtr NullWorld() {
    // Every slot on the null devices; one for all worlds, as those devices hold no state.
    static Platform none;
    WorldPtr w = NewWorld();
    w->platform = &none;
    w->effectPlayer = PlayEffect;
    return w;
}

}  // namespace tv::test
