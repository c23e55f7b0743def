/*
 * Turns a song's notes and controls into sound, and the sound into MP3 bytes. RenderSong converts
 * beats to frame numbers, sorts the resulting events and plays them through FluidSynth into a
 * Stereo buffer. Master then levels and fades that buffer in place, and EncodeMp3 feeds it to
 * LAME. Master belongs between the two, because neither of the others holds the peaks down. An
 * unloadable sound font, a silent track or an encoder error ends in std::runtime_error.
 */
#include "render.h"

#include <fluidsynth.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "dsp.h"

namespace tvsound {

namespace {

constexpr double LeadIn = 0.05;  // seconds before the first note
constexpr double Tail = 2.0;     // the reverb rings out after the last bar

struct Event {
    int64_t frame;
    int order;  // at one frame: controls, then note-offs, then note-ons
    int type;   // 0 control, 1 off, 2 on
    int channel, a, b;
};

struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};

// Notes, controls and the end of the song share this conversion, so the lead-in shifts them alike.
// At 120 bpm and 44100 Hz, beat 1 lies at 0.05 + 0.5 = 0.55 s, frame 24255.
int64_t FrameOf(const Song& s, double beat) { return std::llround((LeadIn + s.Seconds(beat)) * Rate); }

}  // namespace

Stereo RenderSong(const Song& song, const std::string& soundFont) {
    // Declared before the synth so that it is destroyed after it: FluidSynth needs the settings to
    // outlive the synth.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", Rate);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.35);
    fluid_settings_setint(settings.get(), "synth.polyphony", 512);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 1);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.7);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.35);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.9);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.75);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) throw std::runtime_error("cannot start FluidSynth");
    if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error("cannot load the sound font " + soundFont);
    // Has to follow the font loading, since a program is looked up among the loaded presets.
    // Program 0 is a valid instrument, so only negative values leave a channel alone.
    for (int ch = 0; ch < 16; ++ch)
        if (song.program[size_t(ch)] >= 0) fluid_synth_program_change(synth.get(), ch, song.program[size_t(ch)]);

    std::vector<Event> ev;
    for (const Control& c : song.controls) ev.push_back({FrameOf(song, c.beat), 0, 0, c.channel, c.number, c.value});
    // A note struck again before its previous copy ends would be cut by that copy's note-off.
    std::map<std::pair<int, int>, std::vector<const Note*>> byKey;
    for (const Note& n : song.notes) byKey[{n.channel, n.key}].push_back(&n);
    for (auto& [id, list] : byKey) {
        for (size_t i = 0; i < list.size(); ++i) {
            int64_t on = FrameOf(song, list[i]->beat);
            int64_t off = FrameOf(song, list[i]->beat + list[i]->len);
            if (i + 1 < list.size()) off = std::min(off, FrameOf(song, list[i + 1]->beat));
            // Keeps the note at least one frame long. An off in the same frame would sort ahead of
            // its own on and leave the note sounding.
            off = std::max(off, on + 1);
            ev.push_back({on, 2, 2, id.first, id.second, list[i]->velocity});
            ev.push_back({off, 1, 1, id.first, id.second, 0});
        }
    }
    // At equal frames the off goes first, so a key struck again is released and then restarted.
    // Stability keeps controls of one frame in the song's order.
    std::stable_sort(ev.begin(), ev.end(), [](const Event& x, const Event& y) {
        return x.frame != y.frame ? x.frame < y.frame : x.order < y.order;
    });

    const int64_t total = FrameOf(song, song.beats) + std::llround(Tail * Rate);
    Stereo out;
    out.left.assign(size_t(total), 0.0f);
    out.right.assign(size_t(total), 0.0f);
    int64_t pos = 0;
    size_t next = 0;
    while (pos < total) {
        while (next < ev.size() && ev[next].frame <= pos) {
            const Event& e = ev[next++];
            if (e.type == 0) fluid_synth_cc(synth.get(), e.channel, e.a, e.b);
            else if (e.type == 1) fluid_synth_noteoff(synth.get(), e.channel, e.a);
            else fluid_synth_noteon(synth.get(), e.channel, e.a, e.b);
        }
        // A block stops at the next event, so none falls inside it: with pos 1000 and an event at
        // 3000, 2000 frames are rendered.
        int64_t until = next < ev.size() ? std::min(ev[next].frame, total) : total;
        until = std::min(until, pos + 4096);
        if (until <= pos) until = pos + 1;
        int n = int(until - pos);
        fluid_synth_write_float(synth.get(), n, out.left.data(), int(pos), 1, out.right.data(), int(pos), 1);
        pos = until;
    }
    return out;
}

