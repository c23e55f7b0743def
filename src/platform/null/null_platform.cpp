#include "platform/null/null_platform.h"

namespace tv {

// One of each for the whole program: they hold no state, so every Platform may share them.
Display& NullDisplayDevice() {
    static NullDisplay d;
    return d;
}
Input& NullInputDevice() {
    static NullInput d;
    return d;
}
Clock& NullClockDevice() {
    static NullClock d;
    return d;
}
MediaPlayer& NullMediaDevice() {
    static NullMediaPlayer d;
    return d;
}
WaveDevice& NullWaveDevice() {
    static NullWaves d;
    return d;
}
Files& NullFilesDevice() {
    static NullFiles d;
    return d;
}
ErrorReport& NullErrorDevice() {
    static NullErrorReport d;
    return d;
}

}  // namespace tv
