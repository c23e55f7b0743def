#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <vector>

#include "platform/sdl/sdl_icon.h"
#include "platform/silent_media.h"
#include "platform/voices.h"

namespace tv {

namespace {

class SdlClock : public Clock {
public:
    uint64_t NowMs() override { return SDL_GetTicks64(); }
    // Sleeps about 50 ms at most, so the caller has to check the clock again: at 1000 with a
    // target of 1200 it wakes near 1050. A target already past returns at once.
    void SleepUntil(uint64_t ms) override {
        uint64_t now = SDL_GetTicks64();
        if (ms > now) SDL_Delay(uint32_t(std::min<uint64_t>(ms - now, 50)));
    }
};

class SdlDisplay : public Display {
public:
    SdlDisplay(const SdlOptions& o) : options_(o) {}
    // Create can throw half way, so each handle may still be null. The order is the reverse of
    // creation, because the texture belongs to the renderer and the renderer to the window.
    ~SdlDisplay() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    void Create() {
        Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
        // A scale of 2 gives a 1600x1200 window; values outside 1 to 4 are pulled to the nearer
        // end.
        int scale = std::clamp(options_.scale, 1, 4);
        if (!options_.window) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("Tarvoss", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenW * scale,
                                   ScreenH * scale, flags);
        if (!window_) throw GameError(std::string("cannot open the window: ") + SDL_GetError());
        // Drawing in step with the display is tried first; the software renderer is the fallback
        // where no such renderer can be made.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) throw GameError(std::string("cannot draw into the window: ") + SDL_GetError());
        // SDL reads this hint when a texture is created, so it has to be set before the screen
        // texture is made.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // SDL now scales the picture and keeps its shape: on a 1920x1080 desktop it is 1440x1080
        // with a 240 pixel bar on each side.
        SDL_RenderSetLogicalSize(renderer_, ScreenW, ScreenH);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, ScreenW, ScreenH);
        if (!texture_) throw GameError(std::string("cannot make the screen texture: ") + SDL_GetError());
        fullscreen_ = !options_.window;
        // The game draws its own pointer over the picture.
        SDL_ShowCursor(SDL_DISABLE);
    }
    // False until Initialise has been called, and while the window is minimized.
    bool CanDraw() override { return ready_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED); }
    // Expects ScreenW x ScreenH pixels in RGB565 with no gap between rows, hence two bytes a pixel
    // as the pitch. The clear paints the bars beside the picture black, which the texture doesn't
    // cover.
    void Present(const uint16_t* pixels) override {
        SDL_UpdateTexture(texture_, nullptr, pixels, ScreenW * 2);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
    void ToggleFullscreen() override {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    void Initialise() override { ready_ = true; }
    SDL_Window* window() { return window_; }

private:
    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool fullscreen_ = false, ready_ = false;
};

class SdlInput : public Input {
public:
    explicit SdlInput(SdlDisplay& d) : display_(d) {}
    ~SdlInput() override {
        if (pad_) SDL_GameControllerClose(pad_);
    }
    // Pumping refreshes the keyboard state but leaves the events queued, so clicks and key presses
    // are still there for Pump. The result is a snapshot: a key pressed and released between two
    // calls goes unseen.
    void Update() override {
        SDL_PumpEvents();
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        bool padEsc = pad_ && SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A);
        held_[KeyEsc] = k[SDL_SCANCODE_ESCAPE] || padEsc;
        held_[KeyTab] = k[SDL_SCANCODE_TAB];
        held_[Key1] = k[SDL_SCANCODE_1];
        held_[Key2] = k[SDL_SCANCODE_2];
        held_[Key3] = k[SDL_SCANCODE_3];
        held_[KeyF2] = k[SDL_SCANCODE_F2];
        held_[KeyEnter] = k[SDL_SCANCODE_RETURN];
        held_[KeyX] = k[SDL_SCANCODE_X];
        held_[KeyUp] = k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_KP_8];
        held_[KeyDown] = k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_KP_2];
        held_[KeyLeft] = k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_KP_4];
        held_[KeyRight] = k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_KP_6];
        held_[KeyK] = k[SDL_SCANCODE_K];
        held_[KeyJ] = k[SDL_SCANCODE_J];
        held_[KeyH] = k[SDL_SCANCODE_H];
        held_[KeyL] = k[SDL_SCANCODE_L];
    }
    int PointerX() override { return x_; }
    int PointerY() override { return y_; }
    // The range test guards the array, so a value outside the enum reads as not held.
    bool Held(Key k) override { return k >= 0 && k < KeyCount && held_[k]; }
    void Pump() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit_ = true; break;
                case SDL_MOUSEMOTION:
                    // With a logical size set, SDL reports positions in 800x600 picture pixels.
                    x_ = std::clamp(e.motion.x, 0, ScreenW - 1);
                    y_ = std::clamp(e.motion.y, 0, ScreenH - 1);
                    break;
                // A click counts on release and moves the pointer to its own place, clamped to
                // 0..799 and 0..599, so that whoever takes the click finds the position with it.
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        x_ = std::clamp(e.button.x, 0, ScreenW - 1);
                        y_ = std::clamp(e.button.y, 0, ScreenH - 1);
                        ++clicks_;
                    }
                    break;
                case SDL_KEYDOWN:
                    // Holding Alt+Enter sends repeated key events; without the repeat test the
                    // window would flip back and forth.
                    if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat)
                        display_.ToggleFullscreen();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) active_ = true;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) active_ = false;
                    break;
                // SDL also sends this event for controllers plugged in before the start, so no
                // other place has to open one. Here `which` is a device index, as the open call
                // wants. Further pads are ignored while one is open.
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                default: break;
            }
        }
    }
    // Hands out one counted click per call, so two quick clicks between calls are both kept.
    bool TakeClick() override {
        if (clicks_ == 0) return false;
        --clicks_;
        return true;
    }
    bool Active() override { return active_; }
    bool QuitRequested() override { return quit_; }

