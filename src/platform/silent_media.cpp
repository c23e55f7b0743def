#include "platform/silent_media.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tv {

namespace {

// The bytes as a file for mpg123's reader.
struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

ssize_t ReadMemory(void* handle, void* buf, size_t n) {
    auto* f = static_cast<MemoryFile*>(handle);
    n = std::min(n, f->bytes->size() - f->pos);
    if (n > 0) std::memcpy(buf, f->bytes->data() + f->pos, n);
    f->pos += n;
    return ssize_t(n);
}

off_t SeekMemory(void* handle, off_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(handle);
    const int64_t size = int64_t(f->bytes->size());
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(f->pos) : size;
    if (offset > size || offset < -size) return -1;
    const int64_t to = base + int64_t(offset);
    if (to < 0 || to > size) return -1;
    f->pos = size_t(to);
    return off_t(to);
}

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The encoder's count of frames and bytes in the info frame at the start of the stream (the
// "Xing" or "Info" tag); false when there is none or it lacks either count.
bool EncoderCounts(const std::vector<uint8_t>& b, uint32_t& frames, uint32_t& size, size_t& first) {
    size_t at = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        at = 10 + (size_t(b[6] & 0x7F) << 21 | size_t(b[7] & 0x7F) << 14 | size_t(b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    if (at + 4 > b.size()) return false;
    const uint32_t header = BigEndian32(b, at);
    if ((header >> 21) != 0x7FF) return false;
    const bool mpeg1 = ((header >> 19) & 3) == 3, mono = ((header >> 6) & 3) == 3;
    const size_t tag = at + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (tag + 16 > b.size()) return false;
    const bool named = std::memcmp(&b[tag], "Xing", 4) == 0 || std::memcmp(&b[tag], "Info", 4) == 0;
    if (!named || (BigEndian32(b, tag + 4) & 3) != 3) return false;
    frames = BigEndian32(b, tag + 8);
    size = BigEndian32(b, tag + 12);
    first = at;
    return true;
}

// Bytes of the layer III frame with this header, 0 for any other header (other layers, free
// format, reserved values).
size_t Layer3FrameBytes(uint32_t header) {
    static constexpr int Mpeg1Kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int Mpeg2Kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int Rates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    if ((header >> 21) != 0x7FF || ((header >> 17) & 3) != 1) return 0;
    const unsigned version = (header >> 19) & 3, rateIndex = (header >> 10) & 3, kbpsIndex = (header >> 12) & 15;
    if (version == 1 || rateIndex == 3) return 0;
    const int kbps = version == 3 ? Mpeg1Kbps[kbpsIndex] : Mpeg2Kbps[kbpsIndex];
    if (kbps == 0) return 0;
    const size_t perFrame = version == 3 ? 144 : 72;
    return perFrame * size_t(kbps) * 1000 / size_t(Rates[version][rateIndex]) + ((header >> 9) & 1);
}

// True when the stream from `at` is layer III frames back to back to the last byte, every one
// with the first one's version, rate and channel mode, `frames` of them after the info frame.
// A damaged header anywhere breaks the chain, and the decoder might then drop or add frames.
bool WholeChain(const std::vector<uint8_t>& b, size_t at, uint32_t frames) {
    constexpr uint32_t Fixed = 0xFFFF0CC0;  // sync, version, layer, protection, rate, mode
    if (at + 4 > b.size()) return false;
    const uint32_t first = BigEndian32(b, at);
    uint64_t count = 0;
    while (at < b.size()) {
        if (at + 4 > b.size()) return false;
        const uint32_t header = BigEndian32(b, at);
        const size_t n = Layer3FrameBytes(header);
        if (n < 4 || (header & Fixed) != (first & Fixed) || n > b.size() - at) return false;
        at += n;
        ++count;
    }
    return count == uint64_t(frames) + 1;
}

// The length from a walk over the frame headers, without decoding, for a stream that is whole
// as its encoder wrote it: the frames walked and the file's size agree with the encoder's own
// counts and no frame needed a resync. Then the walk gives the decoder's sample count (the
// encoder's delay and padding taken off the same way). -1 for any other stream.
int64_t Mp3LengthFromHeaders(const std::vector<uint8_t>& bytes) {
    uint32_t frames = 0, size = 0;
    size_t start = 0;
    if (!EncoderCounts(bytes, frames, size, start) || size != bytes.size() || !WholeChain(bytes, start, frames))
        return -1;
    mpg123_init();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return -1;
    MemoryFile file{&bytes, 0};
    int64_t result = -1;
    if (mpg123_param(h, MPG123_ADD_FLAGS, MPG123_NO_RESYNC | MPG123_QUIET, 0) == MPG123_OK &&
        mpg123_replace_reader_handle(h, ReadMemory, SeekMemory, nullptr) == MPG123_OK &&
        mpg123_open_handle(h, &file) == MPG123_OK && mpg123_scan(h) == MPG123_OK &&
        mpg123_framelength(h) == off_t(frames)) {
        const off_t samples = mpg123_length(h);
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK && rate > 0 && samples > 0)
            result = int64_t(samples) * 1000 / rate;
    }
    mpg123_delete(h);
    return result;
}

}  // namespace

int64_t Mp3LengthMs(const std::vector<uint8_t>& bytes) {
    const int64_t fromHeaders = Mp3LengthFromHeaders(bytes);
    return fromHeaders > 0 ? fromHeaders : Mp3LengthMsDecoded(bytes);
}

int64_t Mp3LengthMsDecoded(const std::vector<uint8_t>& bytes) {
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

void SilentMediaPlayer::Seek(int64_t ms) {
    if (!open_) throw GameError("No MCI device open");
    pos_ = std::clamp<int64_t>(ms, 0, length_);
    playStart_ = clock_.NowMs();
}

int64_t SilentMediaPlayer::Length() {
    if (!open_) throw GameError("No MCI device open");
    return length_;
}

}  // namespace tv
