#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "platform/sdl/sdl_platform.h"
#include "support/testdata.h"

namespace tv::test::platform {
namespace {

// Passes every call on to the real device and counts what the game asked for.
class CountingWaves : public WaveDevice {
public:
    explicit CountingWaves(WaveDevice& real) : real_(real) {}
    void Load(std::vector<Sound> sounds) override { real_.Load(std::move(sounds)); }
    int Count() const override { return real_.Count(); }
    void Play(int n) override {
        played.push_back(n);
        real_.Play(n);
    }
    std::vector<int> played;

private:
    WaveDevice& real_;
};

void PlaceGunner(Viewer& w, int side, int slot, int x, int y) {
    int32_t* u = w.game->ROBOTS[side][slot];
    u[Life] = u[MaxLife] = 100;
    u[X] = x;
    u[Y] = y;
    u[R] = 1;
    u[Foot] = 1;
    u[Gun1] = 1;
    u[TurretR] = 1;
    u[Order] = OrderHold;
    u[Speed] = 10;
    u[HomeX] = x;
    u[HomeY] = y;
    w.game->MapLayers[Occupant][x][y] = (side - 1) * 500 + slot;
}

// The real SDL build, with SDL's disk audio driver standing in for a sound card: the opening
// track plays at start-up, the rotation follows it, and a battle in view plays its effects.
TEST(SdlAudio, MusicAndEffectsGoThroughTheMixer) {
    test::TempFolder data("sdl-audio");
    test::MakeDataFolder(data.path());
    std::string out = (data.path() / "audio.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        SdlPlatform sdl(data.str(), SdlOptions{.window = true, .scale = 1});
        ASSERT_FALSE(sdl.silent()) << "the disk audio driver did not open";
        Program game;
        game.platform = sdl.platform();
        CountingWaves waves(*sdl.platform().waves);
        game.platform.waves = &waves;
        Viewer& w = *game.world;
        ASSERT_TRUE(RunSequence(w, [&w] { FormCreate(w); }));
        EXPECT_EQ(game.platform.media->FileName(), "mp3\\a1.mp3");
        EXPECT_TRUE(game.platform.media->IsPlaying());
        w.GameState = MapView;
        w.ViewX = 40;
        w.ViewY = 40;
        PlaceGunner(w, 2, 1, 45, 45);
        PlaceGunner(w, 3, 1, 47, 45);
        Scheduler sched(w, game.platform.clock->NowMs());
        uint64_t end = game.platform.clock->NowMs() + 2500;
        while (game.platform.clock->NowMs() < end) {
            uint64_t next = std::min(sched.NextDue(), end);
            game.platform.clock->SleepUntil(next);
            sched.RunInstant(game.platform.clock->NowMs());
        }
        // The one-second opening track has ended and the rotation took over.
        EXPECT_EQ(game.platform.media->FileName().rfind("mp3/b", 0), 0u) << game.platform.media->FileName();
        EXPECT_NE(std::count(waves.played.begin(), waves.played.end(), 9), 0) << "no machine-gun sound";
    }
    std::ifstream f(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 44100u);
    EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != 0; })) << "the mixer wrote only silence";
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
}

// The mixer's player moves within a track for a loaded game: a stopped track starts at the
// position it was moved to, a playing one runs on from there.
TEST(SdlAudio, SeekMovesTheMixersTrack) {
    test::TempFolder data("sdl-seek");
    test::MakeDataFolder(data.path());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (data.path() / "audio.raw").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        SdlPlatform sdl(data.str(), SdlOptions{true, 1});
        ASSERT_FALSE(sdl.silent()) << "the disk audio driver did not open";
        MediaPlayer& m = *sdl.platform().media;
        m.SetFileName("mp3\\a1.mp3");
        EXPECT_THROW(m.Seek(10), GameError);
        m.Open();
        ASSERT_GT(m.Length(), 600);
        m.Seek(400);
        EXPECT_EQ(m.Position(), 400);
        m.Play();
        EXPECT_GE(m.Position(), 400);
        m.Seek(100);
        EXPECT_GE(m.Position(), 100);
        EXPECT_LT(m.Position(), 400);
        m.Stop();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_VIDEODRIVER");
}

