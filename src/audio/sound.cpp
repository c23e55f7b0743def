#include <cstdlib>
#include <string>

#include "audio/audio.h"
#include "formats/dxg.h"
#include "platform/platform.h"
#include "world/cells.h"

namespace tv {

void LoadWaveList(Viewer& w, const std::string& file) {
    std::vector<uint8_t> bytes = w.platform->files->ReadAll(file, MaxListBytes);
    try {
        w.platform->waves->Load(DecodeWaveList(bytes));
    } catch (const GameError& e) {
        throw GameError(file + ": " + e.what());
    }
}

void PlayOpeningTrack(Viewer& w) {
    MediaPlayer& m = *w.platform->media;
    m.SetFileName("mp3\\a1.mp3");
    m.Open();
    m.Play();
}

void MusicKeepAlive(Viewer& w) {
    MediaPlayer& m = *w.platform->media;
    // With no track open (a failed open) there is nothing to keep alive: stay silent, so the
    // clock and the cars of the same tick still run.
    if (!m.IsOpen()) return;
    if (m.Position() == m.Length()) NextTrack(w);
}

void NextTrack(Viewer& w) {
    int n = CosmeticBelow(w, 8) + 1;
    MediaPlayer& m = *w.platform->media;
    m.SetFileName("mp3/b" + std::to_string(n) + ".mp3");
    m.Open();
    m.Play();
}

void PlayEffect(Viewer& w, int number) {
    if (!IsPlayScreen(w.GameState) || w.EffectsOn == 0) return;
    WaveDevice& d = *w.platform->waves;
    // A number past the loaded list names no sound: nothing to play.
    if (number < 0 || number >= d.Count()) return;
    d.Play(number);
}

int ListenerDistance(const Viewer& w, int x, int y) { return CellDistance(w.ViewX + 5, w.ViewY + 5, x, y); }

}  // namespace tv
