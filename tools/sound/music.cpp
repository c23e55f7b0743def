/*
 * Composes complete songs as timed notes and controller changes, driven by a table of plans.
 * ComposeTrack picks a plan and a Composer walks its sections in order; each section first turns
 * its chord text into spans of beats, which the pad, bass, arpeggio, counter-melody, melody and
 * timpani parts then read. Beats count from the start of the song, four to a bar, and pitches are
 * MIDI keys. The last chord voicing, bass note and counter note, the stored phrases and one random
 * generator carry over between sections, so the order of calls shapes the result and an early edit
 * can change everything after it.
 */
#include "music.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <stdexcept>

#include "dsp.h"

namespace tvsound {

namespace {

// Channels of the arrangement.
constexpr int ChPad = 0, ChPad2 = 1, ChBass = 2, ChArp = 3, ChMel = MelodyChannel, ChMel2 = 5, ChCounter = 6, ChTimp = 7,
              ChDrums = 9;

// The values of these enums are told apart in the Composer's part methods, so a new one needs its
// own branch there. Each part reads its own setting, and a section can mix them freely.
enum class Pad { Off, Hold, Pulse8, Stabs };
enum class Bass { Off, Whole, Root5, Eighths, Octaves, Sixteenths, March, Gallop };
enum class Arp { Off, Up8, UpDown16, Triplet, Broken8 };
// Motif takes four bars and MotifWide eight, at double length. PhraseA and PhraseB are generated
// tunes; the letter serves to keep two tunes over the same chords apart.
enum class Mel { Off, Motif, MotifWide, PhraseA, PhraseB };
enum class Counter { Off, Half, Whole };
enum class Drums { Off, March, Rock, Drive, HalfTime, Electro, Toms, Heartbeat, Machine };
// Rolls means one stroke at the start of the section and a roll through its last two beats; Beats
// means two strokes in every bar.
enum class Timp { Off, Rolls, Beats };
enum class Feel { Lyrical, March, Driving, Sparse };

// Filled by position in Tracks, so reordering or inserting a field shifts the meaning of every row
// there.
struct SectionPlan {
    const char* name;
    int bars;
    const char* chords;  // one token a bar, "iv,V" splits a bar; repeats to fill the section
    int intensity;       // 0 quiet .. 3 full
    Pad pad;
    // A second layer that holds the chord on its own channel, even where pad is Off.
    bool pad2;
    Bass bass;
    Arp arp;
    Mel mel;
    // Has an effect only where the track also gives mel2 a program.
    bool doubled;  // melody doubled by the second lead
    Counter counter;
    Drums drums;
    Timp timp;
    int exprFrom, exprTo;  // expression swell across the section
};

struct Voice {
    int program;  // -1: not used
    const char* name;
    // Sent once at beat 0 as controllers 7, 10, 91 and 93. Clamp127 lifts a 0 to 1, so a reverb of
    // 0 goes out as 1.
    int volume, pan, reverb, chorus;
};

// Everything a Composer needs for one song. Like SectionPlan it is filled by position.
struct TrackPlan {
    const char* file;
    const char* title;
    const char* mood;
    const char* keyName;
    int tonic;      // pitch class of the key (0 = C)
    // Used by InScale for the generated phrases. Chords and motif have their own fixed offsets and
    // do not follow it.
    std::array<int, 7> scale;  // semitones of the mode used by the melodies
    double bpm;
    int kit;        // drum kit program
    Voice pad, pad2, bass, arp, mel, mel2, counter, timp;
    // The counter-melody takes its range from melLo too, from ten semitones below it to eight
    // above.
    int melLo, melHi;  // melody range (MIDI)
    int mel2Shift;     // the doubling voice's octave
    Feel feel;
    // Seeds the one generator behind rhythms, pitches, timing and loudness; another seed gives
    // another melody over the same chords.
    uint64_t seed;
    std::vector<SectionPlan> sections;
};

// Offsets of the seven degrees from the tonic. The other modes each differ from this one in a
// single place: Dorian has 9 for the sixth, Phrygian 1 for the second, Harmonic 11 for the
// seventh.
constexpr std::array<int, 7> Aeolian{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> Dorian{0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> Phrygian{0, 1, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> Harmonic{0, 2, 3, 5, 7, 8, 11};

// The theme of the opening track, quoted by every track of the rotation: semitones above the
// tonic and lengths in beats, four bars over i | VI | iv V | i.
struct MotifNote {
    // May be negative: -1 is the leading note just below the tonic.
    int interval;
    double len;
};
// The lengths must add up to 16 beats, the figure MelodyPart uses to place repeats. Each bar fills
// its four beats: 1 + 1.5 + 0.5 + 1, then 2 + 1 + 1, and so on. The intervals run from -1 to 8,
// the room MelodyTonic looks for; going outside that means changing both.
const std::vector<MotifNote> Motif = {{0, 1},   {7, 1.5}, {5, 0.5}, {7, 1},  {8, 2},  {7, 1}, {3, 1},
                                      {5, 1.5}, {3, 0.5}, {2, 1},   {-1, 1}, {0, 4}};

struct Chord {
    int root;               // semitones above the tonic
    // Starts with 0 and stays below 12, which lets HasPc compare pitch classes directly.
    std::vector<int> tones;  // semitones above the root
};

// Reads a token as an optional b or #, a Roman numeral and a suffix. Lower case means minor: iv
// gives root 5 with tones 0, 3, 7, and V gives root 7 with 0, 4, 7. The numerals count in natural
// minor, so VI is already 8 and needs no flat; bII is 2 - 1 = 1, a major chord.
Chord ParseChord(const std::string& tok) {
    size_t i = 0;
    int shift = 0;
    if (i < tok.size() && tok[i] == 'b') { shift = -1; ++i; }
    if (i < tok.size() && tok[i] == '#') { shift = 1; ++i; }
    size_t j = i;
    while (j < tok.size() && std::string("IViv").find(tok[j]) != std::string::npos) ++j;
    std::string num = tok.substr(i, j - i);
    std::string upper = num;
    for (char& c : upper) c = char(std::toupper(c));
    // Initialised once even when several worker threads arrive together, and only read afterwards.
    static const std::map<std::string, int> Degrees{{"I", 0}, {"II", 2}, {"III", 3}, {"IV", 5},
                                                    {"V", 7}, {"VI", 8}, {"VII", 10}};
    auto d = Degrees.find(upper);
    // Also catches an empty numeral, so the next line can look at num[0]. The exception ends the
    // composing of this track.
    if (d == Degrees.end()) throw std::invalid_argument("bad chord " + tok);
    bool minor = std::islower(static_cast<unsigned char>(num[0])) != 0;
    std::string suffix = tok.substr(j);
    Chord c;
    // The added 12 keeps a lowered first degree in range: bI gives 0 - 1 + 12 = 11.
    c.root = (d->second + shift + 12) % 12;
    // An o or s4 in the suffix overrides the case of the numeral: diminished, or a fourth in place
    // of the third.
    if (suffix.find('o') != std::string::npos) c.tones = {0, 3, 6};
    else if (suffix.find("s4") != std::string::npos) c.tones = {0, 5, 7};
    else c.tones = minor ? std::vector<int>{0, 3, 7} : std::vector<int>{0, 4, 7};
    // Adds a minor seventh to whichever triad was chosen. The chord then has four tones, which
    // Voicing and ArpPart both allow for.
    if (suffix.find('7') != std::string::npos) c.tones.push_back(10);
    return c;
}

// Covers start up to but not including end, in beats from the start of the song.
struct ChordSpan {
    double start, end;
    Chord chord;
};

bool HasPc(const Chord& c, int tonic, int pitch) {
    // The remainder is shifted because % keeps the sign of a negative number. With tonic 2 and
    // root 7, key 57 gives 57 - 2 - 7 = 48, so 0: the root of the chord.
    int pc = ((pitch - tonic - c.root) % 12 + 12) % 12;
    return std::find(c.tones.begin(), c.tones.end(), pc) != c.tones.end();
}

// The floor is 1 because MIDI reads a note-on with velocity 0 as a note-off.
int Clamp127(int v) { return std::clamp(v, 1, 127); }

// Good for one Build: the call moves the notes out and leaves the carried-over state behind, so
// each song gets a new Composer.
class Composer {
public:
    // Keeps a reference to the plan, which has to outlive the Composer.
    Composer(const TrackPlan& t) : t_(t), rng_(t.seed) {}

    Song Build() {
        Song s;
        s.file = t_.file;
        s.title = t_.title;
        s.mood = t_.mood;
        s.key = t_.keyName;
        s.bpm = t_.bpm;
        // -1 marks a channel without an instrument; the filter near the end of Build depends on
        // it.
        s.program.fill(-1);
        // Runs in step with chans below: entry v of one belongs to entry v of the other.
        const Voice* voices[8] = {&t_.pad, &t_.pad2, &t_.bass, &t_.arp, &t_.mel, &t_.mel2, &t_.counter, &t_.timp};
        const int chans[8] = {ChPad, ChPad2, ChBass, ChArp, ChMel, ChMel2, ChCounter, ChTimp};
        for (int v = 0; v < 8; ++v) {
            if (voices[v]->program < 0) continue;
            int ch = chans[v];
            s.program[size_t(ch)] = voices[v]->program;
            s.instruments.push_back(voices[v]->name);
            Cc(0, ch, 7, voices[v]->volume);
            Cc(0, ch, 10, voices[v]->pan);
            Cc(0, ch, 91, voices[v]->reverb);
            Cc(0, ch, 93, voices[v]->chorus);
            // Expression starts at 100, but the first section writes its own value at beat 0 as
            // well. That one is added later and stays later through the stable sort, so it is the
            // one that holds.
            Cc(0, ch, 11, 100);
        }
        // The kit is not added to instruments.
        s.program[ChDrums] = t_.kit;
        Cc(0, ChDrums, 7, 100);
        Cc(0, ChDrums, 91, 40);

        double beat = 0;
        for (size_t i = 0; i < t_.sections.size(); ++i) {
            const SectionPlan& sec = t_.sections[i];
            // Tells Section to leave out the closing drum fill, because the final chord follows.
            bool last = i + 1 == t_.sections.size();
            Section(sec, beat, last);
            s.sections.push_back({sec.name, sec.bars, sec.chords});
            beat += sec.bars * 4.0;
        }
        Ending(t_.sections.back(), beat);
        // The extra four beats are the final chord's bar. The first track plans 52 bars, 208
        // beats, so its length becomes 212.
        s.beats = beat + 4.0;

        // The parts write notes without asking whether their channel has an instrument; those that
        // have none are dropped here in one place.
        notes_.erase(std::remove_if(notes_.begin(), notes_.end(),
                                    [&](const Note& n) { return s.program[size_t(n.channel)] < 0; }),
                     notes_.end());
        // The parts are written one after another, so beats jump back and forth until now. Stable
        // sorting keeps the order of writing for equal beats.
        std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.beat < b.beat; });
        std::stable_sort(controls_.begin(), controls_.end(),
                         [](const Control& a, const Control& b) { return a.beat < b.beat; });
        s.notes = std::move(notes_);
        s.controls = std::move(controls_);
        return s;
    }

private:
    const TrackPlan& t_;
    Rng rng_;
    std::vector<Note> notes_;
    std::vector<Control> controls_;
    std::vector<ChordSpan> chords_;  // of the current section
    // Keys of the last chord, low to high, for Voicing to move from; empty before the first chord.
    std::vector<int> voicing_;
    // 0 means no note yet, here and for the bass. Both real ranges lie well above it.
    int counterPrev_ = 0;
    int bassPrev_ = 0;
    // Holds the tunes before variation, so a section that returns with the same letter and chords
    // gets the same tune.
    std::map<std::string, std::vector<Note>> phrases_;  // melody phrases by name and chords, beat 0-based

    void Cc(double beat, int ch, int number, int value) { controls_.push_back({beat, ch, number, Clamp127(value)}); }

    // Drops a key outside 0..127 or an empty length before any random draw. The rest vary by up to
    // 4 in velocity and, if loose, by 0.008 beats in time, about 4 ms at 120 bpm. Parts that must
    // lock with the drums pass loose as false.
    void Add(double beat, double len, int ch, int key, int vel, bool loose = true) {
        if (key < 0 || key > 127 || len <= 0) return;
        double jitter = loose ? rng_.Range(-0.008, 0.008) : 0.0;
        int v = Clamp127(vel + int(std::lround(rng_.Range(-4, 4))));
        // A note on beat 0 may be shifted early, so its time is held at 0.
        notes_.push_back({std::max(0.0, beat + jitter), len, ch, key, v});
    }

    // Needs LayChords to have run, since a beat outside all spans falls back to the last chord.
    // The small margins absorb rounding in summed beats. The reference is valid until chords_ is
    // filled again.
    const Chord& ChordAt(double beat) const {
        for (const ChordSpan& c : chords_)
            if (beat >= c.start - 1e-9 && beat < c.end - 1e-9) return c.chord;
        return chords_.back().chord;
    }

    // Finds the lowest key at or above lo with the chord's root, so the result is lo to lo + 11.
    // With tonic C, a V chord and lo 33: the pitch class is 7, 33 % 12 is 9, and (7 - 9 + 12) % 12
    // = 10 leads to key 43.
    int Root(const Chord& c, int lo) const {
        int pc = (t_.tonic + c.root) % 12;
        int p = lo + ((pc - lo % 12) % 12 + 12) % 12;
        return p;
    }

    // Replaces the spans with those of one section. The text must hold at least one token, because
    // its count is the divisor for the repeats.
    void LayChords(const SectionPlan& sec, double start) {
        chords_.clear();
        std::vector<std::string> bars;
        std::istringstream in(sec.chords);
        for (std::string tok; in >> tok;) bars.push_back(tok);
        for (int b = 0; b < sec.bars; ++b) {
            // Wraps round: with "i VI iv V" over 8 bars, the fifth bar is i again. Tokens beyond
            // the number of bars are not used.
            const std::string& tok = bars[size_t(b) % bars.size()];
            double bs = start + b * 4.0;
            size_t comma = tok.find(',');
            if (comma == std::string::npos) {
                chords_.push_back({bs, bs + 4, ParseChord(tok)});
            } else {
                // A split bar gives two spans of two beats, so iv,V changes chord on the third
                // beat. Parts that work span by span start their pattern again there.
                chords_.push_back({bs, bs + 2, ParseChord(tok.substr(0, comma))});
                chords_.push_back({bs + 2, bs + 4, ParseChord(tok.substr(comma + 1))});
            }
        }
    }

    // Close voicing in the pad's range that moves least from the last one.
    std::vector<int> Voicing(const Chord& c) {
        // The lowest note is tried from 53 to 64, each pitch class once, and the other tones are
        // stacked as close above it as they fit. Such a stack spans ten semitones at most, so even
        // from 64 it reaches no higher than 74 and a voicing is found for each chord.
        const int lo = 53, hi = 74;
        std::vector<int> best;
        int bestCost = 1 << 30;
        int n = int(c.tones.size());
        for (int inv = 0; inv < n; ++inv) {
            for (int base = lo; base < lo + 12; ++base) {
                // Keeps only the base that is the chord tone this inversion puts at the bottom.
                if (((base - t_.tonic - c.root - c.tones[size_t(inv)]) % 12 + 12) % 12 != 0) continue;
                std::vector<int> v{base};
                for (int k = 1; k < n; ++k) {
                    int pc = c.tones[size_t((inv + k) % n)];
                    int p = v.back() + 1;
                    while (((p - t_.tonic - c.root - pc) % 12 + 12) % 12 != 0) ++p;
                    v.push_back(p);
                }
                if (v.back() > hi) continue;
                int cost = 0;
                // Sums the distance of each voice from the last chord. In C minor the first i
                // costs nothing at 60, 63, 67; for VI after it, 56, 60, 63 would cost 11 but 60,
                // 63, 68 costs 1, so just the top voice moves.
                if (voicing_.size() == v.size())
                    for (size_t k = 0; k < v.size(); ++k) cost += std::abs(v[k] - voicing_[k]);
                else
                    cost = std::abs(v[0] - 60);
                // The strict comparison keeps the first of equal costs, so the lower inversion
                // number wins a tie.
                if (cost < bestCost) { bestCost = cost; best = v; }
            }
        }
        voicing_ = best;
        return best;
    }

    // Writes one section. The chords have to be laid first, and the span loop keeps its order
    // because its parts draw from the same random generator.
    void Section(const SectionPlan& sec, double start, bool last) {
        LayChords(sec, start);
        // The velocity the parts add to or subtract from: 62, 75, 88 or 101 for intensity 0 to 3.
        int base = 62 + 13 * sec.intensity;
        double end = start + sec.bars * 4.0;
        // One expression step a beat, in a straight line. The loop stops a beat before the end,
        // where the next section or the ending writes its own value. Drums are left out and keep
        // their level.
        for (double b = start; b < end; b += 1.0)
            for (int ch : {ChPad, ChPad2, ChBass, ChArp, ChMel, ChMel2, ChCounter, ChTimp})
                Cc(b, ch, 11, int(std::lround(Lerp(sec.exprFrom, sec.exprTo, (b - start) / (end - start)))));
        for (const ChordSpan& span : chords_) {
            // Worked out even where no pad plays, so the voices keep moving with the chords and
            // the next pad entry joins on smoothly.
            std::vector<int> v = Voicing(span.chord);
            PadPart(sec, span, v, base);
            BassPart(sec, span, base);
            ArpPart(sec, span, base);
            CounterPart(sec, span, base);
        }
        MelodyPart(sec, start, base);
        for (int b = 0; b < sec.bars; ++b) {
            // A fill leads into the next section, so it belongs to the last bar of a section that
            // has one after it, and not to sections shorter than four bars.
            bool fill = b == sec.bars - 1 && !last && sec.bars >= 4;
            DrumBar(sec, start + b * 4.0, b, fill, base);
            TimpBar(sec, start + b * 4.0, b, base);
        }
    }

    void PadPart(const SectionPlan& sec, const ChordSpan& span, const std::vector<int>& v, int base) {
        double len = span.end - span.start;
        if (sec.pad2)
            for (int p : v) Add(span.start, len, ChPad2, p, base - 8);
        switch (sec.pad) {
            case Pad::Off: break;
            case Pad::Hold:
                // Slightly short of the span, so a key repeated in the next chord is struck again
                // rather than overlapped.
                for (int p : v) Add(span.start, len * 0.98, ChPad, p, base - 6);
                break;
            case Pad::Pulse8:
                for (double b = span.start; b < span.end - 1e-9; b += 0.5) {
                    // Measured on the song's beats; spans begin on whole beats, so this picks the
                    // first of each pair of eighths, 14 louder than the second.
                    bool on = std::fmod(b, 1.0) < 1e-9;
                    for (int p : v) Add(b, 0.3, ChPad, p, base + (on ? 4 : -10), false);
                }
                break;
            case Pad::Stabs:
                for (double off : {0.0, 1.5, 3.0}) {
                    // In a half-bar span the stab at 3.0 would fall into the next chord, so just
                    // those at 0 and 1.5 sound.
                    if (span.start + off >= span.end - 1e-9) continue;
                    for (int p : v) Add(span.start + off, off == 3.0 ? 0.75 : 0.45, ChPad, p, base + 6, false);
                    // Doubles the lowest voice an octave down to give the stab weight.
                    Add(span.start + off, 0.45, ChPad, v[0] - 12, base + 2, false);
                }
                break;
        }
    }

    void BassPart(const SectionPlan& sec, const ChordSpan& span, int base) {
        const Chord& c = span.chord;
        // The root in A1 .. A#2, in the octave nearest the last one, so the line does not leap.
        int r = Root(c, 33);
        // Moves to a neighbouring octave only when that is closer to the last note and stays
        // within 31..46. After 33, a G first found at 43 is 10 away, while 31 is 2 away, so the
        // next line takes 31. A first note stays where it is.
        if (bassPrev_ != 0 && r + 12 <= 46 && std::abs(r + 12 - bassPrev_) < std::abs(r - bassPrev_)) r += 12;
        if (bassPrev_ != 0 && r - 12 >= 31 && std::abs(r - 12 - bassPrev_) < std::abs(r - bassPrev_)) r -= 12;
        // Stored before the pattern is looked at, so the line is tracked through sections without
        // bass.
        bassPrev_ = r;
        // Takes the fifth above if it stays at or below 47, else the same note an octave lower: 40
        // gives 47, 41 gives 36.
        int fifth = r + 7 > 47 ? r - 5 : r + 7;
        // Times count from the start of the span, and accent is added to the section's velocity.
        struct Hit { double at, len; int key; int accent; };
        std::vector<Hit> hits;
        double len = span.end - span.start;
        switch (sec.bass) {
            case Bass::Off: break;
            case Bass::Whole: hits.push_back({0, len * 0.97, r, 0}); break;
            case Bass::Root5:
                hits.push_back({0, 1.9, r, 6});
                // Only a full bar has room for the fifth on its third beat; in a split bar each
                // chord gets its root alone.
                if (len > 2) hits.push_back({2, 1.9, fifth, 0});
                break;
            case Bass::Eighths:
                for (double b = 0; b < len - 1e-9; b += 0.5) hits.push_back({b, 0.4, r, std::fmod(b, 1.0) < 1e-9 ? 8 : 0});
                break;
            case Bass::Octaves:
                for (double b = 0; b < len - 1e-9; b += 0.5)
                    hits.push_back({b, 0.4, std::fmod(b, 1.0) < 1e-9 ? r : r + 12, std::fmod(b, 1.0) < 1e-9 ? 8 : 0});
                break;
            case Bass::Sixteenths:
                for (double b = 0; b < len - 1e-9; b += 0.25) {
                    // Position in the bar in sixteenths. The accents at 0, 3, 6, 10 and 12 go
                    // across the beat, and the fifth at 14 leads into the next bar. In a half-bar
                    // span the count restarts, so 0, 3 and 6 are accented twice.
                    int step = int(std::lround(b * 4)) % 16;
                    bool acc = step == 0 || step == 3 || step == 6 || step == 10 || step == 12;
                    hits.push_back({b, 0.2, step == 14 ? fifth : r, acc ? 12 : -6});
                }
                break;
            case Bass::March:
                for (double b = 0; b < len - 1e-9; b += 1.0)
                    hits.push_back({b, 0.7, int(std::lround(b)) % 2 == 0 ? r : fifth, int(std::lround(b)) % 2 == 0 ? 8 : 0});
                break;
            case Bass::Gallop:
                for (double b = 0; b < len - 1e-9; b += 1.0) {
                    hits.push_back({b, 0.45, r, 8});
                    hits.push_back({b + 0.5, 0.2, r, -4});
                    hits.push_back({b + 0.75, 0.2, r, -4});
                }
                break;
        }
        for (const Hit& h : hits) Add(span.start + h.at, h.len, ChBass, h.key, base + 4 + h.accent, false);
    }

    void ArpPart(const SectionPlan& sec, const ChordSpan& span, int base) {
        if (sec.arp == Arp::Off) return;
        std::vector<int> tones;
        // Chord tones over three octaves from the first root at or above 50: nine for a triad,
        // twelve with a seventh.
        int r = Root(span.chord, 50);
        for (int oct = 0; oct < 3; ++oct)
            for (int iv : span.chord.tones) tones.push_back(r + 12 * oct + iv);
        std::sort(tones.begin(), tones.end());
        double len = span.end - span.start;
        double step = sec.arp == Arp::UpDown16 ? 0.25 : sec.arp == Arp::Triplet ? 1.0 / 3.0 : 0.5;
        // Rounded, because a third of a beat is not exact: four beats of triplets must give 12
        // notes, not 11.
        int n = int(std::lround(len / step));
        int span6 = std::min<int>(int(tones.size()), 6);
        for (int k = 0; k < n; ++k) {
            int idx = 0;
            switch (sec.arp) {
                case Arp::Up8: idx = k % 4; break;
                case Arp::Triplet: idx = k % 6; break;
                case Arp::UpDown16: {
                    // Up and down over six tones without repeating the ends: the period is 10 and
                    // the indices run 0 1 2 3 4 5 4 3 2 1. For k = 7, 10 - 7 gives 3.
                    int period = 2 * (span6 - 1);
                    int m = k % period;
                    idx = m < span6 ? m : period - m;
                    break;
                }
                case Arp::Broken8: {
                    static constexpr int Pattern[8] = {0, 2, 3, 4, 3, 2, 1, 2};
                    idx = Pattern[k % 8];
                    break;
                }
                case Arp::Off: break;
            }
            // Keeps the index inside the list if a pattern is ever longer than the chord provides.
            idx = std::min<int>(idx, int(tones.size()) - 1);
            double at = span.start + k * step;
            bool on = std::fmod(at, 1.0) < 1e-6;
            // Triplets last longer than their step, so they ring into each other like a harp; the
            // others are detached.
            Add(at, step * (sec.arp == Arp::Triplet ? 1.6 : 0.8), ChArp, tones[size_t(idx)], base - 10 + (on ? 8 : 0), false);
        }
    }

    void CounterPart(const SectionPlan& sec, const ChordSpan& span, int base) {
        if (sec.counter == Counter::Off) return;
        double step = sec.counter == Counter::Half ? 2.0 : 4.0;
        // Mostly below the melody: with melLo 55 the range is 45 to 63, and the first search
        // starts from its middle, 54.
        int lo = t_.melLo - 10, hi = t_.melLo + 8;
        if (counterPrev_ == 0) counterPrev_ = (lo + hi) / 2;
        for (double b = span.start; b < span.end - 1e-9; b += step) {
            int best = -1, bestCost = 1 << 30;
            for (int p = lo; p <= hi; ++p) {
                if (!HasPc(span.chord, t_.tonic, p)) continue;
                bool isRoot = ((p - t_.tonic - span.chord.root) % 12 + 12) % 12 == 0;
                // Distance counts double, a root costs 3 more and a repeat 1. From 54 over C
                // minor, 55 costs 2 and wins over 51 at 6; over VI next, 56 is the root and costs
                // 5, still less than 51 at 8. A common tone that is not the root costs 1, so it
                // stays. On a tie the lower key wins.
                int cost = std::abs(p - counterPrev_) * 2 + (isRoot ? 3 : 0) + (p == counterPrev_ ? 1 : 0);
                if (cost < bestCost) { bestCost = cost; best = p; }
            }
            counterPrev_ = best;
            // Cut to the span: a whole note in a split bar becomes a half note for each chord.
            Add(b, std::min(step, span.end - b) * 0.96, ChCounter, best, base - 4);
        }
    }

    // ---- melody ----

    // The tonic in the melody's range with room for the motif (a step below, a sixth above).
    int MelodyTonic() const {
        // The lowest tonic at or above melLo. For C with melLo 55 that is 60, and the motif then
        // runs from 59 to 68. If melLo were 60 itself, the note below would fall out of range and
        // the next line would go up to 72.
        int k = t_.melLo + ((t_.tonic - t_.melLo) % 12 + 12) % 12;
        if (k - 1 < t_.melLo) k += 12;
        while (k + 8 > t_.melHi && k - 13 >= t_.melLo) k -= 12;
        return k;
    }

    // Picks one bar of note lengths at random. Each list must fill four beats, because MakePhrase
    // starts every bar afresh; a negative length is a rest of that size. The lists for a cadence
    // must end on a note, not a rest, since that note closes the phrase.
    std::vector<double> BarRhythm(bool cadence) {
        static const std::vector<std::vector<double>> Lyrical{{2, 1, 1}, {1.5, 0.5, 2}, {3, 1}, {1, 1, 2}, {2, 2}, {1, 0.5, 0.5, 2}};
        static const std::vector<std::vector<double>> LyricalEnd{{4}, {2, 2}, {3, 1}};
        static const std::vector<std::vector<double>> March{{0.75, 0.25, 1, 0.75, 0.25, 1}, {1, 1, 1, 1}, {0.75, 0.25, 0.5, 0.5, 2},
                                                           {1.5, 0.5, 1, 1}, {0.5, 0.5, 1, 2}};
        static const std::vector<std::vector<double>> MarchEnd{{1, 1, 2}, {0.75, 0.25, 3}};
        static const std::vector<std::vector<double>> Driving{{0.5, 0.5, 1, 0.5, 0.5, 1}, {1, 0.5, 0.5, 1, 1}, {0.5, 1, 0.5, 2},
                                                             {0.25, 0.25, 0.5, 1, 2}, {1.5, 1.5, 1}, {0.5, 0.5, 0.5, 0.5, 2}};
        static const std::vector<std::vector<double>> DrivingEnd{{1, 1, 2}, {0.5, 0.5, 3}};
        static const std::vector<std::vector<double>> Sparse{{4}, {2, 2}, {3, 1}, {-1, 1, 2}, {2, -1, 1}};
        static const std::vector<std::vector<double>> SparseEnd{{4}, {-1, 3}};
        // Every Feel needs a case below; without one this would still be null when it is used.
        const std::vector<std::vector<double>>* set = nullptr;
        switch (t_.feel) {
            case Feel::Lyrical: set = cadence ? &LyricalEnd : &Lyrical; break;
            case Feel::March: set = cadence ? &MarchEnd : &March; break;
            case Feel::Driving: set = cadence ? &DrivingEnd : &Driving; break;
            case Feel::Sparse: set = cadence ? &SparseEnd : &Sparse; break;
        }
        return (*set)[size_t(rng_.Below(int(set->size())))];
    }

    // The mode, bent to the chord: a chord's altered tone (the raised seventh over V) replaces
    // the scale notes a semitone either side of it.
    bool InScale(int p, const Chord& c) const {
        int pc = ((p - t_.tonic) % 12 + 12) % 12;
        std::vector<int> set(t_.scale.begin(), t_.scale.end());
        for (int iv : c.tones) {
            int ct = (c.root + iv) % 12;
            // Chord tones already in the mode change nothing. Over V in C minor, 7 and 2 are there
            // but 11 is not: 10 and 0 go, 11 comes in, and the scale becomes 2, 3, 5, 7, 8, 11.
            if (std::find(set.begin(), set.end(), ct) != set.end()) continue;
            std::erase_if(set, [&](int s) { return s == (ct + 1) % 12 || s == (ct + 11) % 12; });
            set.push_back(ct);
        }
        return std::find(set.begin(), set.end(), pc) != set.end();
    }

    // A four-bar phrase from `start`: chord tones on the strong beats, steps between, an arch.
    std::vector<Note> MakePhrase(double start, int& prev) {
        // Each pitch is a weighted random choice measured from prev, which also carries the last
        // pitch back to the caller. The notes get times relative to start, so a phrase can be
        // stored and placed elsewhere.
        std::vector<Note> out;
        for (int bar = 0; bar < 4; ++bar) {
            std::vector<double> rhythm = BarRhythm(bar == 3);
            double at = start + bar * 4.0;
            for (size_t k = 0; k < rhythm.size(); ++k) {
                double d = rhythm[k];
                if (d < 0) { at += -d; continue; }
                const Chord& c = ChordAt(at);
                // Strong means on the first or third beat, or at least 1.5 beats long. Such notes
                // must be chord tones; the others may be any note of the bent scale.
                bool strong = std::fmod(at - start, 2.0) < 1e-9 || d >= 1.5;
                bool final = bar == 3 && k + 1 == rhythm.size();
                double phase = (at - start) / 16.0;
                // Rising steps are favoured for the first eight beats and falling ones after that,
                // which gives the arch.
                int dir = phase < 0.5 ? 1 : -1;
                std::vector<std::pair<int, double>> cand;
                for (int p = t_.melLo; p <= t_.melHi; ++p) {
                    bool ct = HasPc(c, t_.tonic, p);
                    // The closing note has to be the root of its chord, whatever its length or
                    // beat.
                    if (final) {
                        bool root = ((p - t_.tonic - c.root) % 12 + 12) % 12 == 0;
                        if (!root) continue;
                    } else if (strong ? !ct : !InScale(p, c)) {
                        continue;
                    }
                    int jump = std::abs(p - prev);
                    // Steps are likeliest, then thirds; repeats and wider leaps are rarer, and
                    // beyond an octave is ruled out. From 67 in the rising half, a chord tone at
                    // 69 weighs 3 x 1.6 = 4.8 and one at 65 weighs 3.
                    double w = jump == 0 ? 0.5 : jump <= 2 ? 3.0 : jump <= 4 ? 2.0 : jump <= 7 ? 0.7 : jump <= 12 ? 0.15 : 0.0;
                    if (!strong && !ct && jump > 2) w *= 0.2;  // passing notes move by step
                    // A passing note rubbing a semitone against the chord is kept short and rare.
                    if (!ct && (HasPc(c, t_.tonic, p + 1) || HasPc(c, t_.tonic, p - 1))) w *= d >= 1 ? 0.1 : 0.35;
                    if ((p - prev) * dir > 0) w *= 1.6;
                    if (w > 0) cand.push_back({p, w});
                }
                // If no candidate has any weight, the last note is repeated, so the rhythm is
                // kept.
                int pick = prev;
                if (!cand.empty()) {
                    double total = 0;
                    for (auto& cw : cand) total += cw.second;
                    double x = rng_.Uniform() * total;
                    // The last candidate stands in if rounding leaves a remainder after all
                    // weights. With weights 3 and 4.8 and a draw of 0.5, x is 3.9: past the first,
                    // 0.9 remains, which is under 4.8, so the second is taken.
                    pick = cand.back().first;
                    for (auto& cw : cand) {
                        if (x < cw.second) { pick = cw.first; break; }
                        x -= cw.second;
                    }
                }
                // The velocity field holds just the accent, 0 or 8; MelodyPart adds the section's
                // level when it plays the note, so one tune can return louder or softer.
                out.push_back({at - start, d, ChMel, pick, strong ? 8 : 0});
                prev = pick;
                at += d;
            }
        }
        return out;
    }

    void MelodyPart(const SectionPlan& sec, double start, int base) {
        // The doubling voice plays 8 softer. Each of the two gets its own small timing and
        // velocity shift from Add, so they sound like two players.
        auto emit = [&](double at, double len, int key, int accent) {
            Add(at, len * 0.95, ChMel, key, base + 8 + accent);
            if (sec.doubled && t_.mel2.program >= 0) Add(at, len * 0.95, ChMel2, key + t_.mel2Shift, base + accent);
        };
        if (sec.mel == Mel::Off) return;
        if (sec.mel == Mel::Motif || sec.mel == Mel::MotifWide) {
            double scale = sec.mel == Mel::MotifWide ? 2.0 : 1.0;
            int tonicKey = MelodyTonic();
            double phraseBeats = 16.0 * scale;
            // Places complete statements only: eight bars hold two motifs or one wide one, and
            // beats left over stay without melody.
            for (double p = 0; p + phraseBeats <= sec.bars * 4.0 + 1e-9; p += phraseBeats) {
                double at = start + p;
                for (const MotifNote& m : Motif) {
                    // Accents fall on even beats of the section. At normal length the notes at 0,
                    // 4, 6, 8, 10 and 12 get one.
                    emit(at, m.len * scale, tonicKey + m.interval, std::fmod(at - start, 2.0) < 1e-9 ? 8 : 0);
                    at += m.len * scale;
                }
            }
            return;
        }
        // Phrases A A' A A'': the same idea, its ending varied.
        const char* letter = sec.mel == Mel::PhraseA ? "A" : "B";
        for (int ph = 0; ph * 16 < sec.bars * 4; ++ph) {
            double at = start + ph * 16.0;
            // The chord text is part of the key because the tune was fitted to it. Both March
            // sections of the second track use PhraseA over the same text, so the later one brings
            // the tune back.
            std::string id = std::string(letter) + "|" + sec.chords;
            auto it = phrases_.find(id);
            int prev = (t_.melLo + t_.melHi) / 2;
            if (it == phrases_.end()) it = phrases_.emplace(id, MakePhrase(at, prev)).first;
            // A copy, so varying the ending leaves the stored tune as it was.
            std::vector<Note> phrase = it->second;
            if (ph % 2 == 1) {
                // Vary the last bar: a new cadence over the same chord.
                std::vector<Note> varied;
                for (const Note& n : phrase)
                    if (n.beat < 12.0) varied.push_back(n);
                prev = varied.empty() ? prev : varied.back().key;
                // Composes four bars and uses only the fourth, since MakePhrase works in whole
                // phrases. The dropped bars still draw random numbers, so the ending differs each
                // time.
                std::vector<Note> tail = MakePhrase(at, prev);
                for (const Note& n : tail)
                    if (n.beat >= 12.0) varied.push_back(n);
                phrase = varied;
            }
            for (const Note& n : phrase)
                if (n.beat < sec.bars * 4.0 - ph * 16.0) emit(at + n.beat, n.len, n.key, n.velocity);
        }
    }

    // ---- drums ----

    void Hit(double at, int key, int vel) { Add(at, 0.25, ChDrums, key, vel, false); }

    void DrumBar(const SectionPlan& sec, double bar, int index, bool fill, int base) {
        constexpr int Kick = 36, Snare = 38, Stick = 37, Clap = 39, Hat = 42, OpenHat = 46, Crash = 49, Ride = 51,
                      Cowbell = 56, Claves = 75, RideBell = 53;
        // Returns before the opening crash and the fill, so Off leaves the bar empty.
        if (sec.drums == Drums::Off) return;
        if (index == 0 && sec.intensity >= 2) Hit(bar, Crash, base + 10);
        // In a fill bar the pattern stops after two beats: a Rock kick at 0, 2 and 2.5 keeps just
        // the first.
        double until = fill ? 2.0 : 4.0;
        // Adds one drum at several beats of the bar; cutting at until here saves each pattern from
        // knowing about fills.
        auto hits = [&](int key, std::initializer_list<double> at, int vel) {
            for (double a : at)
                if (a < until) Hit(bar + a, key, vel);
        };
        switch (sec.drums) {
            case Drums::Off: break;
            case Drums::March:
                hits(Kick, {0, 2}, base + 6);
                hits(Snare, {0, 1, 2, 3}, base + 4);
                hits(Snare, {0.5, 1.75, 2.25, 2.5, 2.75, 3.5}, base - 16);
                // The third bar of every four gets a softer crash.
                if (sec.intensity >= 3 && index % 4 == 2) hits(Crash, {0}, base - 6);
                break;
            case Drums::Rock:
                hits(Kick, {0, 2, 2.5}, base + 8);
                hits(Snare, {1, 3}, base + 8);
                hits(Hat, {0, 0.5, 1, 1.5, 2, 2.5, 3}, base - 8);
                hits(sec.intensity >= 3 ? OpenHat : Hat, {3.5}, base - 8);
                break;
            case Drums::Drive:
                hits(Kick, {0, 1, 2, 3}, base + 8);
                if (sec.intensity >= 3) hits(Kick, {2.75}, base);
                hits(Snare, {1, 3}, base + 10);
                hits(OpenHat, {0.5, 1.5, 2.5, 3.5}, base - 12);
                hits(Hat, {0, 1, 2, 3}, base - 16);
                break;
            case Drums::HalfTime:
                hits(Kick, {0, 2.5}, base + 6);
                hits(Snare, {2}, base + 6);
                hits(Ride, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, base - 14);
                break;
            case Drums::Electro:
                hits(Kick, {0, 0.75, 2, 2.5}, base + 8);
                hits(Clap, {1, 3}, base + 4);
                // Hats on the eighths are 12 louder than those between them, which gives the
                // sixteenths their pulse.
                for (double a = 0; a < 4; a += 0.25) hits(Hat, {a}, base - (std::fmod(a, 0.5) < 1e-9 ? 10 : 22));
                hits(OpenHat, {3.5}, base - 10);
                break;
            case Drums::Toms:
                hits(Kick, {0, 2}, base + 6);
                hits(41, {0, 0.75, 1.5}, base);
                hits(45, {2, 2.5}, base - 4);
                hits(48, {3, 3.5}, base - 6);
                if (sec.intensity >= 2) hits(Snare, {1, 3}, base - 2);
                break;
            case Drums::Heartbeat:
                // Two kicks 0.4 beats apart and then nothing: the double beat of a heart.
                hits(Kick, {0, 0.4}, base + 6);
                if (sec.intensity >= 1) hits(Stick, {3}, base - 14);
                if (index % 2 == 1) hits(RideBell, {2}, base - 24);
                break;
            case Drums::Machine:
                hits(Kick, {0, 1, 2, 3}, base + 4);
                hits(Clap, {1, 3}, base);
                hits(Cowbell, {0, 0.75, 1.5, 2.5, 3.25}, base - 22);
                hits(Claves, {0.5, 2}, base - 14);
                hits(Hat, {0.5, 1.5, 2.5, 3.5}, base - 26);
                break;
        }
        if (!fill) return;
        // Fill over the last two beats: toms stepping down, or a snare roll for the march.
        if (sec.drums == Drums::March || sec.drums == Drums::Heartbeat) {
            // Grows from base - 20 to base + 8 over eight strokes, into the next section's first
            // beat.
            for (int k = 0; k < 8; ++k) Hit(bar + 2.0 + 0.25 * k, Snare, base - 20 + 4 * k);
        } else {
            static constexpr int Toms[8] = {50, 50, 48, 48, 47, 45, 43, 41};
            for (int k = 0; k < 8; ++k) Hit(bar + 2.0 + 0.25 * k, Toms[k], base - 12 + 3 * k);
            // Keeps a low beat under the toms, as the pattern's own kick on the third beat was
            // cut.
            Hit(bar + 2.0, Kick, base);
        }
    }

    void TimpBar(const SectionPlan& sec, double bar, int index, int base) {
        if (sec.timp == Timp::Off || t_.timp.program < 0) return;
        // Follows the chord on the first beat, so in a split bar the second chord does not count.
        int r = Root(ChordAt(bar), 40);
        if (sec.timp == Timp::Beats) {
            Add(bar, 0.9, ChTimp, r, base + 4, false);
            // Prefers the fifth below the root and goes above when that would pass under 40: 48
            // gives 43, 43 gives 50.
            int fifth = r - 5 >= 40 ? r - 5 : r + 7;
            Add(bar + 2, 0.9, ChTimp, fifth, base - 6, false);
        } else if (index == 0) {
            Add(bar, 1.5, ChTimp, r, base + 8, false);
        }
        if (sec.timp == Timp::Rolls && index == sec.bars - 1) {
            // Sixteen strokes fill two beats. The velocity climbs from 40 to 100 whatever the
            // section's intensity, so a quiet section also swells into the next.
            for (int k = 0; k < 16; ++k) Add(bar + 2.0 + 0.125 * k, 0.125, ChTimp, r, 40 + 4 * k, false);
        }
    }

    // Adds one bar of the tonic chord in the loudness and scoring of the last section. It runs
    // after all sections, so Voicing leads on from their final chord.
    void Ending(const SectionPlan& sec, double at) {
        // The ending is a minor tonic in each track, whatever its mode.
        chords_ = {{at, at + 4, ParseChord("i")}};
        int base = 62 + 13 * sec.intensity;
        std::vector<int> v = Voicing(chords_[0].chord);
        for (int p : v) {
            Add(at, 4.0, ChPad, p, base);
            Add(at, 4.0, ChPad2, p, base - 8);
        }
        Add(at, 4.0, ChBass, Root(chords_[0].chord, 33), base + 4, false);
        if (sec.mel != Mel::Off) Add(at, 4.0, ChMel, MelodyTonic(), base + 4);
        if (sec.drums != Drums::Off) {
            Hit(at, 49, base + 10);
            Hit(at, 36, base + 10);
        }
        if (t_.timp.program >= 0 && sec.timp != Timp::Off) Add(at, 2.0, ChTimp, Root(chords_[0].chord, 40), base + 10, false);
        // Brings expression to the section's target, which its own steps stop just short of.
        for (int ch : {ChPad, ChPad2, ChBass, ChArp, ChMel, ChMel2, ChCounter, ChTimp}) Cc(at, ch, 11, sec.exprTo);
    }
};

}  // namespace

namespace {

using P = Pad;
using B = Bass;
using A = Arp;
using M = Mel;
using C = Counter;
using D = Drums;
using T = Timp;

// Its program of -1 makes Build skip the voice; the other values are not sent.
constexpr Voice Unused{-1, "", 0, 64, 0, 0};

// The nine tracks. Chords are numbered from the natural minor of the key; the motif's sections
// use its own progression.
std::vector<TrackPlan> Tracks() {
    // The order is the track number. Callers loop over TrackCount and expect a1 first and then b1
    // to b8, so a new track means changing those places together.
    std::vector<TrackPlan> t;
    t.push_back({"mp3/a1.mp3", "Tarvoss", "opening theme: dark, solemn, rising to a full orchestral statement",
                 "C minor", 0, Aeolian, 92, 0,
                 {48, "string ensemble", 92, 64, 80, 20}, {52, "choir aahs", 82, 44, 90, 20},
                 {43, "contrabass", 100, 64, 40, 0}, {46, "orchestral harp", 78, 88, 70, 0},
                 {60, "french horn", 112, 60, 60, 0}, {61, "brass section", 88, 70, 60, 0},
                 {57, "trombone", 82, 84, 60, 0}, {47, "timpani", 100, 64, 60, 0}, 55, 77, 0, Feel::Lyrical, 0xA1,
                 {{"Intro", 8, "i VI iv V", 0, P::Hold, true, B::Whole, A::Off, M::Off, false, C::Off, D::Off, T::Rolls, 45, 100},
                  {"Motif", 8, "i VI iv,V i", 1, P::Hold, false, B::Whole, A::Triplet, M::Motif, false, C::Off, D::Off, T::Beats, 90, 100},
                  {"Theme", 8, "i VI iv,V i", 2, P::Pulse8, false, B::March, A::Off, M::Motif, true, C::Half, D::March, T::Beats, 95, 110},
                  {"Bridge", 8, "VI III VII i VI III iv V", 1, P::Hold, true, B::Root5, A::Triplet, M::PhraseA, false, C::Off, D::Off, T::Off, 85, 95},
                  {"Build", 8, "iv VI VII V", 2, P::Pulse8, false, B::Eighths, A::Off, M::PhraseB, false, C::Half, D::Toms, T::Rolls, 85, 120},
                  {"Finale", 8, "i VI iv,V i", 3, P::Pulse8, true, B::March, A::Triplet, M::Motif, true, C::Half, D::March, T::Beats, 115, 120},
                  {"Coda", 4, "VI iv V V", 1, P::Hold, true, B::Whole, A::Off, M::Off, false, C::Whole, D::Off, T::Rolls, 110, 90}}});
    // The mode holds the raised seventh, 11, but VII needs 10: over that chord InScale puts 10 in
    // and takes 11 out. The second lead doubles an octave lower because of the -12.
    t.push_back({"mp3/b1.mp3", "Iron Column", "march: relentless, martial, columns of machines advancing",
                 "D minor", 2, Harmonic, 112, 0,
                 {48, "string ensemble (staccato)", 88, 70, 60, 0}, {61, "brass section", 86, 50, 60, 0},
                 {58, "tuba", 104, 64, 40, 0}, {45, "pizzicato strings", 80, 90, 60, 0},
                 {56, "trumpet", 108, 60, 60, 0}, {60, "french horn", 92, 44, 60, 0},
                 {57, "trombone", 86, 84, 60, 0}, {47, "timpani", 96, 64, 60, 0}, 60, 81, -12, Feel::March, 0xB1,
                 {{"Drums", 4, "i", 1, P::Off, false, B::March, A::Off, M::Off, false, C::Off, D::March, T::Beats, 100, 100},
                  {"March", 16, "i iv VII III VI iv V V", 2, P::Pulse8, false, B::March, A::Off, M::PhraseA, false, C::Half, D::March, T::Beats, 100, 110},
                  {"Motif", 8, "i VI iv,V i", 2, P::Stabs, true, B::March, A::Off, M::Motif, true, C::Off, D::March, T::Beats, 105, 110},
                  {"Trio", 16, "III VII VI VII III VII iv V", 1, P::Hold, false, B::Root5, A::Up8, M::PhraseB, false, C::Off, D::March, T::Off, 90, 95},
                  {"March", 16, "i iv VII III VI iv V V", 3, P::Pulse8, true, B::March, A::Off, M::PhraseA, true, C::Half, D::March, T::Beats, 110, 120},
                  {"Coda", 4, "VI iv V V", 3, P::Stabs, true, B::March, A::Off, M::Off, false, C::Whole, D::March, T::Rolls, 120, 120}}});
    // In this mode bII is at home: its tones 1, 5 and 8 are all in the scale. The wide motif lasts
    // eight bars, so its progression is written out at double length, iv and V getting a full bar
    // each.
    t.push_back({"mp3/b2.mp3", "Silent Watch", "tension: a heartbeat under trembling strings, something is near",
                 "B minor (phrygian)", 11, Phrygian, 76, 0,
                 {44, "tremolo strings", 90, 64, 80, 0}, {95, "sweep pad", 88, 40, 90, 40},
                 {43, "contrabass", 100, 64, 40, 0}, {45, "pizzicato strings", 82, 88, 60, 0},
                 {42, "cello", 108, 56, 60, 0}, {60, "french horn", 90, 70, 60, 0},
                 {60, "french horn", 84, 80, 70, 0}, {47, "timpani", 96, 64, 60, 0}, 48, 72, 12, Feel::Sparse, 0xB2,
                 {{"Dark", 8, "i i bII i i i bII V", 0, P::Off, true, B::Whole, A::Off, M::Off, false, C::Off, D::Heartbeat, T::Off, 50, 90},
                  {"Watch", 8, "i bII i bII", 1, P::Hold, false, B::Whole, A::Up8, M::Off, false, C::Off, D::Heartbeat, T::Off, 85, 95},
                  {"Stalk", 8, "i VI bII V", 1, P::Hold, false, B::Whole, A::Up8, M::PhraseA, false, C::Off, D::Heartbeat, T::Rolls, 90, 100},
                  {"Motif", 8, "i i VI VI iv V i i", 2, P::Hold, true, B::Root5, A::Off, M::MotifWide, true, C::Off, D::Toms, T::Rolls, 95, 110},
                  {"Alarm", 8, "iv bII V i", 3, P::Hold, true, B::Eighths, A::UpDown16, M::PhraseB, false, C::Half, D::Toms, T::Beats, 100, 122},
                  {"Fade", 8, "i bII i i", 0, P::Off, true, B::Whole, A::Up8, M::Off, false, C::Off, D::Heartbeat, T::Off, 100, 60}}});
    // Its Motif section has 16 bars, so the eight chords come round twice and the wide motif is
    // stated twice.
    t.push_back({"mp3/b3.mp3", "Steel Storm", "battle: fast and driving, guitars, brass and pounding drums",
                 "E minor", 4, Aeolian, 152, 16,
                 {30, "distortion guitar", 84, 40, 40, 0}, {48, "string ensemble", 86, 84, 70, 0},
                 {38, "synth bass", 100, 64, 20, 0}, {50, "synth strings", 74, 96, 60, 20},
                 {61, "brass section", 110, 64, 60, 0}, {48, "string ensemble", 90, 50, 60, 0},
                 {62, "synth brass", 82, 78, 60, 0}, {47, "timpani", 96, 64, 50, 0}, 60, 82, 12, Feel::Driving, 0xB3,
                 {{"Intro", 8, "i i VI VII", 1, P::Stabs, false, B::Eighths, A::Off, M::Off, false, C::Off, D::Toms, T::Rolls, 90, 110},
                  {"Riff", 16, "i VI III VII", 2, P::Pulse8, false, B::Eighths, A::Off, M::PhraseA, false, C::Off, D::Drive, T::Off, 105, 110},
                  {"Motif", 16, "i i VI VI iv V i i", 3, P::Pulse8, true, B::Octaves, A::UpDown16, M::MotifWide, true, C::Half, D::Rock, T::Beats, 110, 115},
                  {"Break", 8, "VI VII i i", 1, P::Off, true, B::Whole, A::UpDown16, M::Off, false, C::Off, D::HalfTime, T::Rolls, 90, 110},
                  {"Charge", 16, "iv i VII III VI iv V V", 3, P::Stabs, false, B::Sixteenths, A::Off, M::PhraseB, false, C::Half, D::Drive, T::Beats, 110, 118},
                  {"Riff", 16, "i VI III VII", 3, P::Pulse8, true, B::Eighths, A::UpDown16, M::PhraseA, true, C::Off, D::Drive, T::Off, 112, 120},
                  {"Outro", 4, "VI VII V V", 3, P::Stabs, true, B::Octaves, A::Off, M::Off, false, C::Whole, D::Rock, T::Rolls, 120, 122}}});
    // IV is major and fits the mode's 9, but VI needs 8, so over VI the scale takes 8 and loses 7
    // and 9.
    t.push_back({"mp3/b4.mp3", "Ash Fields", "ambient: a slow pad over the ruins, piano and distant choir",
                 "A dorian", 9, Dorian, 66, 0,
                 {89, "warm pad", 92, 64, 100, 40}, {91, "choir pad", 80, 40, 100, 40},
                 {49, "slow strings", 88, 64, 70, 0}, {46, "orchestral harp", 72, 90, 80, 0},
                 {0, "piano", 100, 70, 90, 0}, {94, "halo pad", 74, 50, 100, 40},
                 {52, "choir aahs", 78, 84, 100, 0}, Unused, 62, 86, 0, Feel::Sparse, 0xB4,
                 {{"Drift", 8, "i IV i IV", 0, P::Hold, true, B::Whole, A::Off, M::Off, false, C::Off, D::Off, T::Off, 50, 95},
                  {"Glass", 8, "i v VI IV", 0, P::Hold, false, B::Whole, A::Triplet, M::PhraseA, false, C::Off, D::Off, T::Off, 90, 95},
                  {"Memory", 8, "i i VI VI iv V i i", 1, P::Hold, true, B::Whole, A::Off, M::MotifWide, true, C::Whole, D::Off, T::Off, 95, 105},
                  {"Deep", 8, "VI VII i i", 0, P::Off, true, B::Whole, A::Triplet, M::Off, false, C::Off, D::Off, T::Off, 100, 90},
                  {"Glass", 8, "i v VI IV", 1, P::Hold, false, B::Whole, A::Triplet, M::PhraseA, false, C::Whole, D::Off, T::Off, 90, 100},
                  {"Fade", 4, "VI IV i i", 0, P::Hold, true, B::Whole, A::Off, M::Off, false, C::Off, D::Off, T::Off, 100, 70}}});
    // The three Lament sections have the same chords and phrase letter, so they share one stored
    // tune; intensity, expression and the counter-melody set them apart.
    t.push_back({"mp3/b5.mp3", "Requiem for Iron", "lament: a cello mourning the fallen machines, harp and choir",
                 "G minor", 7, Harmonic, 72, 0,
                 {48, "string ensemble", 90, 64, 80, 20}, {52, "choir aahs", 82, 44, 90, 0},
                 {43, "contrabass", 96, 64, 50, 0}, {46, "orchestral harp", 78, 90, 70, 0},
                 {42, "cello", 110, 56, 70, 0}, {49, "slow strings", 86, 70, 70, 0},
                 {60, "french horn", 84, 82, 70, 0}, {47, "timpani", 92, 64, 60, 0}, 48, 72, 12, Feel::Lyrical, 0xB5,
                 {{"Intro", 4, "i VI iv V", 0, P::Hold, false, B::Whole, A::Triplet, M::Off, false, C::Off, D::Off, T::Off, 60, 90},
                  {"Lament", 8, "i iv VII III VI iv V V", 0, P::Hold, false, B::Whole, A::Triplet, M::PhraseA, false, C::Off, D::Off, T::Off, 90, 95},
                  {"Lament", 8, "i iv VII III VI iv V V", 1, P::Hold, false, B::Whole, A::Triplet, M::PhraseA, false, C::Half, D::Off, T::Off, 95, 100},
                  {"Memory", 8, "i VI iv,V i", 1, P::Hold, true, B::Root5, A::Off, M::Motif, true, C::Off, D::Off, T::Rolls, 95, 105},
                  {"Requiem", 8, "VI III VII i VI iv V V", 2, P::Hold, true, B::Root5, A::Triplet, M::PhraseB, true, C::Half, D::Off, T::Rolls, 100, 115},
                  {"Lament", 8, "i iv VII III VI iv V V", 1, P::Hold, false, B::Whole, A::Triplet, M::PhraseA, false, C::Half, D::Off, T::Off, 100, 90},
                  {"Coda", 4, "iv V iv V", 0, P::Hold, true, B::Whole, A::Off, M::Off, false, C::Whole, D::Off, T::Off, 90, 70}}});
    // No timpani here: the voice is Unused and each section has T::Off.
    t.push_back({"mp3/b6.mp3", "Hunter Protocol", "chase: synth bass in sixteenths, electronic drums, a hunt at full speed",
                 "F# minor", 6, Aeolian, 138, 24,
                 {90, "polysynth pad", 84, 64, 70, 40}, {50, "synth strings", 80, 40, 80, 30},
                 {39, "synth bass", 104, 64, 20, 0}, {80, "square lead", 66, 96, 60, 20},
                 {81, "saw lead", 100, 60, 60, 30}, {50, "synth strings", 84, 80, 70, 20},
                 {62, "synth brass", 80, 84, 60, 0}, Unused, 62, 84, 0, Feel::Driving, 0xB6,
                 {{"Scan", 8, "i i VI VII", 1, P::Off, true, B::Sixteenths, A::UpDown16, M::Off, false, C::Off, D::Electro, T::Off, 80, 105},
                  {"Hunt", 16, "i VI VII i iv VI VII V", 2, P::Hold, false, B::Sixteenths, A::UpDown16, M::PhraseA, false, C::Off, D::Electro, T::Off, 100, 108},
                  {"Trace", 8, "i VI iv,V i", 2, P::Hold, false, B::Sixteenths, A::Up8, M::Motif, true, C::Half, D::Electro, T::Off, 105, 110},
                  {"Break", 8, "VI VII VI V", 1, P::Hold, true, B::Whole, A::Up8, M::Off, false, C::Off, D::HalfTime, T::Off, 90, 105},
                  {"Strike", 16, "iv VI VII i iv VI V V", 3, P::Stabs, true, B::Octaves, A::UpDown16, M::PhraseB, false, C::Half, D::Drive, T::Off, 110, 118},
                  {"Hunt", 16, "i VI VII i iv VI VII V", 3, P::Hold, true, B::Sixteenths, A::UpDown16, M::PhraseA, true, C::Off, D::Electro, T::Off, 112, 120},
                  {"End", 4, "VI VII V V", 3, P::Stabs, true, B::Octaves, A::Off, M::Off, false, C::Whole, D::Drive, T::Off, 120, 120}}});
    // The first section has no bass, yet BassPart still follows its roots, so the entry in Line is
    // placed near the last of them.
    t.push_back({"mp3/b7.mp3", "Assembly Line", "industrial: machines at work, mallets, metal percussion and synth brass",
                 "C# phrygian", 1, Phrygian, 120, 25,
                 {62, "synth brass", 84, 64, 60, 20}, {52, "choir aahs", 80, 40, 90, 0},
                 {38, "synth bass", 100, 64, 20, 0}, {12, "marimba", 86, 88, 60, 0},
                 {63, "synth brass 2", 104, 60, 60, 20}, {14, "tubular bells", 80, 80, 80, 0},
                 {57, "trombone", 84, 84, 60, 0}, {47, "timpani", 92, 64, 60, 0}, 58, 80, 12, Feel::Driving, 0xB7,
                 {{"Start", 8, "i bII i bII", 1, P::Off, true, B::Off, A::Broken8, M::Off, false, C::Off, D::Machine, T::Off, 80, 105},
                  {"Line", 16, "i bII VII i i bII iv V", 2, P::Stabs, false, B::Eighths, A::Broken8, M::PhraseA, false, C::Off, D::Machine, T::Off, 100, 108},
                  {"Bell", 8, "i VI iv,V i", 2, P::Off, true, B::Root5, A::Broken8, M::Motif, true, C::Half, D::Machine, T::Beats, 100, 108},
                  {"Press", 16, "i bII i bII VI VII V V", 3, P::Pulse8, false, B::Sixteenths, A::UpDown16, M::PhraseB, false, C::Half, D::Machine, T::Beats, 108, 118},
                  {"Idle", 8, "i bII i i", 0, P::Off, true, B::Whole, A::Broken8, M::Off, false, C::Off, D::Heartbeat, T::Off, 90, 100},
                  {"Line", 16, "i bII VII i i bII iv V", 3, P::Stabs, true, B::Eighths, A::Broken8, M::PhraseA, true, C::Off, D::Machine, T::Beats, 110, 118},
                  {"Stop", 4, "VI bII V V", 2, P::Stabs, true, B::Eighths, A::Off, M::Off, false, C::Whole, D::Machine, T::Rolls, 115, 118}}});
    // Hope returns with the same chord text and therefore the same tune, now doubled, louder and
    // with a march bass.
    t.push_back({"mp3/b8.mp3", "Last Stand", "heroic: horns and choir, hope rising against the odds",
                 "F minor", 5, Aeolian, 100, 0,
                 {48, "string ensemble", 90, 64, 80, 20}, {52, "choir aahs", 84, 44, 90, 0},
                 {43, "contrabass", 100, 64, 40, 0}, {46, "orchestral harp", 76, 90, 70, 0},
                 {60, "french horn", 110, 60, 60, 0}, {56, "trumpet", 90, 72, 60, 0},
                 {57, "trombone", 84, 84, 60, 0}, {47, "timpani", 100, 64, 60, 0}, 55, 77, 0, Feel::March, 0xB8,
                 {{"Call", 4, "i VI VII i", 1, P::Hold, true, B::Whole, A::Off, M::Off, false, C::Off, D::Off, T::Rolls, 70, 100},
                  {"Resolve", 8, "i VI iv,V i", 1, P::Pulse8, false, B::Root5, A::Off, M::Motif, false, C::Off, D::Off, T::Beats, 95, 105},
                  {"Hope", 8, "III VII VI III iv VII III V", 2, P::Hold, true, B::Root5, A::Triplet, M::PhraseA, false, C::Off, D::March, T::Off, 95, 105},
                  {"Gather", 8, "VI VII i i VI VII V V", 2, P::Pulse8, false, B::Eighths, A::Off, M::PhraseB, false, C::Half, D::Rock, T::Rolls, 100, 115},
                  {"Interlude", 8, "i VI iv V", 0, P::Off, true, B::Whole, A::Triplet, M::Off, false, C::Off, D::Off, T::Off, 85, 95},
                  {"Stand", 16, "i i VI VI iv V i i", 3, P::Pulse8, true, B::March, A::Off, M::MotifWide, true, C::Half, D::March, T::Beats, 110, 120},
                  {"Hope", 8, "III VII VI III iv VII III V", 3, P::Pulse8, true, B::March, A::Triplet, M::PhraseA, true, C::Half, D::Rock, T::Beats, 115, 120},
                  {"Coda", 4, "VI VII V V", 3, P::Hold, true, B::Whole, A::Off, M::Off, false, C::Whole, D::March, T::Rolls, 120, 120}}});
    return t;
}

}  // namespace

// Builds the table anew on each call and shares no changing state, so several threads can compose
// at once. An index outside the table throws.
Song ComposeTrack(int index) {
    std::vector<TrackPlan> all = Tracks();
    if (index < 0 || index >= int(all.size())) throw std::out_of_range("no track " + std::to_string(index));
    // The Composer refers to an element of all, which lives until the finished Song has been
    // returned.
    return Composer(all[size_t(index)]).Build();
}
}  // namespace tvsound
