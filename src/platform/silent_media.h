// A media player that plays nothing but keeps a track's real length (read from the MP3) and a
// position that runs with the clock. The headless build uses it, and the SDL build falls back to
// it when there is no audio device, so the music rotation happens when it would in play.
#pragma once

#include "platform/platform.h"

namespace tv {

// Length in ms of an MP3 held in memory, or -1 when it does not decode. Read from the frame
// headers; a file whose headers give no length is decoded instead.
int64_t Mp3LengthMs(const std::vector<uint8_t>& bytes);
// The same by decoding every frame: the plain form.
int64_t Mp3LengthMsDecoded(const std::vector<uint8_t>& bytes);

class SilentMediaPlayer : public MediaPlayer {
public:
    SilentMediaPlayer(Files& files, Clock& clock) : files_(files), clock_(clock) {}
    void SetFileName(const std::string& name) override { name_ = name; }
    const std::string& FileName() const override { return name_; }
    void Open() override;
    void Play() override;
    void Stop() override;
    bool IsOpen() const override { return open_; }
    bool IsPlaying() const override { return playing_; }
    int64_t Position() override;
    int64_t Length() override;
    void Seek(int64_t ms) override;

private:
    Files& files_;
    Clock& clock_;
    std::string name_;
    bool open_ = false, playing_ = false;
    int64_t length_ = 0, pos_ = 0;
    uint64_t playStart_ = 0;
};

}  // namespace tv
