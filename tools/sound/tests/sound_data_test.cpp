// Checks the built sound data: the wave list the game loads and the music it plays.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects.h"
#include "music.h"
#include "formats/dxg.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector instead of an error, so a missing file shows
// up only in the checks that follow.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<tv::Sound> LoadWaveList() { return tv::DecodeWaveList(ReadAll(fs::path(TV_DATA_DIR) / "wavelist1.dxg")); }

// Loudest 50 ms, as a fraction of full scale.
double LoudRms(const std::vector<int16_t>& s) {
    const size_t w = 2205;
    double sum = 0, best = 0;
    // A running sum over the last 2205 samples, 50 ms at 44100 Hz: each step adds the newest
    // square and drops the one leaving the window. The squares are whole numbers small enough for
    // a double to hold exactly, so no rounding error builds up.
    for (size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        if (i >= w) sum -= double(s[i - w]) * s[i - w];
        best = std::max(best, sum);
    }
    return std::sqrt(best / double(w)) / 32768.0;
}

int PeakOf(const std::vector<int16_t>& s, size_t from, size_t to) {
    int p = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}

// The order matters beyond this test, as the tests below pick sounds by index. Names are compared
// letter by letter, odd spellings included, so tidying one here breaks the match with the data.
TEST(WaveList, HoldsTheEighteenItemsInTheirOrderAndFormat) {
    const char* names[18] = {"Arcade Alarm 01.wav", "Explosion 03.wav", "Explosion with Metal Debris.wav",
                             "Family at Indoor Restaurant.wav", "Hydraulics 08.wav", "Laser Gun.wav",
                             "Metal Crash 01.wav", "Missle 05.wav", "Open Microwave Door.wav", "Plastic Lid.wav",
                             "Pnuematic Flange.wav", "Power Window Down 01.wav", "Radio Hit Digital Chopper.wav",
                             "Rocket Launcher Sci Fi 02.wav", "Space Gun 03.wav", "Static Loop 01.wav",
                             "Tape Start.wav", "Telemetry Loop.wav"};
    std::vector<tv::Sound> fx = LoadWaveList();
    ASSERT_EQ(fx.size(), 18u);
    for (size_t i = 0; i < fx.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fx[i].name, names[i]);
        EXPECT_EQ(fx[i].rate, 44100);
        EXPECT_EQ(fx[i].channels, 1);
    }
}

TEST(WaveList, EverySoundIsAudibleShortBelowFullScaleAndClickFree) {
    std::vector<tv::Sound> fx = LoadWaveList();
    ASSERT_EQ(fx.size(), 18u);
    for (size_t i = 0; i < fx.size(); ++i) {
        SCOPED_TRACE(fx[i].name);
        const std::vector<int16_t>& s = fx[i].samples;
        // Stops the test for a clip of a tenth of a second or less; front(), back() and s.size() -
        // 44 below rely on the length.
        ASSERT_GT(s.size(), 4410u);
        double seconds = double(s.size()) / fx[i].rate;
        EXPECT_LT(seconds, i == 2 ? 4.0 : 2.0);
        EXPECT_GT(LoudRms(s), 0.02);                       // clearly audible, not a whisper
        EXPECT_LT(PeakOf(s, 0, s.size()), 32767 * 7 / 10);  // headroom for overlapping copies
        // No click: both ends sit at zero and the first and last millisecond stay small.
        EXPECT_LE(std::abs(int(s.front())), 64);
        EXPECT_LE(std::abs(int(s.back())), 64);
        // The start may reach about a tenth of full scale within 22 samples, the end only a
        // twentieth within the last 44, so an attack can be steeper than a release.
        EXPECT_LT(PeakOf(s, 0, 22), 3277);
        EXPECT_LT(PeakOf(s, s.size() - 44, s.size()), 1639);
        double mean = 0;
        for (int16_t v : s) mean += v;
        EXPECT_LT(std::abs(mean / double(s.size())), 60.0);  // no offset to thump at the edges
    }
}

TEST(WaveList, FiringSoundsSitAtOneLevelAndExplosionsAboveThem) {
    std::vector<tv::Sound> fx = LoadWaveList();
    ASSERT_EQ(fx.size(), 18u);
    double lo = 1, hi = 0;
    for (int n : {7, 9, 13, 14, 15}) {
        double l = LoudRms(fx[size_t(n)].samples);
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    // 4 dB is a ratio of about 1.58 between the loudest and the quietest: 0.10 against 0.07 gives
    // 3.1 dB and passes.
    EXPECT_LT(20 * std::log10(hi / lo), 4.0);
    EXPECT_GT(LoudRms(fx[1].samples), hi);
    EXPECT_GT(LoudRms(fx[2].samples), LoudRms(fx[1].samples));
}

// Dozens of shots, a few units blowing up and a demolition blast, all inside three seconds.
TEST(WaveList, ABattleOfManyOverlappingShotsDoesNotClip) {
    std::vector<tv::Sound> fx = LoadWaveList();
    ASSERT_EQ(fx.size(), 18u);
    // Starts fall within the first 3 s and the longest sound allowed above is under 4 s, so 7 s
    // holds every tail. Doubles let the sum pass full scale and be measured.
    std::vector<double> mix(44100 * 7, 0.0);
    uint32_t seed = 12345;
    // A fixed seed replays the same draws in every run. The multiplication wraps at 32 bits, and
    // the shift scales the seed to 0..n-1: a seed of 2^31 with n = 5 gives 2.
    auto below = [&](uint32_t n) {
        seed = seed * 134775813u + 1u;
        return uint32_t((uint64_t(seed) * n) >> 32);
    };
    auto add = [&](int n, size_t at) {
        const auto& s = fx[size_t(n)].samples;
        for (size_t i = 0; i < s.size() && at + i < mix.size(); ++i) mix[at + i] += s[i];
    };
    const int weapons[5] = {7, 9, 13, 14, 15};
    for (int k = 0; k < 48; ++k) add(weapons[below(5)], below(44100 * 3));
    for (int k = 0; k < 6; ++k) add(1, below(44100 * 3));
    add(2, below(44100 * 3));
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 32767.0);
    RecordProperty("battle_peak", std::to_string(int(peak)));
}

