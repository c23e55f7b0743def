// libFuzzer target: any text as a map recipe of `tarvoss-map build`; a recipe it accepts is built.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "generate.h"
#include "recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tvmap::Recipe r;
    try {
        r = tvmap::ParseRecipe(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    static tv::WorldPtr w = tv::NewWorld();
    static tv::WorldPtr empty = tv::NewWorld();
    CopyWorld(*w, *empty);
    try {
        tvmap::GenerateMap(r, *w);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
