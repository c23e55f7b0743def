#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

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

void PlaceGunner(World& w, int side, int slot, int x, int y) {
    int32_t* u = w.ROBOTS[side][slot];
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
    w.MapLayers[Occupant][x][y] = (side - 1) * 500 + slot;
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
        SdlPlatform sdl(data.str(), SdlOptions{true, 1});
        ASSERT_FALSE(sdl.silent()) << "the disk audio driver did not open";
        Game game;
        game.platform = sdl.platform();
        CountingWaves waves(*sdl.platform().waves);
        game.platform.waves = &waves;
        World& w = *game.world;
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
        Game game;
        game.platform = sdl.platform();
        World& w = *game.world;
        ASSERT_TRUE(RunSequence(w, [&w] { FormCreate(w); }));
        game.platform.waves->Play(1);
        EXPECT_EQ(w.GameState, IntroScreen);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace tv::test::platform
