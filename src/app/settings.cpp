/*
 * Reads the settings text into a Settings and writes one back, and turns changes seen in the
 * running game into file writes. On the way in, LoadSettings fetches the bytes, ParseSettings
 * filters the lines and hands them to the INI reader, and its callback passes each value of the
 * game section to TakeValue. On the way out, Observe and TakeWindow compare the present state with
 * an earlier one and give the differences to Change, which edits both forms and calls Write only
 * if the stored form differs. Apply has to run before the first Observe, or the values it puts
 * into the viewer would count as the player's changes.
 */
#include "app/settings.h"

#include <ini.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "ui/lobby.h"
#include "world/texts.h"

namespace tv {

namespace {

constexpr size_t MaxSettingsBytes = 64 * 1024;
constexpr int MaxPlace = 100000;  // far beyond any desktop, well inside an int

// The whole text must be one decimal number within lo and hi: "12" passes, while "12x", " 12",
// "+12" and an empty text fail. On failure `out` keeps its old value, which the callers rely on
// for their defaults.
bool ToInt(const char* text, int lo, int hi, int& out) {
    const std::string_view s(text);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ToFlag(const char* text, bool& out) {
    int v = 0;
    if (!ToInt(text, 0, 1, v)) return false;
    out = v == 1;
    return true;
}

// The number goes through a plain int first, so a refused value leaves the optional as it was and
// does not turn it into a present 0.
bool ToPlace(const char* text, int lo, std::optional<int>& out) {
    int v = 0;
    if (!ToInt(text, lo, MaxPlace, v)) return false;
    out = v;
    return true;
}

// A name or an address as its field on the network screens would take it as typed.
bool ToNetText(const char* text, NetField field, std::string& out) {
    const std::string_view v(text);
    // The text is entered into an empty field and must come back unchanged. Whatever EditField
    // would drop, cut or alter makes the value bad; it is not quietly shortened.
    if (v.empty() || EditField(field, "", v) != v) return false;
    out = v;
    return true;
}

constexpr const char* NotText = "not a text file";
// The longest line the INI reader takes whole (its buffer of 200 holds 199 bytes, the line's end
// among them).
constexpr size_t MaxIniLine = 198;

// Travels through the INI reader as its untyped user pointer. It points at a Settings local to
// ParseSettings, so it is valid only during that parse.
struct Reading {
    Settings* s;
    std::vector<std::string> bad;  // every key with a value out of its range, as written
};

// Returns false for a bad value and true for a good one or an unknown key. A false return may
// leave `s` half changed, as with a binding that clashes, so the caller must pass a copy and drop
// it on failure.
bool TakeValue(Settings& s, std::string_view key, const char* value) {
    if (key == "music") return ToFlag(value, s.music);
    if (key == "effects") return ToFlag(value, s.effects);
    if (key == "cars") return ToFlag(value, s.cars);
    if (key == "skin") return ToInt(value, 1, 2, s.skin);
    if (key == "autosave") {
        const std::string_view v(value);
        if (v == "off") s.autosave = AutosaveEvery::Off;
        else if (v == "day") s.autosave = AutosaveEvery::Day;
        else if (v == "week") s.autosave = AutosaveEvery::Week;
        else return false;
        return true;
    }
    if (key == "side_colours") {
        const std::string_view v(value);
        if (v != "usual" && v != "distinct") return false;
        s.distinctColours = v == "distinct";
        return true;
    }
    if (key == "fullscreen") return ToFlag(value, s.fullscreen);
    if (key == "scale") return ToInt(value, 1, MaxWindowScale, s.scale);
    if (key == "scale_mode") {
        // A name that ParseScaleMode does not know leaves the mode alone and is reported as bad.
        auto m = ParseScaleMode(value);
        if (m) s.scaleMode = *m;
        return m.has_value();
    }
    if (key == "grab") return ToFlag(value, s.grab);
    if (key == "language") {
        const std::string_view v(value);
        // One to sixteen characters, each checked below to be a lower-case ASCII letter. An empty
        // value is bad here, because no chosen language is expressed by leaving the line out.
        if (v.empty() || v.size() > 16) return false;
        for (char c : v)
            if (c < 'a' || c > 'z') return false;
        s.language = v;
        return true;
    }
    if (key == "net_name") return ToNetText(value, NetField::Name, s.netName);
    if (key == "net_address") return ToNetText(value, NetField::Address, s.netAddress);
    if (key == "host_port") return ToInt(value, 1, 65535, s.hostPort);
    if (key == "join_port") return ToInt(value, 1, 65535, s.joinPort);
    if (key == "window_x") return ToPlace(value, -MaxPlace, s.windowX);
    if (key == "window_y") return ToPlace(value, -MaxPlace, s.windowY);
    if (key == "window_w") return ToPlace(value, MinWindowW, s.windowW);
    if (key == "window_h") return ToPlace(value, MinWindowH, s.windowH);
    if (key == "scroll_speed") {
        int v = 0;
        if (!ToInt(value, 1, ScrollSpeeds, v)) return false;
        s.scrollSpeed = v;
        return true;
    }
    if (key.starts_with("key_")) {
        const std::optional<Key> k = KeyBySettingName(key.substr(4));
        if (!k) return true;  // a key of a newer game
        // The binding is stored before the clash check below. That works because a false return
        // discards the whole copy, binding included.
        if (!ParseBinding(value, s.keys.keys[*k])) return false;
        // A key of the keyboard bound by two lines: the later one is the mistake.
        for (int other = 0; other < KeyCount; ++other) {
            // Only keys bound by earlier lines can clash. A default that holds the same scan code
            // is no obstacle; ParseSettings takes it away afterwards. Skipping the key itself lets
            // a second line for the same game key replace the first.
            if (other == *k || !(s.keysSet & (uint32_t{1} << other))) continue;
            for (int16_t sc : s.keys.keys[*k])
                if (sc != 0 && std::ranges::find(s.keys.keys[other], sc) != std::end(s.keys.keys[other])) return false;
        }
        s.keysSet |= uint32_t{1} << *k;
        return true;
    }
    return true;  // a key of a newer game
}

// Returns 1, the reader's sign for success, even for a bad value. The line number the reader gives
// back therefore speaks of syntax alone, while bad values are gathered in `bad`.
int OnValue(void* user, const char* section, const char* name, const char* value) {
    auto* r = static_cast<Reading*>(user);
    if (std::string_view(section) != "game") return 1;
    // A bad value is the key's default; the others stay as the player set them.
    Settings one = *r->s;
    if (TakeValue(one, name, value)) *r->s = one;
    else r->bad.push_back(std::string(name) + " = " + value);
    return 1;
}

}  // namespace

std::string FormatSettings(const Settings& s) {
    std::string t = "[game]\n";
    // The INI reader takes " ;" for a comment, even right after the "=": the key ";" follows it
    // with no space.
    auto put = [&t](const char* key, const std::string& v) {
        // With a binding text of ";" the line ends in " =;", whereas "= ;" would read back as an
        // empty value.
        t += std::string(key) + (v.starts_with(';') ? " =" : " = ") + v + "\n";
    };
    put("music", s.music ? "1" : "0");
    put("effects", s.effects ? "1" : "0");
    put("cars", s.cars ? "1" : "0");
    put("skin", std::to_string(s.skin));
    put("autosave", s.autosave == AutosaveEvery::Off ? "off" : s.autosave == AutosaveEvery::Week ? "week" : "day");
    put("side_colours", s.distinctColours ? "distinct" : "usual");
    put("fullscreen", s.fullscreen ? "1" : "0");
    put("scale", std::to_string(s.scale));
    put("scale_mode", ScaleModeName(s.scaleMode));
    put("grab", s.grab ? "1" : "0");
    if (!s.language.empty()) put("language", s.language);
    // Both halves or neither, matching ParseSettings, which drops a lone half.
    if (s.windowX && s.windowY) {
        put("window_x", std::to_string(*s.windowX));
        put("window_y", std::to_string(*s.windowY));
    }
    if (s.windowW && s.windowH) {
        put("window_w", std::to_string(*s.windowW));
        put("window_h", std::to_string(*s.windowH));
    }
    if (!s.netName.empty()) put("net_name", s.netName);
    if (!s.netAddress.empty()) put("net_address", s.netAddress);
    if (s.hostPort > 0) put("host_port", std::to_string(s.hostPort));
    if (s.joinPort > 0) put("join_port", std::to_string(s.joinPort));
    if (s.scrollSpeed) put("scroll_speed", std::to_string(*s.scrollSpeed));
    for (int k = 0; k < KeyCount; ++k)
        if (s.keysSet & (uint32_t{1} << k))
            put(("key_" + std::string(KeySettingName(Key(k)))).c_str(), FormatBinding(s.keys.keys[k]));
    return t;
}

// Works on a local Settings and assigns `out` near the end, also when it returns false over single
// bad lines. Only the NUL test returns before that assignment, so a caller must look at the error
// text to tell the two failures apart.
bool ParseSettings(const std::string& text, Settings& out, std::string& error) {
    if (text.find('\0') != std::string::npos) {
        error = NotText;
        return false;
    }
    // The INI reader cuts a line at 199 bytes and reads its tail as a line of its own: comments of
    // any length go before it sees them, and a longer line of another kind is refused whole.
    std::vector<std::string> problems;
    std::string kept;
    kept.reserve(text.size());
    size_t number = 0;
    // The `<=` also visits what follows the last newline, even if empty. For "a\nb" the starts are
    // 0 and 2, then `at` becomes 4, past the size of 3, and the loop ends.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        const bool comment = first != std::string_view::npos && (line[first] == ';' || line[first] == '#');
        // The size counts a trailing carriage return but not the newline: 198 bytes are kept, 199
        // are reported.
        if (!comment && line.size() > MaxIniLine) problems.push_back("line " + std::to_string(number) + " is too long");
        else if (!comment) kept.append(line);
        // Dropped lines still leave their newline, so the line number from the INI reader matches
        // the player's file.
        kept += '\n';
        at = end + 1;
    }
    Settings s;
    Reading r{&s, {}};
    const int line = ini_parse_string(kept.c_str(), OnValue, &r);
    // A positive result is the first line that failed to parse; a negative one means the reader
    // could not do its work at all.
    if (line != 0) problems.push_back(line > 0 ? "line " + std::to_string(line) + " does not parse" : "cannot be read");
    for (const std::string& b : r.bad) problems.push_back("a value out of its range: " + b);
    // A key the player bound leaves the game key that had it at first, whatever the order of the
    // lines, so the file written reads back to the same keys.
    auto boundByPlayer = [&s](int16_t sc) {
        for (int k = 0; k < KeyCount; ++k)
            if ((s.keysSet & (uint32_t{1} << k)) && std::ranges::find(s.keys.keys[k], sc) != std::end(s.keys.keys[k]))
                return true;
        return false;
    };
    for (int k = 0; k < KeyCount; ++k) {
        // Keys the player bound are left as written; only defaults give way.
        if (s.keysSet & (uint32_t{1} << k)) continue;
        for (int16_t& sc : s.keys.keys[k])
            if (sc != 0 && boundByPlayer(sc)) sc = 0;
        // Moves the second binding up when the first was taken. If a default pair is 30 and 75 and
        // the player gave 30 to another game key, the pair becomes 0 and 75, then 75 and 0.
        if (s.keys.keys[k][0] == 0) std::swap(s.keys.keys[k][0], s.keys.keys[k][1]);
    }
    // A place or a size is used only whole.
    if (s.windowX.has_value() != s.windowY.has_value()) s.windowX = s.windowY = std::nullopt;
    if (s.windowW.has_value() != s.windowH.has_value()) s.windowW = s.windowH = std::nullopt;
    out = s;
    error.clear();
    for (const std::string& p : problems) error += (error.empty() ? "" : "; ") + p;
    return problems.empty();
}

std::filesystem::path SettingsFile() {
    const std::filesystem::path dir = UserConfigDir();
    return dir.empty() ? dir : dir / "settings.ini";
}

Settings LoadSettings(const std::filesystem::path& file, std::string& warning) {
    warning.clear();
    Settings s;
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link does not pass for a missing
    // file and goes on to the read. The error_code form keeps a failed look from throwing.
    if (file.empty() || std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
        return s;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadUserFile(file, MaxSettingsBytes, bytes, error)) {
        warning = error + "; the settings are the defaults for this run";
        return s;
    }
    if (!ParseSettings(std::string(bytes.begin(), bytes.end()), s, error)) {
        // Tells a refused text from one with a few bad lines, where `s` already holds the good
        // values and is returned with a warning.
        if (error == NotText) {
            warning = file.string() + ": " + error + "; the file is ignored and the defaults are used";
            return Settings{};
        }
        warning = file.string() + ": " + error + "; those take their defaults, the other settings are kept";
    }
    return s;
}

bool SaveSettings(const std::filesystem::path& file, const Settings& s, std::string& error) {
    if (file.empty()) {
        error = "no home folder to keep the settings in";
        return false;
    }
    const std::string text = FormatSettings(s);
    return WriteFileAtomically(file, text.data(), text.size(), error);
}

SettingsKeeper::SettingsKeeper(std::filesystem::path file, const Settings& stored, const Settings& run)
    : file_(std::move(file)), stored_(stored), run_(run) {}

// Covers only what lives in the viewer. The language, the pointer grab and the window's settings
// are not passed on here.
void ApplySettings(const Settings& s, Viewer& w) {
    w.MusicOn = s.music ? 1 : 0;
    w.EffectsOn = s.effects ? 1 : 0;
    w.CarsOn = s.cars ? 1 : 0;
    w.SkinChoice = s.skin;
    w.AutosaveMode = s.autosave;
    w.SideColours = s.distinctColours ? 1 : 0;
    w.Keys = s.keys;
    w.ScrollSpeed = uint8_t(s.scrollSpeed.value_or(DefaultScrollSpeed));
    w.NetForm.used = {s.netName, s.netAddress, s.hostPort, s.joinPort};
}

void SettingsKeeper::Apply(Viewer& w) const {
    ApplySettings(run_, w);
    MediaPlayer& m = *w.platform->media;
    if (!run_.music && m.IsOpen() && m.IsPlaying()) m.Stop();
}

// Compares a snapshot of the viewer with the last one, field by field. If the command line chose
// skin 2 over a stored 1 and the player only switches the effects off, the skin is 2 in both
// snapshots, so the file keeps 1.
void SettingsKeeper::Observe(const Viewer& w) {
    Seen now{w.MusicOn,      w.EffectsOn, w.CarsOn, w.SkinChoice, w.SideColours, w.ScrollSpeed,
             w.AutosaveMode, w.Keys,      std::string(LanguageCode(w)), w.NetForm.used};
    if (seen_ == now) return;
    // The first look only learns what the run started with.
    if (!seen_) {
        seen_ = std::move(now);
        return;
    }
    // One line a setting: what the player changed since the last look goes into the settings;
    // a value out of its range stays in the world alone.
    using Take = void (*)(const Seen& was, const Seen& now, Settings& s);
    // Change runs each entry twice, on the run's form and on a copy of the stored one, so an entry
    // may depend only on the two snapshots and must set a value, not toggle it.
    static constexpr Take Takes[] = {
        [](const Seen& a, const Seen& b, Settings& s) { if (b.music != a.music) s.music = b.music != 0; },
        [](const Seen& a, const Seen& b, Settings& s) { if (b.effects != a.effects) s.effects = b.effects != 0; },
        [](const Seen& a, const Seen& b, Settings& s) { if (b.cars != a.cars) s.cars = b.cars != 0; },
        [](const Seen& a, const Seen& b, Settings& s) {
            if (b.skin != a.skin && (b.skin == 1 || b.skin == 2)) s.skin = b.skin;
        },
        [](const Seen& a, const Seen& b, Settings& s) { if (b.language != a.language) s.language = b.language; },
        [](const Seen& a, const Seen& b, Settings& s) {
            if (b.scroll != a.scroll && b.scroll >= 1 && b.scroll <= ScrollSpeeds) s.scrollSpeed = b.scroll;
        },
        [](const Seen& a, const Seen& b, Settings& s) {
            for (int k = 0; k < KeyCount; ++k)
                if (!std::ranges::equal(b.keys.keys[k], a.keys.keys[k])) {
                    std::ranges::copy(b.keys.keys[k], s.keys.keys[k]);
                    // Without this bit FormatSettings would leave the binding out and the next run
                    // would start with the default.
                    s.keysSet |= uint32_t{1} << k;
                }
        },
        [](const Seen& a, const Seen& b, Settings& s) { if (b.autosave != a.autosave) s.autosave = b.autosave; },
        [](const Seen& a, const Seen& b, Settings& s) {
            if (b.colours != a.colours) s.distinctColours = b.colours != 0;
        },
        [](const Seen& a, const Seen& b, Settings& s) { if (b.net.name != a.net.name) s.netName = b.net.name; },
        [](const Seen& a, const Seen& b, Settings& s) {
            if (b.net.address != a.net.address) s.netAddress = b.net.address;
        },
        [](const Seen& a, const Seen& b, Settings& s) {
            if (b.net.hostPort != a.net.hostPort) s.hostPort = b.net.hostPort;
        },
        [](const Seen& a, const Seen& b, Settings& s) {
            if (b.net.joinPort != a.net.joinPort) s.joinPort = b.net.joinPort;
        },
    };
    // The snapshot moves on before the settings are edited, so a value refused for its range is
    // not offered again at the next look.
    const Seen was = std::exchange(*seen_, std::move(now));
    Change([&](Settings& s) {
        for (const Take take : Takes) take(was, *seen_, s);
    });
}

// The first call only records where the window started. Later, each move restarts the wait: with
// 1000 ms to settle and moves at 5000 and 5400, the place is taken at the first call from 6400 on.
// A window back where it began yields no difference and no write.
void SettingsKeeper::ObserveWindow(const WindowPlace& p, uint64_t nowMs, uint64_t settleMs) {
    if (!lastPlace_) {
        lastPlace_ = p;
        base_ = p;
        return;
    }
    if (p != *lastPlace_) {
        lastPlace_ = p;
        placePending_ = true;
        placeSince_ = nowMs;
    }
    if (placePending_ && nowMs >= placeSince_ + settleMs) TakeWindow(p);
}

// Does not wait for the window to settle. TakeWindow clears the pending mark, so a second call
// does nothing.
void SettingsKeeper::Flush() {
    if (placePending_ && lastPlace_) TakeWindow(*lastPlace_);
}

void SettingsKeeper::TakeWindow(const WindowPlace& p) {
    placePending_ = false;
    // Only what moved since the run began or since the last write: a size the command line
    // chose stays out of the file while the player only moves the window.
    const WindowPlace was = base_;
    base_ = p;
    Change([&](Settings& s) {
        if (p.fullscreen != was.fullscreen) s.fullscreen = p.fullscreen;
        // x and y are stored together even if one moved, since a lone half would be dropped on
        // reading. A place without a positive width is not recorded.
        if ((p.x != was.x || p.y != was.y) && p.w > 0) {
            s.windowX = p.x;
            s.windowY = p.y;
        }
        // The same minimums as in TakeValue, so a size written here is not refused for being too
        // small at the next start.
        if ((p.w != was.w || p.h != was.h) && p.w >= MinWindowW && p.h >= MinWindowH) {
            s.windowW = p.w;
            s.windowH = p.h;
        }
    });
}

// Change has already updated stored_, so after a failure nothing is lost for the run: the next
// write carries the earlier change too. No retry happens until another change calls for one.
void SettingsKeeper::Write() {
    std::string error;
    ++writes_;
    if (SaveSettings(file_, stored_, error)) {
        error_.clear();
        return;
    }
    // The same error in a row is printed once. A good write clears error_, so a later failure is
    // printed again even with the same text.
    if (error_ != error) std::fprintf(stderr, "tarvoss: cannot keep the settings: %s\n", error.c_str());
    error_ = error;
}

}  // namespace tv