private:
    SdlDisplay& display_;
    SDL_GameController* pad_ = nullptr;
    bool held_[KeyCount] = {};
    int x_ = ScreenW / 2, y_ = ScreenH / 2, clicks_ = 0;
    bool active_ = true, quit_ = false;
};

// Plays one music track through SDL_mixer. While stopped, the position is pos_; while playing, it
// is startPos_ plus the ticks since startTicks_, and the mixer is asked only whether the track has
// ended.
class MixerMedia : public MediaPlayer {
public:
    explicit MixerMedia(DiskFiles& files) : files_(files) {}
    ~MixerMedia() override { Close(); }
    void SetFileName(const std::string& name) override { name_ = name; }
    const std::string& FileName() const override { return name_; }
    void Open() override {
        // Closing first means that a failed open leaves no track open, instead of the previous one
        // under the new name.
        Close();
        std::string path = files_.Resolve(name_).string();
        if (!files_.Exists(name_)) throw GameError("Cannot open the file " + name_ + ": the specified file was not found");
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) throw GameError(std::string("Cannot open ") + name_ + ": " + Mix_GetError());
        // A length the decoder cannot tell is taken as endless until the track stops by itself;
        // as 0 the keep-alive would start a new track every 10 ms.
        double d = Mix_MusicDuration(music_);
        // A duration of 183.25 s becomes 183250 ms; the negative value SDL_mixer gives for an
        // unknown one becomes UnknownLength.
        length_ = d > 0 ? int64_t(d * 1000.0) : UnknownLength;
        pos_ = 0;
    }
    void Play() override {
        if (!music_) throw GameError("No MCI device open");
        if (playing_) return;
        // A track that ran to its end has pos_ equal to length_ and starts over; one that was
        // stopped earlier resumes.
        if (pos_ >= length_) pos_ = 0;
        if (Mix_PlayMusic(music_, 0) != 0) throw GameError(std::string("Cannot play ") + name_ + ": " + Mix_GetError());
        // The seek acts on the music being played, so it has to follow Mix_PlayMusic. The mixer
        // takes seconds.
        if (pos_ > 0) Mix_SetMusicPosition(double(pos_) / 1000.0);
        startTicks_ = SDL_GetTicks64();
        startPos_ = pos_;
        playing_ = true;
    }
    void Stop() override {
        if (!music_) throw GameError("No MCI device open");
        // Read the position before halting: afterwards the mixer reports no music, and Position
        // would take that for the end of the track.
        pos_ = Position();
        Mix_HaltMusic();
        playing_ = false;
    }
    bool IsOpen() const override { return music_ != nullptr; }
    bool IsPlaying() const override { return playing_; }
    int64_t Position() override {
        if (!music_) throw GameError("No MCI device open");
        if (!playing_) return pos_;
        if (!Mix_PlayingMusic()) {
            // Played to its end.
            playing_ = false;
            pos_ = length_;
            return pos_;
        }
        // Resumed at 60000 and asked 1500 ms later, this gives 61500. The cap at length_ - 1 keeps
        // the full length for a track the mixer has finished, even if the clock runs ahead of it.
        int64_t p = startPos_ + int64_t(SDL_GetTicks64() - startTicks_);
        return std::min(p, length_ > 0 ? length_ - 1 : 0);
    }
    int64_t Length() override {
        if (!music_) throw GameError("No MCI device open");
        return length_;
    }

