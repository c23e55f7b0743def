// tarvoss-sound: makes the wave list and the music of the data folder.
//   tarvoss-sound --out build/data            build wavelist1.dxg and mp3/*.mp3
//   tarvoss-sound --out build/data --wav DIR  decode what was built into WAV files (for viewing)
#include <CLI/CLI.hpp>
#include <mpg123.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dsp.h"
#include "effects.h"
#include "music.h"
#include "render.h"
#include "formats/dxg.h"

namespace fs = std::filesystem;

namespace {

// Takes the complete contents and creates any folders above the target first. The rename replaces
// an older file of the same name, so a rebuild needs no delete beforehand.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    // Written beside the target and renamed, so an interrupted build leaves no half file.
    fs::path tmp = path;
    // Extends the file name instead of adding a path element: wavelist1.dxg becomes
    // wavelist1.dxg.part in the same folder, so the rename stays within one file system.
    tmp += ".part";
    std::ofstream f(tmp, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    // Tested after close because buffered bytes may reach the disk only then. A failed open, write
    // or flush all leave the stream in error, and the throw comes before the target is touched.
    if (!f) throw std::runtime_error("cannot write " + tmp.string());
    fs::rename(tmp, path);
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path.string());
    // The stream-buffer iterators copy raw bytes without skipping whitespace; an empty file gives
    // an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Builds the 44-byte header and the samples in memory, low byte first whatever the machine's own
// byte order. Samples are expected interleaved by channel.
void WriteWav(const fs::path& path, int rate, int channels, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
    uint32_t data = uint32_t(samples.size() * 2);
    // The RIFF size counts what follows its own field: one second of mono at 44100 Hz has 88200
    // data bytes, so 88236 is written here.
    tag("RIFF"); u32(36 + data); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(uint32_t(channels)); u32(uint32_t(rate));
    // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    u32(uint32_t(rate * channels * 2)); u16(uint32_t(channels * 2)); u16(16);
    tag("data"); u32(data);
    for (int16_t s : samples) u16(uint16_t(s));
    WriteFile(path, b);
}

// Returns interleaved 16-bit samples and fills in rate and channels from the stream. The handle is
// a plain C resource, so each way out after its creation has to delete it, the throw below
// included.
std::vector<int16_t> DecodeMp3(const fs::path& path, long& rate, int& channels) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (!h) throw std::runtime_error("mpg123 failed to start");
    std::vector<int16_t> out;
    int enc = 0;
    if (mpg123_open(h, path.c_str()) != MPG123_OK || mpg123_getformat(h, &rate, &channels, &enc) != MPG123_OK) {
        mpg123_delete(h);
        throw std::runtime_error("cannot decode " + path.string());
    }
    // Clearing the accepted formats and then allowing just this one pins the output to 16-bit
    // samples, which the cast in the loop relies on.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);
    std::vector<unsigned char> buf(1 << 16);
    for (;;) {
        size_t done = 0;
        int r = mpg123_read(h, buf.data(), buf.size(), &done);
        const int16_t* s = reinterpret_cast<const int16_t*>(buf.data());
        // The count is in bytes, hence the halving. Appending comes before the result is looked
        // at, so a read that also reports the end still contributes its samples.
        out.insert(out.end(), s, s + done / 2);
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(h);
    mpg123_delete(h);
    return out;
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes the Tarvoss sound effects (wavelist1.dxg) and music (mp3/)"};
    std::string out = "data", soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2", wav;
    // hardware_concurrency may return 0 when the number is unknown; the floor of 1 keeps at least
    // one worker.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--out", out, "data folder to fill");
    app.add_option("--soundfont", soundFont, "General MIDI sound font")->check(CLI::ExistingFile);
    app.add_option("--jobs", jobs, "worker threads (default: the cores there are)")->check(CLI::PositiveNumber);
    bool effectsOnly = false;
    app.add_flag("--effects-only", effectsOnly, "make only the wave list");
    app.add_option("--wav", wav, "instead of building: decode the built files into WAVs in this folder");
    CLI11_PARSE(app, argc, argv);

    try {
        if (!wav.empty()) {
            std::vector<tv::Sound> fx = tv::DecodeWaveList(ReadFile(fs::path(out) / "wavelist1.dxg"));
            for (size_t i = 0; i < fx.size(); ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "fx%02zu.wav", i);
                WriteWav(fs::path(wav) / name, fx[i].rate, fx[i].channels, fx[i].samples);
            }
            for (int t = 0; t < tvsound::TrackCount; ++t) {
                // These names have to match the file fields in the track table: track 0 is
                // mp3/a1.mp3, track 3 is mp3/b3.mp3.
                fs::path mp3 = fs::path(out) / (t == 0 ? "mp3/a1.mp3" : "mp3/b" + std::to_string(t) + ".mp3");
                long rate = 0;
                int ch = 0;
                std::vector<int16_t> pcm = DecodeMp3(mp3, rate, ch);
                WriteWav(fs::path(wav) / (mp3.stem().string() + ".wav"), int(rate), ch, pcm);
            }
            std::cout << "decoded into " << wav << "\n";
            return 0;
        }

        auto t0 = std::chrono::steady_clock::now();
        std::mutex say;
        // Jobs 0..8 are the tracks, the last one the wave list: the slow jobs first keeps the cores busy.
        const int jobCount = 1 + tvsound::TrackCount;
        // Starting the counter at the last job makes the wave list the only one handed out. Both
        // counters are atomic because the workers share them without a lock.
        std::atomic<int> nextJob{effectsOnly ? jobCount - 1 : 0}, finished{0};
        // Sized before the threads start: each track job writes its own slot, so summaries need no
        // lock, while errors grows and is guarded by the mutex.
        std::vector<std::string> errors, summaries(static_cast<size_t>(tvsound::TrackCount));
        auto work = [&] {
            // fetch_add gives each job number to exactly one worker, and a worker leaves once it
            // draws a number past the end.
            for (int job; (job = nextJob.fetch_add(1)) < jobCount;) {
                auto t1 = std::chrono::steady_clock::now();
                std::ostringstream line;
                try {
                    if (job == jobCount - 1) {
                        std::vector<tv::Sound> fx = tvsound::MakeEffects();
                        WriteFile(fs::path(out) / "wavelist1.dxg", tv::EncodeWaveList(fx));
                        line << "wavelist1.dxg: " << fx.size() << " effects";
                    } else {
                        int t = job;
                        tvsound::Song song = tvsound::ComposeTrack(t);
                        tvsound::Stereo pcm = tvsound::RenderSong(song, soundFont);
                        tvsound::Master(pcm);
                        WriteFile(fs::path(out) / song.file, tvsound::EncodeMp3(pcm, 192));
                        // Length from the rendered frames, not from the beats: 125.7 s prints as
                        // 2:05.
                        double secs = double(pcm.Frames()) / tvsound::Rate;
                        line << song.file << ": \"" << song.title << "\", " << song.key << ", " << song.bpm << " bpm, "
                             << int(secs) / 60 << ":" << (int(secs) % 60 < 10 ? "0" : "") << int(secs) % 60;
                        std::ostringstream sum;
                        sum << song.file << " \"" << song.title << "\" - " << song.mood << "\n  " << song.key << ", "
                            << song.bpm << " bpm, 4/4, " << secs << " s, " << song.notes.size() << " notes\n  sections:";
                        for (const auto& s : song.sections) sum << " " << s.name << " (" << s.bars << " bars: " << s.chords << ")";
                        sum << "\n  instruments:";
                        for (const auto& i : song.instruments) sum << " " << i << ";";
                        sum << " drum kit " << song.program[9];
                        summaries[size_t(t)] = sum.str();
                    }
                } catch (const std::exception& e) {
                    // An exception leaving a thread function would end the program, so it is
                    // stored as text and the worker goes on with the next job.
                    std::lock_guard<std::mutex> lock(say);
                    errors.push_back(e.what());
                    continue;
                }
                int done = ++finished;
                std::lock_guard<std::mutex> lock(say);
                std::cout << "[" << done << "/" << jobCount << "] " << line.str() << " (" << Since(t1) << " s)"
                          << std::endl;
            }
        };
        std::vector<std::thread> pool;
        for (unsigned i = 0; i < std::min<unsigned>(jobs, jobCount); ++i) pool.emplace_back(work);
        // Joining first makes it valid to read errors and summaries below without the lock.
        for (auto& th : pool) th.join();
        for (const auto& e : errors) std::cerr << "tarvoss-sound: " << e << "\n";
        if (!errors.empty()) return 1;
        // Slots stay empty when only the wave list was made.
        for (const auto& s : summaries)
            if (!s.empty()) std::cout << s << "\n";
        std::cout << "sound and music done in " << Since(t0) << " s on " << std::min<unsigned>(jobs, jobCount)
                  << " threads" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "tarvoss-sound: " << e.what() << "\n";
        return 1;
    }
}
