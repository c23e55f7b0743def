// Which mixer channel a new effect takes, kept apart from the mixer so the rule can be tested.
#pragma once

#include <cstdint>
#include <vector>

namespace tv {

class VoicePicker {
public:
    explicit VoicePicker(int channels) : started_(size_t(channels > 0 ? channels : 1), 0) {}
    int Channels() const { return int(started_.size()); }

    // A free channel if there is one; else the one that has played longest, so that in a dense
    // battle the newest shot is heard and the oldest echo gives way. busy(ch) tells whether
    // channel ch still plays.
    template <typename Busy>
    int Pick(Busy busy) const {
        int oldest = 0;
        for (int ch = 0; ch < Channels(); ++ch) {
            if (!busy(ch)) return ch;
            if (started_[size_t(ch)] < started_[size_t(oldest)]) oldest = ch;
        }
        return oldest;
    }
    void Started(int ch) {
        if (ch >= 0 && ch < Channels()) started_[size_t(ch)] = ++serial_;
    }

private:
    std::vector<uint64_t> started_;
    uint64_t serial_ = 0;
};

}  // namespace tv
