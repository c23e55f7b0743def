// The texts of the panels and menus, in the face the game draws them with, end before the next
// text or the edge of what lies behind them. Their positions are fixed; the face decides.
#include <gtest/gtest.h>

#include "render/ttf/ttf_text.h"

namespace tv::test::ui {
namespace {

struct Fit {
    const char* text;
    int points, x, limit;
    const char* what;
};

// The widest text of each place, with two-digit counters where a number follows the label.
constexpr Fit Fits[] = {
    {"Статистика", 12, 510, 600, "button cell (500, 600); \"Очистить\" starts at 605"},
    {"Улучшения", 12, 510, 600, "button cell (500, 600); \"Выход\" starts at 605"},
    {"Выпустить", 12, 605, 700, "button cell (600, 700)"},
    {"Очистить", 12, 605, 700, "button cell (600, 700)"},
    {"Всего стцион. оруд:99", 8, 100, 250, "statistics column; the next starts at 250"},
    {"завод андройдных ног:99", 8, 250, 400, "statistics column; the next starts at 400"},
    {"завод ядрометный:99", 8, 400, 550, "statistics column; the next starts at 550"},
    {"завод электроники:99", 8, 550, 710, "statistics strip ends at 712"},
    {"Разведать территорию", 8, 660, 796, "orders panel (640, 800) and its frame"},
    {"Готовность орудий:", 8, 640, 796, "unit panel (600, 800) and its frame"},
    {".Захватить мир", 40, 172, 630, "menu item rectangle (160, 630)"},
    {"<<<  назад  <<<", 40, 172, 630, "menu item rectangle (160, 630)"},
    {"обзор,дальность выстрела и улучшеный антигравы", 14, 172, 648, "menu plate ends at 648"},
    {"посложней (у противников ресурсов в 2_е  больше)", 14, 172, 648, "menu plate ends at 648"},
    {">>>  далее  >>>", 14, 482, 648, "menu plate ends at 648"},
    {"(увеличить грузоподьемность антигравов зо 3х орудий)", 8, 160, 455, "buy button at 455"},
    {"Противник разбит: у него не осталось ни баз, ни роботов, ни башен.", 10, 172, 648, "menu plate ends at 648"},
    {"заводов захвачено: 99", 20, 172, 648, "menu plate ends at 648"},
    {"<<<  в главное меню  <<<", 20, 172, 630, "end screen item rectangle (160, 630)"},
    {"ПОРАЖЕНИЕ", 40, 172, 648, "menu plate ends at 648"},
    {"Мышь - выбор, приказы, кнопки; у края экрана - прокрутка", 12, 172, 648, "menu plate ends at 648"},
    {"версия 1.0.0, лицензия MIT, (c) The Tarvoss developers", 10, 172, 648, "menu plate ends at 648"},
    {"любая клавиша или щелчок здесь - дальше", 8, 272, 546, "pause notice (250, 550) and its bevel"},
    {"ПАУЗА", 40, 320, 546, "pause notice (250, 550) and its bevel"},
};

TEST(TextFit, EveryPanelTextEndsBeforeItsNeighbourInTheDefaultFace) {
    const std::string face = TextRenderer::FindFace("", false);
    ASSERT_FALSE(face.empty()) << "no DejaVu face (scripts/setup.sh installs fonts-dejavu-core)";
    TextRenderer text;
    std::string err;
    ASSERT_TRUE(text.Open(face, TextRenderer::FindFace("", true), err)) << err;
    for (const Fit& f : Fits)
        EXPECT_LE(f.x + text.Width(f.text, f.points), f.limit) << f.text << " (" << f.what << ") in " << face;
}

}  // namespace
}  // namespace tv::test::ui
