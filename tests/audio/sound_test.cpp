/*
 * Runs the music and sound effect code against a headless platform whose clock moves only when a
 * test calls SleepUntil, so track positions can be checked to the millisecond. Each test gets its
 * own platform and world, joined through the world's platform pointer, while the data folder is
 * made once and shared by the suite. A test that changes files there has to put them back.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "audio/audio.h"
#include "platform/headless/headless.h"
#include "support/testdata.h"

namespace tv::test::audio {
namespace {

class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new test::TempFolder("sound");
        test::MakeDataFolder(data_->path());
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }
    // Needs data_, which gtest has already set: SetUpTestSuite runs before the first fixture is
    // built.
    SoundTest() : hp_(data_->str()) {
        w_->platform = &hp_.platform;
        hp_.errors.quiet = true;
        // Eighteen empty sounds make 0 to 17 the valid numbers, so 18 is the first one past the
        // list.
        hp_.waves.Load(std::vector<Sound>(18));
    }
    static test::TempFolder* data_;
    HeadlessPlatform hp_;
    // Declared after hp_ so that it is destroyed first, while the platform it points to still
    // exists.
    WorldPtr w_ = NewWorld();
};
test::TempFolder* SoundTest::data_ = nullptr;

TEST_F(SoundTest, EffectsPlayOnlyInPlayStatesWithEffectsOn) {
    w_->EffectsOn = 1;
    for (int state = 1; state <= 14; ++state) {
        hp_.waves.played.clear();
        w_->GameState = uint8_t(state);
        PlayEffect(*w_, 9);
        PlayEffect(*w_, 9);  // overlapping copies of one sound
        EXPECT_EQ(hp_.waves.played.size(), state <= 4 ? 2u : 0u) << state;
    }
    // The loop ended in state 14, which is silent by itself; the state has to change for the empty
    // list to say anything about EffectsOn.
    w_->GameState = MapView;
    w_->EffectsOn = 0;
    hp_.waves.played.clear();
    PlayEffect(*w_, 14);
    EXPECT_TRUE(hp_.waves.played.empty());
    w_->EffectsOn = 1;
    PlayEffect(*w_, 18);  // past the list
    PlayEffect(*w_, -1);
    EXPECT_TRUE(hp_.waves.played.empty());
}

TEST_F(SoundTest, TheRotationStartsWhenATrackHasPlayedToItsEnd) {
    PlayOpeningTrack(*w_);
    int64_t len = hp_.media.Length();
    EXPECT_GT(len, 900);
    EXPECT_LT(len, 1100);
    MusicKeepAlive(*w_);
    EXPECT_EQ(hp_.media.FileName(), "mp3\\a1.mp3");
    // One millisecond before the end the track still counts as playing, so the keep-alive must
    // leave it alone.
    hp_.clock.SleepUntil(uint64_t(len) - 1);
    MusicKeepAlive(*w_);
    EXPECT_EQ(hp_.media.FileName(), "mp3\\a1.mp3");
    uint32_t seed = w_->game->RandomSeed;
    hp_.clock.SleepUntil(uint64_t(len));
    MusicKeepAlive(*w_);
    EXPECT_NE(w_->game->RandomSeed, seed);
    // Repeats the draw from the seed saved before the keep-alive: 0 to 7 plus 1 names one of b1 to
    // b8.
    Game copy{};
    copy.RandomSeed = seed;
    int n = RandomBelow(copy, 8) + 1;
    EXPECT_EQ(hp_.media.FileName(), "mp3/b" + std::to_string(n) + ".mp3");
    EXPECT_TRUE(hp_.media.IsPlaying());
}

// What a loaded game asks of the player: the saved track at the saved position.
TEST_F(SoundTest, SeekMovesTheTrackAndAStoppedOneStartsThere) {
    SilentMediaPlayer& m = hp_.media;
    m.SetFileName("mp3\\a1.mp3");
    EXPECT_THROW(m.Seek(10), GameError);  // nothing open
    m.Open();
    const int64_t len = m.Length();
    m.Seek(400);
    EXPECT_FALSE(m.IsPlaying());
    EXPECT_EQ(m.Position(), 400);
    m.Play();
    // Position follows the clock from the sought place: 400 + 100 = 500, and after the next seek
    // 200 + 50 = 250.
    hp_.clock.SleepUntil(hp_.clock.NowMs() + 100);
    EXPECT_EQ(m.Position(), 500);
    m.Seek(200);  // while playing: runs on from there
    hp_.clock.SleepUntil(hp_.clock.NowMs() + 50);
    EXPECT_EQ(m.Position(), 250);
    m.Seek(-5);
    EXPECT_EQ(m.Position(), 0);
    // Past the end it stands at the end, and the rotation moves on as after a track played out.
    m.Seek(len + 500);
    EXPECT_EQ(m.Position(), len);
    MusicKeepAlive(*w_);
    // Only the prefix is compared, since the track number is random.
    EXPECT_EQ(m.FileName().rfind("mp3/b", 0), 0u) << m.FileName();
}

TEST_F(SoundTest, AStoppedTrackIsNotReplacedAndResumesWhereItStopped) {
    PlayOpeningTrack(*w_);
    hp_.clock.SleepUntil(300);
    hp_.media.Stop();
    // Far past the track's length, yet a stopped track keeps its place at 300; playing from 5000
    // to 5100 then gives 400.
    hp_.clock.SleepUntil(5000);
    MusicKeepAlive(*w_);
    EXPECT_EQ(hp_.media.FileName(), "mp3\\a1.mp3");
    EXPECT_EQ(hp_.media.Position(), 300);
    hp_.media.Play();
    hp_.clock.SleepUntil(5100);
    EXPECT_EQ(hp_.media.Position(), 400);
}

TEST_F(SoundTest, KeepAliveWithNoTrackOpenCompletesAndTheClockRuns) {
    hp_.media.SetFileName("mp3/none.mp3");
    EXPECT_THROW(hp_.media.Open(), GameError);
    EXPECT_FALSE(hp_.media.IsOpen());
    EXPECT_THROW(hp_.media.Length(), GameError);
    Timer2Timer(*w_);
    EXPECT_EQ(w_->game->Minute, 2);
}

TEST_F(SoundTest, AMissingRotationTrackEndsTheTimerTickWithAnError) {
    // All eight tracks must go, because the rotation picks one at random and a single one left
    // could be found.
    std::filesystem::rename(data_->path() / "mp3" / "b1.mp3", data_->path() / "mp3" / "b1.bak");
    std::filesystem::rename(data_->path() / "mp3" / "b2.mp3", data_->path() / "mp3" / "b2.bak");
    for (int i = 3; i <= 8; ++i)
        std::filesystem::copy_file(data_->path() / "mp3" / ("b" + std::to_string(i) + ".mp3"),
                                   data_->path() / "mp3" / ("b" + std::to_string(i) + ".bak"));
    for (int i = 3; i <= 8; ++i) std::filesystem::remove(data_->path() / "mp3" / ("b" + std::to_string(i) + ".mp3"));
    PlayOpeningTrack(*w_);
    hp_.clock.SleepUntil(5000);
    EXPECT_FALSE(RunSequence(*w_, [this] { Timer2Timer(*w_); }));
    EXPECT_EQ(w_->game->Minute, 0);  // the tick ended at the keep-alive
    EXPECT_EQ(hp_.errors.reported.size(), 1u);
    EXPECT_TRUE(RunSequence(*w_, [this] { Timer2Timer(*w_); }));  // nothing open now: silent
    EXPECT_EQ(w_->game->Minute, 2);
    // Later tests share this folder. The checks above are EXPECTs, so a failed one still lets the
    // test get here.
    for (int i = 1; i <= 8; ++i)
        std::filesystem::rename(data_->path() / "mp3" / ("b" + std::to_string(i) + ".bak"),
                                data_->path() / "mp3" / ("b" + std::to_string(i) + ".mp3"));
}

}  // namespace
}  // namespace tv::test::audio
