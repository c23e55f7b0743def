// libFuzzer target: any bytes given to the image and wave list readers.
#include <cstdint>
#include <vector>

#include "formats/dxg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    try {
        tv::DecodeImageList(bytes);
    } catch (const tv::GameError&) {
    }
    try {
        tv::DecodeWaveList(bytes);
    } catch (const tv::GameError&) {
    }
    return 0;
}