// A track whose length the decoder cannot tell (for this mixer, a MIDI tune) counts as endless
// while it plays, so the keep-alive, which starts the next track when the position reaches the
// length, leaves it alone; once the tune has stopped by itself the position reaches the length
// and the next track follows, as after any track.
TEST(SdlAudio, ATrackOfUnknownLengthPlaysUntilItStopsByItself) {
    test::TempFolder data("sdl-unknown-length");
    {
        // Eight notes of half a second (96 ticks a beat, 120 beats a minute), then the end.
        std::vector<uint8_t> track;
        for (uint8_t note = 60; note < 68; ++note) track.insert(track.end(), {0x00, 0x90, note, 0x40, 0x60, 0x80, note, 0x40});
        track.insert(track.end(), {0x00, 0xff, 0x2f, 0x00});
        std::vector<uint8_t> midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                                     uint8_t(track.size())};
        midi.insert(midi.end(), track.begin(), track.end());
        std::filesystem::create_directories(data.path() / "mp3");
        std::ofstream((data.path() / "mp3" / "tune.mid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(midi.data()), std::streamsize(midi.size()));
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (data.path() / "audio.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        SdlPlatform sdl(data.str(), SdlOptions{true, 1});
        ASSERT_FALSE(sdl.silent()) << "the disk audio driver did not open";
        MediaPlayer& m = *sdl.platform().media;
        m.SetFileName("mp3\\tune.mid");
        m.Open();
        EXPECT_EQ(m.Length(), INT64_MAX) << "the mixer told a length: this file no longer shows the case";
        m.Play();
        EXPECT_TRUE(m.IsPlaying());
        EXPECT_LT(m.Position(), m.Length());
        // The disk driver plays faster than real time; the tune ends well within this.
        for (int waited = 0; waited < 10000 && m.Position() < m.Length(); waited += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(m.Position(), m.Length()) << "the tune never stopped";
        EXPECT_FALSE(m.IsPlaying());
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_VIDEODRIVER");
}

// A wave list may claim any length at any rate: the conversion to the mixer's format is bounded,
// so a tiny file cannot ask for gigabytes (the sanitizer build would stop at such a request).
TEST(SdlAudio, ASoundTooLongToConvertStaysSilentAndTheOthersPlay) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    test::TempFolder data("sdl-long-sound");
    const std::string out = (data.path() / "audio.raw").string();
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        SdlPlatform sdl(data.str(), SdlOptions{true, 1});
        ASSERT_FALSE(sdl.silent()) << "the disk audio driver did not open";
        WaveDevice& waves = *sdl.platform().waves;
        Sound endless{"endless", 1000, 1, std::vector<int16_t>(15'000'000, 100)};
        Sound shot{"shot", 22050, 1, std::vector<int16_t>(2205, 1000)};
        waves.Load({endless, shot});
        EXPECT_EQ(waves.Count(), 2);
        waves.Play(0);
        // Far more overlapping shots than voices: the oldest give way, nothing fails.
        for (int i = 0; i < 600; ++i) waves.Play(1);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
}

// Without a sound device the game runs silent: music and effects go to devices that take them
// and play nothing.
TEST(SdlAudio, NoAudioDeviceRunsTheGameSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    test::TempFolder data("sdl-no-audio");
    test::MakeDataFolder(data.path());
    {
        SdlPlatform sdl(data.str(), SdlOptions{true, 1});
        EXPECT_TRUE(sdl.silent());
        Program game;
        game.platform = sdl.platform();
        Viewer& w = *game.world;
        ASSERT_TRUE(RunSequence(w, [&w] { FormCreate(w); }));
        game.platform.waves->Play(1);
        EXPECT_EQ(w.GameState, IntroScreen);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace tv::test::platform
