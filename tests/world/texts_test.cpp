/*
 * Checks pattern formatting, the choice of a language from environment variables, and the loading
 * of translation catalogues from a data folder. The first two tests run tables of cases without a
 * world or files. The others share a fixture with a temporary folder, a reader over that folder
 * and a new world: they write catalogues or a language list, call the loader, and read the outcome
 * back through the world. SetLanguage has to run before Tr or MapTitle can show a translation.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/disk_files.h"
#include "support/testdata.h"
#include "world/texts.h"

namespace tv::test::world {
namespace {

std::string Format(std::string_view pattern, std::initializer_list<TextArg> args) {
    // The text already in the buffer shows that FormatText appends instead of replacing, so each
    // expected value starts with "<", even for an empty pattern.
    std::string out = "<";
    FormatText(out, pattern, args);
    return out;
}

TEST(Texts, PlaceholdersTakeTheirArgumentByNumberAndNeverReadPastTheList) {
    struct Case {
        std::string_view pattern;
        std::string expected;
    };
    const Case cases[] = {
        {"день:%1$d", "<день:7"},
        {"Энергия:%1$d%%", "<Энергия:7%"},
        {"%2$s: %1$d", "<map.map: 7"},           // reordered
        {"%1$d/%1$d", "<7/7"},                    // used twice
        {"%1$s|%2$d", "<7|map.map"},             // the letter does not decide the kind
        {"[%3$d]", "<[]"},                        // past the arguments: nothing
        {"[%9$s]", "<[]"},
        {"100%", "<100%"},                        // a lone % at the end
        {"%d %s %0$d %1d %1$x", "<%d %s %0$d %1d %1$x"},  // not placeholders: kept
        {"", "<"},
    };
    // Every pattern gets the same two arguments, the number 7 and then a text, so %3$d and %9$s
    // point past the end.
    for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, {7, "map.map"}), c.expected) << c.pattern;
    // This value does not fit in 32 bits, so narrowing it on the way would change the digits.
    EXPECT_EQ(Format("%1$d", {int64_t(-3000000000)}), "<-3000000000");
    EXPECT_EQ(Format("%1$d", {}), "<");
}

TEST(Texts, TheLocalePicksAnOfferedCatalogueInGettextOrder) {
    const std::vector<std::string> offered = {"ru", "en", "pt_BR"};
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::string expected;
    };
    // Variables that are all unset differ from an explicit C locale: LANGUAGE=en alone gives "en",
    // but together with LANG=C.UTF-8 it gives "ru". Where nothing offered matches, the expected
    // answer is "ru", the first entry of the list.
    const Case cases[] = {
        {{}, "ru"},
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "en_GB.UTF-8@euro"}}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "ru"},                                         // none offered
        {{{"LANG", "ru_RU.UTF-8"}}, "ru"},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "en_US"}}, "en"},                    // LC_MESSAGES over LANG
        {{{"LC_MESSAGES", "de_DE"}, {"LC_ALL", "en_US"}}, "en"},                  // LC_ALL over both
        {{{"LANG", "en_US"}, {"LC_ALL", "ru_RU"}}, "ru"},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "fr:en:ru"}}, "en"},                    // first offered of the list
        {{{"LANG", "en_US"}, {"LANGUAGE", "ru"}}, "ru"},                          // LANGUAGE first
        {{{"LANGUAGE", "pt_BR:en"}, {"LANG", "pt_BR.UTF-8"}}, "pt_BR"},         // ll_CC before ll
        {{{"LANG", "pt_PT"}}, "ru"},                                               // pt alone is not offered
        {{{"LANGUAGE", "en"}, {"LANG", "C.UTF-8"}}, "ru"},                        // an explicit C locale
        {{{"LANGUAGE", "en"}, {"LC_ALL", "POSIX"}}, "ru"},
        {{{"LANGUAGE", "en"}}, "en"},
        {{{"LANGUAGE", "::"}, {"LANG", "en_US"}}, "en"},
        {{{"LANG", ""}, {"LC_MESSAGES", "en_US"}}, "en"},                          // empty counts as unset
    };
    for (const Case& c : cases) {
        // Behaves like getenv: null for an unset name, and an empty string for a variable set to
        // nothing, so the two cases stay distinct. The pointer refers into the case's own map,
        // which outlives the call.
        auto get = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(LocaleLanguage(get, offered), c.expected) << shown;
    }
}

// GoogleTest builds a new fixture for each test, so files and the chosen language do not carry
// over from one test to the next.
class Language : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // A name may contain a folder, as "locale/LINGUAS" does, so its parents are created first;
        // folders that already exist are no error.
        std::filesystem::create_directories((folder.path() / name).parent_path());
        WriteBytes(folder.path() / name, bytes);
    }
    void WriteText(const std::string& name, const std::string& text) {
        Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Must stay declared before the reader, which takes this folder's path when it is initialised.
    TempFolder folder{"language"};
    DiskFiles files{folder.path()};
    WorldPtr w = NewWorld();
};

TEST_F(Language, TheDataFolderOffersTheCataloguesItHasRussianFirst) {
    EXPECT_EQ(OfferedLanguages(files), std::vector<std::string>{"ru"}) << "no LINGUAS";
    Write(CataloguePath("en"), MoFile({}));
    Write(CataloguePath("de"), MoFile({}));
    // A code without a catalogue, one that would leave the folder, Russian and repeats.
    WriteText("locale/LINGUAS", "# languages\nen fr\n../../x\nde # German\r\nru en\n");
    // The order follows the list, except that "ru" leads although the file names it last. "fr"
    // drops out for want of a catalogue, and the second "en" adds nothing.
    EXPECT_EQ(OfferedLanguages(files), (std::vector<std::string>{"ru", "en", "de"}));

    // A list too large to read offers Russian alone, and says which file took the others.
    std::string list = "en de\n";
    // Padding a valid list with spaces to one byte over the limit leaves its size as the only
    // reason to refuse it.
    list.resize(MaxInfoBytes + 1, ' ');
    WriteText("locale/LINGUAS", list);
    std::string problem;
    EXPECT_EQ(OfferedLanguages(files, &problem), std::vector<std::string>{"ru"});
    EXPECT_NE(problem.find("locale/LINGUAS: too large"), std::string::npos) << problem;
}

TEST_F(Language, SetLanguageLoadsACatalogueAndFallsBackToRussianWithAMessage) {
    Write(CataloguePath("en"), MoFile({{"Радар", "Radar"}}));
    Write(CataloguePath("xx"), {1, 2, 3, 4, 5});
    std::string err;
    ASSERT_TRUE(SetLanguage(*w, files, "en", err)) << err;
    EXPECT_EQ(LanguageCode(*w), "en");
    EXPECT_EQ(Tr(*w, "Радар"), "Radar");
    EXPECT_EQ(Tr(*w, "Выход"), "Выход") << "a message the catalogue lacks stays as written";

    struct Case {
        const char* code;
        const char* says;
    };
    std::vector<uint8_t> huge = MoFile({{"Радар", "Radar"}});
    // The front is still a valid catalogue, so the refusal must come from the size, one byte over
    // the limit.
    huge.resize(MaxCatalogueBytes + 1);
    Write(CataloguePath("big"), huge);
    for (const Case& c : {Case{"xx", "damaged catalogue"}, Case{"de", "no catalogue"}, Case{"../en", "no language"},
                          Case{"", "no language"}, Case{"big", "too large"}}) {
        // Each case starts from loaded English. Otherwise the world would still be Russian from
        // the previous failure, and the checks below could not tell a fallback from no change.
        ASSERT_TRUE(SetLanguage(*w, files, "en", err));
        // Emptied so that a message left from an earlier turn cannot satisfy the search below.
        err.clear();
        EXPECT_FALSE(SetLanguage(*w, files, c.code, err)) << c.code;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.code << ": " << err;
        // The catalogue is named once, however the read failed.
        const std::string path = CataloguePath(c.code);
        EXPECT_EQ(err.find(path), err.rfind(path)) << c.code << ": " << err;
        EXPECT_EQ(LanguageCode(*w), "ru") << c.code;
        EXPECT_EQ(Tr(*w, "Радар"), "Радар") << c.code;
    }
    ASSERT_TRUE(SetLanguage(*w, files, "en", err));
    // Russian succeeds with no catalogue written for it. A failed load also ends in Russian, so
    // only the return value and the message tell the two apart.
    EXPECT_TRUE(SetLanguage(*w, files, "ru", err));
    EXPECT_EQ(Tr(*w, "Радар"), "Радар");
}

TEST_F(Language, AResetWorldKeepsItsLanguage) {
    Write(CataloguePath("en"), MoFile({{"Радар", "Radar"}}));
    std::string err;
    ASSERT_TRUE(SetLanguage(*w, files, "en", err)) << err;
    // A value other than 0 proves that the reset really ran, and did not keep the language merely
    // by doing nothing.
    w->GameState = 5;
    ResetWorld(*w);
    EXPECT_EQ(w->GameState, 0);
    EXPECT_EQ(Tr(*w, "Радар"), "Radar");
}

TEST_F(Language, AMapIsNamedInTheLanguageWhereTheCatalogueHasItsName) {
    Write(CataloguePath("en"), MoFile({{"дуэль", "Duel"}}));
    std::string err;
    // The catalogue's key is the bare name "дуэль", so "дуэль.map" has to match without its
    // extension. Where no translation is found, the name comes back exactly as given, extension
    // included.
    const struct {
        const char* language;
        const char* file;
        const char* shown;
    } cases[] = {
        {"ru", "дуэль.map", "дуэль.map"},    // Russian shows the file's name, as ever
        {"en", "дуэль.map", "Duel"},         // the file name stays, the player reads its name
        {"en", "дуэль", "Duel"},             // as the replays and the saves name it
        {"en", "своя.map", "своя.map"},      // a player's own map: its file's name
        {"en", ".map", ".map"},
        {"en", "", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetLanguage(*w, files, c.language, err)) << err;
        EXPECT_EQ(MapTitle(*w, c.file), c.shown) << c.language << " " << c.file;
    }
}

}  // namespace
}  // namespace tv::test::world