private:
    // Keeps name_, since Open calls this before it looks up the file.
    void Close() {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
        }
        music_ = nullptr;
        playing_ = false;
    }
    static constexpr int64_t UnknownLength = INT64_MAX;
    DiskFiles& files_;
    std::string name_;
    Mix_Music* music_ = nullptr;
    bool playing_ = false;
    int64_t length_ = 0, pos_ = 0, startPos_ = 0;
    uint64_t startTicks_ = 0;
};

// Converts the sounds to the mixer's format once, at load, so that playing one only has to find a
// channel.
class MixerWaves : public WaveDevice {
public:
    ~MixerWaves() override { Free(); }
    // Every sound adds an entry, even one that stays silent, so the numbers passed to Play match
    // the places in the list.
    void Load(std::vector<Sound> sounds) override {
        Free();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        for (size_t i = 0; i < sounds.size(); ++i) {
            Sound& s = sounds[i];
            SDL_AudioCVT cvt;
            Chunk c;
            // The conversion grows a sound by the rate and channel ratio: a list that claims a
            // very long sound at a low rate would ask for gigabytes. Such a sound stays silent.
            const uint64_t frames = s.channels > 0 ? s.samples.size() / size_t(s.channels) : 0;
            // At 22050 Hz the limit is 661500 frames. The product is taken in 64 bits so that a
            // high rate can't overflow it.
            if (s.rate <= 0 || frames > uint64_t(s.rate) * MaxEffectSeconds) {
                std::fprintf(stderr, "warning: sound %zu of the wave list (%s) is longer than %d s; it stays silent\n",
                             i, s.name.c_str(), MaxEffectSeconds);
            } else if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(s.channels), s.rate, format, Uint8(channels), rate) >= 0) {
                size_t bytes = s.samples.size() * 2;
                // SDL converts in place, so the buffer needs room for the largest stage: 2000
                // bytes with a len_mult of 4 take 8000.
                c.data.assign(bytes * size_t(std::max(cvt.len_mult, 1)), 0);
                std::memcpy(c.data.data(), s.samples.data(), bytes);
                cvt.len = int(bytes);
                cvt.buf = c.data.data();
                if (cvt.needed) SDL_ConvertAudio(&cvt);
                // Without a conversion len_cvt holds no result, so the source length counts.
                // Shrinking doesn't move the vector's memory, and the chunk made next points into
                // it.
                c.data.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
                c.chunk = Mix_QuickLoad_RAW(c.data.data(), Uint32(c.data.size()));
            }
            chunks_.push_back(std::move(c));
        }
    }
    int Count() const override { return int(chunks_.size()); }
    void Play(int n) override {
        if (n < 0 || n >= Count() || !chunks_[size_t(n)].chunk) return;
        const int ch = voices_.Pick([](int c) { return Mix_Playing(c) != 0; });
        // A picked channel that is still busy is cut off to make room. The picker hears of a start
        // only when the mixer accepted it.
        if (Mix_Playing(ch)) Mix_HaltChannel(ch);
        if (Mix_PlayChannel(ch, chunks_[size_t(n)].chunk, 0) >= 0) voices_.Started(ch);
    }

    // Enough voices for the densest battle near the view; past them the oldest gives way.
    static constexpr int MixerChannels = 256;
    static constexpr int MaxEffectSeconds = 30;

