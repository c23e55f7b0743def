// libFuzzer target: any bytes as the campaign's progress file; a refusal says why and keeps no
// mission, and what a good read writes reads back to the same missions.
#include <cstdint>
#include <string>

#include "app/app.h"
#include "world/mission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint32_t won = 1;
    std::string error;
    if (!tv::ParseCampaign(text, won, error)) {
        if (error.empty() || won != 0) __builtin_trap();
        return 0;
    }
    // Only missions 1 .. 8.
    if (won & ~uint32_t(((1u << tv::CampaignMissions) - 1) << 1)) __builtin_trap();
    uint32_t again = 0;
    if (!tv::ParseCampaign(tv::CampaignText(won), again, error) || again != won) __builtin_trap();
    return 0;
}
