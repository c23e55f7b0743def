#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "platform/platform.h"
#include "sim/sim.h"

namespace tv {

namespace {
MediaPlayer* Media(World& w) { return w.platform ? w.platform->media : nullptr; }
}  // namespace

void PlayOpeningTrack(World& w) {
    MediaPlayer* m = Media(w);
    if (!m) throw GameError("No MCI device open");
    m->SetFileName("mp3\\a1.mp3");
    m->Open();
    m->Play();
}

void MusicKeepAlive(World& w) {
    MediaPlayer* m = Media(w);
    // With no track open (a failed open) there is nothing to keep alive: stay silent, so the
    // clock and the cars of the same tick still run.
    if (!m || !m->IsOpen()) return;
    if (m->Position() == m->Length()) NextTrack(w);
}

void NextTrack(World& w) {
    int n = RandomBelow(w, 8) + 1;
    MediaPlayer* m = Media(w);
    if (!m) return;
    m->SetFileName("mp3/b" + std::to_string(n) + ".mp3");
    m->Open();
    m->Play();
}

void PlayEffect(World& w, int number) {
    if (!IsPlayScreen(w.GameState) || w.EffectsOn == 0) return;
    if (!w.platform || !w.platform->waves) return;
    WaveDevice& d = *w.platform->waves;
    // A number past the loaded list names no sound: nothing to play.
    if (number < 0 || number >= d.Count()) return;
    d.Play(number);
}

int ListenerDistance(const World& w, int x, int y) { return CellDistance(w.ViewX + 5, w.ViewY + 5, x, y); }

}  // namespace tv
