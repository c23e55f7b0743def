// Rendering a composed song with FluidSynth and a General MIDI sound font, and encoding it to MP3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music.h"

namespace tvsound {

struct Stereo {
    std::vector<float> left, right;
    size_t Frames() const { return left.size(); }
};

// Deterministic: the synthesizer is driven by sample counts, never by a clock.
Stereo RenderSong(const Song& song, const std::string& soundFont);
// Levels the track (loudness with a peak ceiling that leaves room for the MP3 overshoot) and
// fades its tail.
void Master(Stereo& pcm);
// 44.1 kHz joint stereo, constant bit rate, with the encoder's info frame (gapless length).
std::vector<uint8_t> EncodeMp3(const Stereo& pcm, int kbps);

}  // namespace tvsound
