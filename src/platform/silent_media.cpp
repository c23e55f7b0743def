#include "platform/silent_media.h"

#include <mpg123.h>

#include <algorithm>

namespace tv {

int64_t Mp3LengthMs(const std::vector<uint8_t>& bytes) {
    // mpg123_init is a no-op from 1.27 on, and safe to call again before that.
    mpg123_init();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return -1;
    int64_t result = -1;
    if (mpg123_open_feed(h) == MPG123_OK &&
        mpg123_feed(h, bytes.data(), bytes.size()) == MPG123_OK) {
        // Decode through the whole feed: the frame count gives the exact length.
        long rate = 0;
        int channels = 0, encoding = 0;
        off_t samples = 0;
        unsigned char buf[32768];
        size_t done = 0;
        for (;;) {
            int r = mpg123_read(h, buf, sizeof buf, &done);
            if (r == MPG123_NEW_FORMAT) {
                mpg123_getformat(h, &rate, &channels, &encoding);
                continue;
            }
            if (channels > 0) samples += off_t(done / (size_t(channels) * 2));
            if (r != MPG123_OK) break;
        }
        if (rate > 0) result = int64_t(samples) * 1000 / rate;
    }
    mpg123_delete(h);
    return result;
}

void SilentMediaPlayer::Open() {
    open_ = false;
    playing_ = false;
    pos_ = 0;
    std::vector<uint8_t> bytes;
    try {
        bytes = files_.ReadAll(name_, MaxTrackBytes);
    } catch (const GameError& e) {
        if (std::string(e.what()) == "File not found")
            throw GameError("Cannot open the file " + name_ + ": the specified file was not found");
        throw GameError("Cannot open the file " + name_ + ": " + e.what());
    }
    int64_t len = Mp3LengthMs(bytes);
    if (len <= 0) throw GameError("Cannot play " + name_ + ": the file is not a recognised MP3 track");
    length_ = len;
    open_ = true;
}

void SilentMediaPlayer::Play() {
    if (!open_) throw GameError("No MCI device open");
    if (playing_) return;
    if (pos_ >= length_) pos_ = 0;
    playing_ = true;
    playStart_ = clock_.NowMs();
}

void SilentMediaPlayer::Stop() {
    if (!open_) throw GameError("No MCI device open");
    pos_ = Position();
    playing_ = false;
}

int64_t SilentMediaPlayer::Position() {
    if (!open_) throw GameError("No MCI device open");
    if (!playing_) return pos_;
    int64_t p = pos_ + int64_t(clock_.NowMs() - playStart_);
    if (p >= length_) {
        pos_ = length_;
        playing_ = false;
        return length_;
    }
    return p;
}

int64_t SilentMediaPlayer::Length() {
    if (!open_) throw GameError("No MCI device open");
    return length_;
}

}  // namespace tv
