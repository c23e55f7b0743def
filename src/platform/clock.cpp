/*
 * Local time is Unix time plus the zone's offset from UTC, or plain Unix time if the conversion
 * fails; the default Seek throws.
 */
#include <chrono>
#include <ctime>

#include "platform/platform.h"

namespace tv {

int64_t Clock::LocalCalendarSeconds() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    if (!localtime_r(&now, &local)) return int64_t(now);
    return int64_t(now) + int64_t(local.tm_gmtoff);
}

void MediaPlayer::Seek(int64_t) { throw GameError("This media player cannot move within a track"); }

}  // namespace tv
