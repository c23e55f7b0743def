/*
 * Turns the code's Russian texts into the viewer's language and settles which language that is.
 * LocaleLanguage picks a code from a list such as OfferedLanguages builds, SetLanguage loads that
 * code's catalogue into w.Language, and Tr looks texts up there, while FormatText fills arguments
 * into a pattern. An empty w.Language stands for Russian, so a missing translation ends in the
 * source text.
 */
#include "world/texts.h"

#include <algorithm>
#include <charconv>

namespace tv {

// TRANSLATORS: the names of the maps that come with the game, shown in the map list, the new
// game's setup, the replays and the saves.
const char* const ShippedMapNames[4] = {N_("мир 6ти завоевателей"), N_("дуэль"), N_("четыре стороны"),
                                        N_("архипелаг")};

std::string MapTitle(const Viewer& w, std::string_view file) {
    std::string_view stem = file;
    if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".map") stem.remove_suffix(4);
    const std::string_view title = Tr(w, stem);
    // Tr hands back the stem itself when it finds no translation, so equality brings back the
    // whole file name, ".map" included.
    return std::string(title == stem ? file : title);
}

std::string_view Tr(const Viewer& w, std::string_view russian) {
    if (w.Language.Empty()) return russian;
    const std::string_view t = w.Language.Find(russian);
    // An empty translation counts as none. The result can be the argument itself, so it must not
    // outlive the text passed in.
    return t.empty() ? russian : t;
}

// One pass over the pattern, so a % inside an argument's text is copied, not expanded. With the
// arguments 7 and "gun", "%2$s: %1$d%%" appends "gun: 7%".
void FormatText(std::string& out, std::string_view pattern, std::initializer_list<TextArg> args) {
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // The length test guards the reads after it. Only one digit is taken: "%10$d" has a '0'
        // where '$' is due, so it is copied as plain text.
        const bool placeholder = i + 3 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
                                 pattern[i + 2] == '$' && (pattern[i + 3] == 'd' || pattern[i + 3] == 's');
        if (!placeholder) {
            out.push_back('%');
            ++i;
            continue;
        }
        const size_t n = size_t(pattern[i + 1] - '1');
        if (n < args.size()) {
            const TextArg& a = *(args.begin() + n);
            if (a.isText) {
                out.append(a.text);
            } else {
                // An int64_t takes at most 20 characters with its sign, so to_chars cannot run out
                // of room here.
                char buf[24];  // the text pass runs every frame: no allocation for a number
                const auto r = std::to_chars(buf, buf + sizeof buf, a.number);
                out.append(buf, r.ptr);
            }
        }
        i += 4;
    }
}

std::string CataloguePath(std::string_view code) {
    return "locale/" + std::string(code) + "/LC_MESSAGES/tarvoss.mo";
}

namespace {

// A language code as it may name a folder: letters, digits, '_', '@' and '-', at most 32.
bool PlainCode(std::string_view code) {
    // Neither '/' nor '.' passes, so a code stays a single folder name under locale/ when
    // CataloguePath, which checks nothing itself, builds the path.
    if (code.empty() || code.size() > 32) return false;
    return std::all_of(code.begin(), code.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '@' || ch == '-';
    });
}

// A reason for a file of the data folder, the file named once (most reasons of a read name it).
std::string Naming(const std::string& file, const std::string& why) {
    return why.find(file) != std::string::npos ? why : file + ": " + why;
}

}  // namespace

std::vector<std::string> OfferedLanguages(Files& files, std::string* problem) {
    std::vector<std::string> codes{std::string(SourceLanguage)};
    std::vector<uint8_t> list;
    constexpr const char* Linguas = "locale/LINGUAS";
    try {
        // A missing list is not reported: `problem` stays untouched.
        if (!files.Exists(Linguas)) return codes;
        list = files.ReadAll(Linguas, MaxInfoBytes);
    } catch (const GameError& e) {
        // Every language but Russian goes with the list: the player is told which file took them.
        if (problem) *problem = Naming(Linguas, e.what()) + "; only Russian is offered";
        return codes;
    }
    // gettext's LINGUAS: codes separated by blanks or lines, '#' to the end of a line a comment.
    std::string word;
    bool comment = false;
    // Ends the word being read. Duplicates and a listed "ru" are already in `codes` and are
    // dropped; a catalogue whose lookup throws costs only its own language.
    auto take = [&] {
        if (!word.empty() && PlainCode(word) && std::find(codes.begin(), codes.end(), word) == codes.end()) {
            try {
                if (files.Exists(CataloguePath(word))) codes.push_back(word);
            } catch (const GameError&) {
            }
        }
        word.clear();
    };
    for (uint8_t b : list) {
        const char ch = char(b);
        if (ch == '\n') comment = false;
        if (ch == '#') comment = true;
        // A '#' also ends the word before it, so "de#old" yields de; inside a comment the word is
        // empty and take does nothing.
        if (comment || ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') take();
        else word.push_back(ch);
    }
    take();
    return codes;
}

bool SetLanguage(Viewer& w, Files& files, std::string_view code, std::string& err) {
    // Cleared before any check, so a refused code or an unreadable file leaves Russian, not the
    // previous language.
    w.Language.Clear();
    if (code == SourceLanguage) return true;
    if (!PlainCode(code)) {
        err = "no language \"" + std::string(code) + "\"";
        return false;
    }
    const std::string path = CataloguePath(code);
    std::vector<uint8_t> bytes;
    try {
        if (!files.Exists(path)) {
            err = "no catalogue for the language \"" + std::string(code) + "\" (" + path + ")";
            return false;
        }
        bytes = files.ReadAll(path, MaxCatalogueBytes);
    } catch (const GameError& e) {
        err = Naming(path, e.what());
        return false;
    }
    if (!w.Language.Load(bytes, err)) {
        err = path + ": " + err;
        return false;
    }
    w.Language.language = std::string(code);
    return true;
}

std::string_view LanguageCode(const Viewer& w) {
    return w.Language.Empty() ? SourceLanguage : std::string_view(w.Language.language);
}

std::string LocaleLanguage(const std::function<const char*(const char*)>& getenv,
                           const std::vector<std::string>& offered) {
    auto get = [&](const char* name) -> std::string {
        const char* v = getenv(name);
        return v ? std::string(v) : std::string();
    };
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = get(name);
        if (!locale.empty()) break;
    }
    // ll_CC.codeset@modifier: the codeset and the modifier do not choose a catalogue.
    auto bare = [](std::string s) {
        s = s.substr(0, s.find('@'));
        return s.substr(0, s.find('.'));
    };
    const std::string base = bare(locale);
    // "C.UTF-8" lands here too, since bare cuts the codeset. Returning before LANGUAGE is read
    // lets the C locale override that list.
    if (base == "C" || base == "POSIX") return std::string(SourceLanguage);

    std::vector<std::string> candidates;
    const std::string list = get("LANGUAGE");
    // Without a further colon, min turns npos into the list's end, so the last entry is taken too;
    // empty entries are skipped.
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start) candidates.push_back(bare(list.substr(start, end - start)));
        start = end + 1;
    }
    if (!base.empty()) candidates.push_back(base);
    for (const std::string& c : candidates) {
        // Each candidate is tried whole, then cut at '_', before the next: LANGUAGE "de_AT:fr"
        // with only ru and fr offered tries de_AT, de, then fr.
        for (const std::string& tryCode : {c, c.substr(0, c.find('_'))}) {
            if (std::find(offered.begin(), offered.end(), tryCode) != offered.end()) return tryCode;
        }
    }
    return std::string(SourceLanguage);
}

}  // namespace tv