// Any change to the synthesis that alters the output fails here until the data file is built
// again.
TEST(WaveList, IsExactlyWhatTheSynthesisMakes) {
    // The build writes the same bytes from the same code: nothing depends on time or threads.
    EXPECT_EQ(ReadAll(fs::path(TV_DATA_DIR) / "wavelist1.dxg"), tv::EncodeWaveList(tvsound::MakeEffects()));
}

struct Decoded {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, full scale 1.0
};

Decoded DecodeMp3(const fs::path& p) {
    Decoded d;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (!h) return d;
    int enc = 0;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT, 0.0);
    if (mpg123_open(h, p.c_str()) == MPG123_OK && mpg123_getformat(h, &d.rate, &d.channels, &enc) == MPG123_OK) {
        mpg123_format_none(h);
        mpg123_format(h, d.rate, d.channels, MPG123_ENC_FLOAT_32);
        std::vector<unsigned char> buf(1 << 16);
        for (;;) {
            size_t done = 0;
            int r = mpg123_read(h, buf.data(), buf.size(), &done);
            const float* f = reinterpret_cast<const float*>(buf.data());
            // Stored before r is looked at, because the read that reports the end can still
            // deliver samples. done counts bytes, hence the division.
            d.samples.insert(d.samples.end(), f, f + done / sizeof(float));
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
        }
        mpg123_close(h);
    }
    mpg123_delete(h);
    return d;
}

class Track : public ::testing::TestWithParam<const char*> {};

TEST_P(Track, DecodesLastsTwoToThreeMinutesHasNoLongSilenceAndDoesNotClip) {
    Decoded d = DecodeMp3(fs::path(TV_DATA_DIR) / GetParam());
    // Must stop the test on a failed decode: rate 0 would make the window below 0 long, and its
    // loop would never advance.
    ASSERT_EQ(d.rate, 44100);
    ASSERT_EQ(d.channels, 2);
    double seconds = double(d.samples.size()) / 2.0 / double(d.rate);
    EXPECT_GE(seconds, 120.0);
    EXPECT_LE(seconds, 180.0);
    float peak = 0;
    for (float v : d.samples) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    // Quarter-second windows below -50 dBFS: no run of them longer than two seconds.
    const size_t w = size_t(d.rate / 4) * 2;
    int run = 0, longest = 0;
    for (size_t at = 0; at + w <= d.samples.size(); at += w) {
        double sum = 0;
        for (size_t i = at; i < at + w; ++i) sum += double(d.samples[i]) * d.samples[i];
        // 0.00316 is 10^(-50/20). Eight quiet windows in a row make the two seconds allowed below.
        bool quiet = std::sqrt(sum / double(w)) < 0.00316;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 8);
}

// Names each case by the bare file stem, such as a1, since GoogleTest accepts no slashes or dots
// in a parameter name.
INSTANTIATE_TEST_SUITE_P(Music, Track,
                         ::testing::Values("mp3/a1.mp3", "mp3/b1.mp3", "mp3/b2.mp3", "mp3/b3.mp3", "mp3/b4.mp3",
                                           "mp3/b5.mp3", "mp3/b6.mp3", "mp3/b7.mp3", "mp3/b8.mp3"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

TEST(Music, EveryTrackQuotesTheOpeningMotif) {
    // Semitones above the first note, so the motif is found in any key: from 60 it reads 60, 67,
    // 65, 67 and so on. The twelve notes must follow one another in the lead without a note
    // between; their rhythm is not compared.
    const int motif[12] = {0, 7, 5, 7, 8, 7, 3, 5, 3, 2, -1, 0};
    for (int t = 0; t < tvsound::TrackCount; ++t) {
        tvsound::Song song = tvsound::ComposeTrack(t);
        std::vector<int> lead;
        for (const tvsound::Note& n : song.notes)
            if (n.channel == tvsound::MelodyChannel) lead.push_back(n.key);
        bool found = false;
        for (size_t i = 0; i + 12 <= lead.size() && !found; ++i) {
            found = true;
            for (size_t k = 0; k < 12 && found; ++k) found = lead[i + k] - lead[i] == motif[k];
        }
        EXPECT_TRUE(found) << song.file;
    }
}

TEST(Music, RotationTracksDifferInTempoOrKeyAndAreComposedTheSameEveryTime) {
    std::vector<std::pair<double, std::string>> seen;
    for (int t = 0; t < tvsound::TrackCount; ++t) {
        tvsound::Song a = tvsound::ComposeTrack(t), b = tvsound::ComposeTrack(t);
        ASSERT_EQ(a.notes.size(), b.notes.size());
        for (size_t i = 0; i < a.notes.size(); ++i) {
            EXPECT_EQ(a.notes[i].beat, b.notes[i].beat);
            EXPECT_EQ(a.notes[i].key, b.notes[i].key);
            EXPECT_EQ(a.notes[i].velocity, b.notes[i].velocity);
        }
        // Only the pair has to be unique: two tracks may share a tempo if their keys differ, and
        // the opening theme is compared along with the rest.
        std::pair<double, std::string> id{a.bpm, a.key};
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << a.file;
        seen.push_back(id);
    }
}

}  // namespace