private:
    // `chunk` points into `data` without owning the samples. Moving a Chunk keeps that buffer in
    // place; a copy would still point at the original's.
    struct Chunk {
        std::vector<Uint8> data;
        Mix_Chunk* chunk = nullptr;
    };
    // Channels are halted first because they read straight from the buffers freed here.
    // Mix_FreeChunk releases just the chunk's header; the samples go with the vectors.
    void Free() {
        Mix_HaltChannel(-1);
        for (Chunk& c : chunks_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        chunks_.clear();
    }
    std::vector<Chunk> chunks_;
    VoicePicker voices_{MixerChannels};
};

// Remembers the number of sounds so that Count answers as it would with audio.
class NullWaves : public WaveDevice {
public:
    void Load(std::vector<Sound> sounds) override { count_ = int(sounds.size()); }
    int Count() const override { return count_; }
    void Play(int) override {}

private:
    int count_ = 0;
};

class MessageBoxErrors : public ErrorReport {
public:
    explicit MessageBoxErrors(SdlDisplay& d) : display_(d) {}
    void Report(const std::string& text) override {
        // The message box waits for the player, so the text goes to stderr before it.
        std::fprintf(stderr, "error: %s\n", text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tarvoss", text.c_str(), display_.window());
    }

private:
    SdlDisplay& display_;
};

}  // namespace

// Member order matters: input and errors hold references to display, so it is built before them
// and destroyed after them.
struct SdlPlatform::Impl {
    Impl(const std::string& folder, const SdlOptions& o) : files(folder), display(o), input(display), errors(display) {}
    DiskFiles files;
    SdlClock clock;
    SdlDisplay display;
    SdlInput input;
    MessageBoxErrors errors;
    std::unique_ptr<MediaPlayer> media;
    std::unique_ptr<WaveDevice> waves;
    bool mixerOpen = false;
};

SdlPlatform::SdlPlatform(const std::string& dataFolder, const SdlOptions& options) {
    // Audio is left out here, so that a machine without it still gets past this check.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        throw GameError(std::string("cannot start SDL: ") + SDL_GetError());
    impl_ = std::make_unique<Impl>(dataFolder, options);
    impl_->display.Create();
    SetWindowIconFromData(impl_->display.window(), dataFolder);
    bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audio) {
        Mix_Init(MIX_INIT_MP3);
        // A buffer of 1024 frames at 44100 Hz is about 23 ms of sound.
        audio = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    if (audio) {
        // The voice picker in MixerWaves counts on this many channels, so both use the same
        // constant.
        Mix_AllocateChannels(MixerWaves::MixerChannels);
        // Headroom for a blast over loud music: the effects alone never clip.
        Mix_VolumeMusic(MIX_MAX_VOLUME * 7 / 10);
        impl_->mixerOpen = true;
        impl_->media = std::make_unique<MixerMedia>(impl_->files);
        impl_->waves = std::make_unique<MixerWaves>();
    } else {
        std::fprintf(stderr, "warning: no audio device (%s); the game runs silent\n", SDL_GetError());
        silent_ = true;
        impl_->media = std::make_unique<SilentMediaPlayer>(impl_->files, impl_->clock);
        impl_->waves = std::make_unique<NullWaves>();
    }
    // These pointers stay valid as long as this object lives, since Impl sits on the heap and
    // doesn't move.
    platform_.display = &impl_->display;
    platform_.input = &impl_->input;
    platform_.clock = &impl_->clock;
    platform_.media = impl_->media.get();
    platform_.waves = impl_->waves.get();
    platform_.files = &impl_->files;
    platform_.errors = &impl_->errors;
}

SdlPlatform::~SdlPlatform() {
    if (impl_) {
        // Chunks and music are freed while the mixer is still open; the window goes after that,
        // and SDL_Quit comes last.
        impl_->waves.reset();
        impl_->media.reset();
        if (impl_->mixerOpen) {
            Mix_CloseAudio();
            Mix_Quit();
        }
    }
    impl_.reset();
    SDL_Quit();
}

}  // namespace tv
