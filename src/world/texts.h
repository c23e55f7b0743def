// The one translation call of every text the game shows, and the choice of language.
//
// The texts in the code are Russian, as the game shows them; they are the message ids of the catalogues
// (po/, extracted by xgettext with the keywords Tr:2 and N_). A text built from parts is one
// message with numbered placeholders, %1$d for a number and %1$s for a text, so that a translation
// may put them in another order; %% is a percent sign.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "world/world.h"

namespace tv {

// The text to draw for `russian` in the world's language: its translation, or the Russian
// text itself when the language is Russian or the catalogue has none for it.
std::string_view Tr(const Viewer& w, std::string_view russian);

// The names of the shipped maps (their file names less ".map"), for the catalogue.
extern const char* const ShippedMapNames[4];
// A map's name as the player reads it: in the viewer's language where the catalogue has the
// file's name less ".map", otherwise `file` as it is (a player's own map, and every map in
// Russian). The files keep their names.
std::string MapTitle(const Viewer& w, std::string_view file);

// Marks a text of a table for the catalogue template; the table's reader passes it to Tr.
constexpr const char* N_(const char* russian) { return russian; }

// One argument of a message with placeholders.
struct TextArg {
    TextArg(int64_t n) : number(n) {}
    TextArg(int n) : number(n) {}
    TextArg(std::string_view s) : isText(true), text(s) {}
    TextArg(const char* s) : isText(true), text(s) {}
    TextArg(const std::string& s) : isText(true), text(s) {}
    bool isText = false;
    int64_t number = 0;
    std::string_view text;
};

// Appends `pattern` to `out` with %N$d / %N$s (N = 1 to 9) replaced by argument N, written as
// what it is whatever letter the catalogue gave. A placeholder past the arguments writes nothing,
// any other % is kept as it stands: a translation can garble its line, never read past the list.
void FormatText(std::string& out, std::string_view pattern, std::initializer_list<TextArg> args);

// ---- The language ------------------------------------------------------------------------------
// The language the texts are written in, which needs no catalogue.
constexpr std::string_view SourceLanguage = "ru";

// The catalogue of language `code` in the data folder.
std::string CataloguePath(std::string_view code);

// The languages the data folder offers (its locale/LINGUAS, written by the build), Russian
// first; a code without its catalogue is left out. A list that cannot be read offers Russian
// alone, and `problem`, when given, says why, naming the file.
std::vector<std::string> OfferedLanguages(Files& files, std::string* problem = nullptr);

// Switches the world's texts to `code`: Russian drops the catalogue, any other code loads
// its catalogue from the data folder. When the catalogue is missing or damaged the texts are the
// Russian ones and `err` says why. This is the one entry the command line, the options menu and
// the settings file go through.
bool SetLanguage(Viewer& w, Files& files, std::string_view code, std::string& err);
// The code of the world's language.
std::string_view LanguageCode(const Viewer& w);

// The language the player's locale asks for among `offered`: the entries of LANGUAGE (a colon
// list), then the first set of LC_ALL, LC_MESSAGES and LANG, each tried as ll_CC, then ll.
// An explicit C or POSIX locale, or none that is offered, gives Russian.
std::string LocaleLanguage(const std::function<const char*(const char*)>& getenv,
                           const std::vector<std::string>& offered);

}  // namespace tv
