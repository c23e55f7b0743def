// The music: nine tracks composed as note lists (sections, chords, melody, bass, drums) for a
// General MIDI synthesizer.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tvsound {

struct Note {
    double beat;  // start, in beats from the top
    double len;   // sounding length in beats
    int channel;  // 0..15; 9 is the drum kit
    int key;      // MIDI note
    int velocity;
};

struct Control {
    double beat;
    int channel;
    int number;  // MIDI controller
    int value;
};

struct SectionInfo {
    std::string name;
    int bars;
    std::string chords;
};

struct Song {
    std::string file;   // path under the data folder, "mp3/a1.mp3"
    std::string title;
    std::string mood;
    std::string key;    // e.g. "C minor"
    double bpm = 120;
    std::array<int, 16> program{};  // General MIDI program per channel (-1 unused); channel 9 a kit
    std::vector<Note> notes;        // sorted by start
    std::vector<Control> controls;  // sorted by beat
    std::vector<SectionInfo> sections;
    std::vector<std::string> instruments;  // for the notes
    double beats = 0;                      // where the music ends; the reverb rings on after it
    double Seconds(double beat) const { return beat * 60.0 / bpm; }
};

constexpr int TrackCount = 9;     // the opening theme, then the rotation b1 .. b8
constexpr int MelodyChannel = 4;  // the lead voice, where the opening motif is quoted
Song ComposeTrack(int index);

}  // namespace tvsound
