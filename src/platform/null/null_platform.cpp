#include "platform/null/null_platform.h"

namespace tv {

namespace {
// One set for the whole program: the devices hold no state, so every Platform may share them.
struct NullDevices {
    NullDisplay display;
    NullInput input;
    NullClock clock;
    NullMediaPlayer media;
    NullWaves waves;
    NullFiles files;
    NullErrorReport errors;
};
NullDevices& Devices() {
    static NullDevices d;
    return d;
}
}  // namespace

Display& NullDisplayDevice() { return Devices().display; }
Input& NullInputDevice() { return Devices().input; }
Clock& NullClockDevice() { return Devices().clock; }
MediaPlayer& NullMediaDevice() { return Devices().media; }
WaveDevice& NullWaveDevice() { return Devices().waves; }
Files& NullFilesDevice() { return Devices().files; }
ErrorReport& NullErrorDevice() { return Devices().errors; }

}  // namespace tv
