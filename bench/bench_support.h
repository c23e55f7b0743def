// What the benchmarks that run against a data folder share.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tv {

// The build's data folder (TV_BENCH_DATA) unless TARVOSS_DATA names another one.
inline std::string BenchDataFolder() {
    if (const char* env = std::getenv("TARVOSS_DATA"); env && *env) return env;
#ifdef TV_BENCH_DATA
    return TV_BENCH_DATA;
#else
    return {};
#endif
}

// The data folder, or an empty name with the benchmark marked skipped when there is none.
inline std::string DataFolderOrSkip(benchmark::State& st) {
    std::string dir = BenchDataFolder();
    std::error_code ec;
    if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / "land.dxg", ec)) return dir;
    st.SkipWithError("no data folder: build with TV_BUILD_DATA=ON or set TARVOSS_DATA");
    return {};
}

}  // namespace tv