void Master(Stereo& pcm) {
    double sum = 0, peak = 0;
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        double l = pcm.left[i], r = pcm.right[i];
        sum += l * l + r * r;
        peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    double rms = std::sqrt(sum / (2.0 * double(std::max<size_t>(1, pcm.Frames()))));
    if (rms <= 0 || peak <= 0) throw std::runtime_error("silent track");
    const double targetRms = 0.14, ceiling = 0.84;  // about -17 dBFS, peaks below -1.5 dBFS
    // The stricter limit wins. With rms 0.07 and peak 0.6 the candidates are 2.0 and 1.4, so the
    // gain is 1.4 and the track stays below the target loudness rather than pass the ceiling.
    double gain = std::min(targetRms / rms, ceiling / peak);
    const size_t in = size_t(Frames(0.01)), out = size_t(Frames(1.8));
    const size_t n = pcm.Frames();
    for (size_t i = 0; i < n; ++i) {
        double g = gain;
        if (i < in) g *= 0.5 - 0.5 * std::cos(Pi * double(i) / double(in));
        size_t left = n - 1 - i;
        // left counts the frames still to come, so the factor falls along a cosine to exactly 0 on
        // the last frame. The fade is shorter than the tail RenderSong adds, so it works on the
        // ringing reverb.
        if (left < out) g *= 0.5 - 0.5 * std::cos(Pi * double(left) / double(out));
        pcm.left[i] = float(pcm.left[i] * g);
        pcm.right[i] = float(pcm.right[i] * g);
    }
}

std::vector<uint8_t> EncodeMp3(const Stereo& pcm, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) throw std::runtime_error("cannot start LAME");
    struct Closer {
        lame_global_flags* g;
        ~Closer() { lame_close(g); }
    } closer{gf};
    lame_set_in_samplerate(gf, Rate);
    lame_set_out_samplerate(gf, Rate);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 2);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) throw std::runtime_error("LAME refused its settings");

    std::vector<uint8_t> mp3;
    const int chunk = 8192;
    std::vector<unsigned char> buf(size_t(chunk * 5 / 4 + 7200));
    for (size_t at = 0; at < pcm.Frames(); at += chunk) {
        int n = int(std::min<size_t>(chunk, pcm.Frames() - at));
        int got = lame_encode_buffer_ieee_float(gf, pcm.left.data() + at, pcm.right.data() + at, n, buf.data(),
                                                int(buf.size()));
        if (got < 0) throw std::runtime_error("LAME failed while encoding");
        mp3.insert(mp3.end(), buf.begin(), buf.begin() + got);
    }
    // LAME holds samples back until it can fill a frame, so the end of the track comes out only
    // here.
    int got = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (got < 0) throw std::runtime_error("LAME failed while flushing");
    mp3.insert(mp3.end(), buf.begin(), buf.begin() + got);
    // The first frame was left empty for the info tag, which needs the final counts.
    size_t tagSize = lame_get_lametag_frame(gf, nullptr, 0);
    // The tag overwrites the reserved frame in place; the size check keeps the copy inside the
    // output.
    if (tagSize > 0 && tagSize <= mp3.size()) {
        std::vector<unsigned char> tag(tagSize);
        if (lame_get_lametag_frame(gf, tag.data(), tag.size()) == tagSize) std::copy(tag.begin(), tag.end(), mp3.begin());
    }
    return mp3;
}

}  // namespace tvsound
