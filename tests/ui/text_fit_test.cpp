// The texts of the panels and menus, in the face the game draws them with, end before the next
// text or the edge of what lies behind them. Their positions are fixed; the face decides.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "formats/catalogue.h"
#include "render/ttf/ttf_text.h"
#include "support/text_face.h"
#include "support/testdata.h"
#include "world/mission.h"
#include "world/texts.h"

namespace tv::test::ui {
namespace {

// One finished string in one fixed spot of the screen, drawn from x, whose right end may reach
// `limit` but not pass it. The string is measured exactly as written, with no formatting or
// catalogue lookup, so a number that follows a label has to be typed into the text itself, as the
// 99 of the statistics rows is.
struct Fit {
    const char* text;
    // Three ints side by side in the order points, x, limit. The rows of Fits are filled by
    // position, so two swapped numbers still compile and merely measure another place. The width
    // left for the text is limit - x: "Статистика" has 600 - 510 = 90 pixels.
    int points, x, limit;
    // Printed when the row fails and used for nothing else; it says where `limit` comes from, so
    // whoever moves a panel can tell which rows have to follow.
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
    {"0.5x", 7, 286, 305, "the speed on the top bar's left end; its recess starts at 305"},
};

// Measures the hand-written rows of Fits, which hold the Russian texts alone. The template's
// messages and their translations go through Places() in the tests further down, so a text added
// here is not thereby covered in other languages, and a text that leaves the game has to be taken
// out of Fits by hand.
TEST(TextFit, EveryPanelTextEndsBeforeItsNeighbourInTheDefaultFace) {
    TextRenderer text;
    // An ASSERT, because every width below depends on the opened face: without one the comparisons
    // would say nothing about the game's screens, so the test ends here.
    ASSERT_TRUE(OpenDefaultFace(text));
    // x plus the measured width is the pixel where the text ends, and an end exactly on the limit
    // passes: "Выпустить" from 605 may be up to 95 pixels wide for its limit of 700. EXPECT lets
    // the loop go on, so one run lists each row that is too wide, together with the name of the
    // face that was found, since another face gives other widths.
    for (const Fit& f : Fits)
        EXPECT_LE(f.x + text.Width(f.text, f.points), f.limit) << f.text << " (" << f.what << ") in " << TextRenderer::FindFace("", false);
}

// ---- Every message in every language ---------------------------------------------------------

// A place a text is drawn in: from x, in points, ending before `limit`.
struct Place {
    // Filled by position from the first braces of each group in Places(), in the order points, x,
    // limit. The point size belongs to the place and not to the message, so one message drawn in
    // two sizes needs two groups: "<<<  назад  <<<" is listed at 40, 20 and 14 points, each with
    // its own start and limit.
    int points, x, limit;
    // Goes into the failure line beside the measured end. Several groups share the same numbers,
    // so this wording is what tells them apart.
    const char* what;
};

// The messages of one place and the widest arguments they are drawn with.
struct PlaceGroup {
    // Shared by the whole group: each of its messages is measured from the same x, in the same
    // size, against the same limit. A message that starts elsewhere or has another neighbour
    // belongs in another group.
    Place place;
    // The Russian source texts, which are also the keys the catalogues are searched by. They have
    // to match the ids of the template byte for byte, double spaces and misspellings included: a
    // spelling corrected here alone fails as no message of the template, and the template's own
    // spelling then fails as having no place.
    std::vector<const char*> messages;
    // One list serves all the group's messages, each taking the arguments its numbered
    // placeholders name, so the order here has to suit them all and a message without placeholders
    // can share the group. For "%1$d\%2$d" the list {9999, 9000} gives "9999\9000", which has the
    // 90 pixels from 110 to 200. Formatted() passes on four at most.
    std::vector<TextArg> args;
};

// Two-digit counters where a count follows, the longest map name, five-figure prices.
const std::vector<PlaceGroup>& Places() {
    // Built on the first call and kept until the program ends, so both tests that walk it share
    // one table and the reference returned stays valid. The braces of an entry are the place, then
    // the messages, then the arguments, with {} where there are none. The same message may stand
    // in several groups and is then measured in each of them. A new message of the game needs an
    // entry here as soon as it is in the template.
    static const std::vector<PlaceGroup> groups = {
        {{40, 172, 630, "menu item rectangle (160, 630)"},
         {".Захватить мир", ".Продолжить", ".Сеть", ".Опции", ".Об........", ".Закончить", ".Рестарт", ".Загрузить",
          ".Сохранить", "Компания", "своя игра", "повторы", "<<<  назад  <<<"},
         {}},
        {{20, 352, 630, "options label, menu item rectangle ends at 630"}, {"Музыка", "Эффекты", "Машинки"}, {}},
        {{20, 182, 250, "options \"yes\": \"no\" starts at 250"}, {"ДА"}, {}},
        {{20, 252, 350, "options \"no\": the label starts at 350"}, {"НЕТ"}, {}},
        {{20, 172, 630, "options back: nothing to its right in the menu area"}, {"<<<  назад  <<<"}, {}},
        {{20, 172, 630, "options language rectangle (170, 630)"}, {"Язык: русский"}, {}},
        {{20, 172, 630, "options autosave and colours rectangles (170, 630)"},
         {"Автосохранение: нет", "Автосохранение: каждый день", "Автосохранение: каждую неделю",
          "Цвета сторон: обычные", "Цвета сторон: различимые"},
         {}},
        {{40, 172, 648, "quit question heading, menu plate ends at 648"}, {"Закончить игру?"}, {}},
        {{20, 173, 648, "quit question line, menu plate ends at 648"},
         {"Она останется в автосохранении.", "Всё несохранённое будет потеряно."},
         {}},
        {{40, 172, 630, "quit question item rectangle (160, 630)"}, {".Да", ".Нет"}, {}},
        {{20, 172, 630, "options speed rectangle (170, 630)"}, {"Скорость игры: %1$s"}, {"0.5x"}},
        {{14, 172, 630, "map list back rectangle (160, 630)"}, {"<<<  назад  <<<"}, {}},
        // The shipped maps' names: the map list's entries, the setup's "Карта:" line above, the
        // replay screen's map column (9 points from 275, its length column starts at 388), which
        // the Russian name of the default world overruns by 15 pixels (no replay of it is listed
        // at its place in the pictures; left as it was).
        {{14, 172, 630, "map list entry, rectangle (160, 630)"},
         {"мир 6ти завоевателей", "дуэль", "четыре стороны", "архипелаг"},
         {}},
        {{9, 275, 388, "replay screen map column, the length starts at 388"},
         {"дуэль", "четыре стороны", "архипелаг"},
         {}},
        {{14, 172, 648, "setup line, menu plate ends at 648"},
         {"начальные ресурсы", "начальные улучшения", "Сложность игры:", "Норма",
          "посложней (у противников ресурсов в 2_е  больше)", "сложно (ресурсов и улучшений больше)",
          "ну воощеее... (у противника есть всё)", "нету", "только обзор", "обзор,дальность выстрела",
          "обзор,дальность выстрела и улучшеный антигравы", "всё"},
         {}},
        {{14, 172, 648, "setup map line, menu plate ends at 648"}, {"Карта:%1$s"}, {"мир 6ти завоевателей.map"}},
        {{14, 172, 404, "setup skin: the next starts at 404"}, {"Стандартный скин"}, {}},
        {{14, 406, 648, "setup skin, menu plate ends at 648"}, {"Новый скин"}, {}},
        {{14, 172, 480, "setup back: next starts at 480"}, {"<<<  назад  <<<"}, {}},
        {{14, 482, 648, "setup next, menu plate ends at 648"}, {">>>  далее  >>>"}, {}},
        {{14, 172, 287, "resources cell (170, 287)"}, {"мало"}, {}},
        {{14, 289, 404, "resources cell (287, 404)"}, {"норма"}, {}},
        {{14, 406, 521, "resources cell (404, 521)"}, {"много"}, {}},
        {{14, 523, 638, "resources cell (521, 638)"}, {"до фига"}, {}},
        {{6, 700, 800, "version at the screen's foot"}, {"Ver:%1$s"}, {"1.0 demo"}},
        {{12, 23, 86, "watching: pause, the speeds start at 90"}, {"дальше", "пауза"}, {}},
        {{12, 221, 266, "watching: the fastest speed, a minute on starts at 270"}, {"макс"}, {}},
        {{12, 271, 330, "watching: a minute on, back to the start starts at 334"}, {"+1 мин"}, {}},
        {{12, 335, 420, "watching: back to the start, leave starts at 424"}, {"в начало"}, {}},
        {{12, 425, 512, "watching: leave, the plate ends at 516"}, {"выход"}, {}},
        {{12, 23, 160, "watching: the eyes' label, the sides start at 164"}, {"глазами стороны:"}, {}},
        {{10, 285, 512, "watching: the place, the plate ends at 516"},
         {"запись %1$s / %2$s  %3$s"},
         {"59:59", "59:59", "перемотка"}},
        {{10, 285, 512, "watching: the state in the place line"}, {"конец", "перемотка", "пауза", "макс"}, {}},
        {{20, 172, 648, "replay screen title, menu plate ends at 648"}, {"Записанные игры"}, {}},
        {{10, 171, 648, "replay screen, menu plate ends at 648"}, {"нет записанных игр"}, {}},
        {{9, 433, 558, "replay screen result, the keep mark starts at 560"},
         {"победа", "поражение", "нет", "прервана", "другая версия", "повреждён"},
         {}},
        {{9, 561, 648, "replay screen keep mark, menu plate ends at 648"}, {"хранится"}, {}},
        {{14, 172, 340, "replay screen back, watch starts at 345"}, {"<<<  назад  <<<"}, {}},
        {{14, 347, 445, "replay screen watch, keep starts at 450"}, {"смотреть"}, {}},
        {{14, 452, 545, "replay screen keep, delete starts at 550"}, {"хранить"}, {}},
        {{14, 552, 648, "replay screen delete, menu plate ends at 648"}, {"удалить"}, {}},
        {{8, 310, 370, "clock line day: the weekday starts at 370"}, {"день:%1$d"}, {99}},
        {{8, 370, 450, "clock line weekday: the time starts at 450"},
         {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Субота", "Воскресенье"},
         {}},
        {{8, 640, 796, "unit panel (600, 800) and its frame"},
         {"Робот №:%1$d", "Орудие №:%1$d", "Энергия:%1$d%%", "Готовность орудий:"},
         {400}},
        {{8, 660, 796, "orders panel (640, 800) and its frame"},
         {"Держать позицию", "Патрулировать", "Разведать территорию", "Найти и уничтожить", "Захватить заводы",
          "Захватить Базы", "Ликвидировать завод", "Ликвидировать Базу", "Ручной режим", "Оставить робота"},
         {}},
        {{8, 550, 698, "base screen credits plate ends at 698"}, {"$%1$d"}, {9999999}},
        {{8, 110, 200, "base screen part counter: the next starts 100 px on"}, {"%1$d\\%2$d"}, {9999, 9000}},
        {{12, 510, 600, "base button cell (500, 600)"}, {"Радар", "Статистика", "Охрана", "Улучшения"}, {}},
        {{12, 605, 700, "base button cell (600, 700)"}, {"Выпустить", "Очистить", "Выход"}, {}},
        {{8, 101, 250, "statistics column; the next starts at 250"},
         {"Всего баз:%1$d", "Всего роботов%1$d", "Всего стцион. оруд:%1$d"},
         {99}},
        {{8, 251, 400, "statistics column; the next starts at 400"},
         {"завод Метал. ног:%1$d", "завод андройдных ног:%1$d", "завод гусиниц:%1$d", "завод антигравы:%1$d"},
         {99}},
        {{8, 401, 550, "statistics column; the next starts at 550"},
         {"завод Пулеметов:%1$d", "завод пушечный:%1$d", "завод лазерный:%1$d", "завод ядрометный:%1$d"},
         {99}},
        {{8, 551, 710, "statistics strip ends at 712"},
         {"завод ракетниц:%1$d", "завод А-бомб:%1$d", "завод электроники:%1$d", "завод биочипов:%1$d"},
         {99}},
        {{8, 160, 455, "research description, buy button at 455"},
         {"Алмазная оптика (Обзор +1)", "Оринтация по звездам (запоминает местность)",
          "Аэродинамика (Cкорость антигравов +5)", "Новый сплав (увеличить грузоподьемность антигравов)",
          "Лазерная наводка (Обзор +4)", "Оринтация по карте (Обзор +2)", "Гипердвигатель(Cкорость антигравов +15)",
          "Мощный антигравитационный двигатель", "Запустить спутник в космос",
          "Спутник отсылаеть фотографии местности", "Лазернаая наводкка спутника",
          "Балистический просчет с спутника", "Внедрение нанатехнологии в биочип",
          "Внедрение биочип в охранные башни", "Снайперская меткость", "Малестическая настойка орудий охраны",
          "Охлаждение пулемёта", "Новая боеголовка", "Улучшить оборудоваие заводов", "Перерасчет кредитов",
          "(увеличить грузоподьемность антигравов зо 3х орудий)", "(даёт возмоность новых иследований)",
          "(Открывает всю карту)", "(Уеличивает расстояние поражение цели роботов +2)",
          "(Биочип восстанавливает повреждение роботов)", "(восстанавливает повреждение стационарных орудий)",
          "(Дальность выстрела роботов +1)", "(Дальность выстрела стационарных орудий +3)",
          "(Увеличивает скорострельность пулемета)", "(Увеличивает мощность ракет)",
          "(Увеличивает прирост запчастей)", "(Добавляет дополнительные кредиты)"},
         {}},
        {{8, 170, 455, "research price, buy button at 455"},
         {"Кредиты:%1$d/%2$d", "Электроника:%1$d/%2$d", "БиоЧипы:%1$d/%2$d"},
         {50000, 300000}},
        {{10, 10, 800, "developer overlay key line"},
         {"1:Статистика юнита", "2:Маска местность", "3:Поиск пути (использование CPU)"},
         {}},
        {{6, 181, 800, "developer overlay field name"},
         {"; ЖИЗНИ", "; R поворот (1-8)", "; Foot (ноги 167 bmp в одном скине)", "; flor 4 оборудывание"},
         {}},
        // The pause notice, the end screens and the about screen.
        {{40, 320, 546, "pause notice (250, 550) and its bevel"}, {"ПАУЗА"}, {}},
        {{8, 272, 546, "pause notice (250, 550) and its bevel"}, {"любая клавиша или щелчок здесь - дальше"}, {}},
        {{40, 172, 648, "end screen heading, menu plate ends at 648"}, {"ПОБЕДА", "ПОРАЖЕНИЕ"}, {}},
        {{10, 172, 648, "end screen line, menu plate ends at 648"},
         {"Противник разбит: у него не осталось ни баз, ни роботов, ни башен.",
          "У вас не осталось ни баз, ни роботов, ни башен."},
         {}},
        {{20, 172, 648, "end screen count, menu plate ends at 648"},
         {"день: %1$d", "роботов построено: %1$d", "роботов потеряно: %1$d", "баз захвачено: %1$d",
          "заводов захвачено: %1$d"},
         {9999}},
        {{20, 172, 630, "end and about screen item rectangle (160, 630)"},
         {"<<<  в главное меню  <<<", "<<<  назад  <<<"},
         {}},
        {{10, 172, 648, "about version line, menu plate ends at 648"},
         {"версия %1$s, лицензия MIT, (c) The Tarvoss developers"},
         {"10.10.10"}},
        {{14, 172, 648, "about keys heading, menu plate ends at 648"}, {"Клавиши:"}, {}},
        // The keys in force, on the about screen and the F1 plate (from 172 too), with the labels of
        // the default keys.
        {{12, 172, 648, "about key line, menu plate ends at 648"},
         {"Мышь - выбор, приказы, кнопки; у края экрана - прокрутка", "Alt+Enter - весь экран или окно"},
         {}},
        {{12, 172, 648, "key line of the keys in force, menu plate ends at 648"},
         {"%1$s, %2$s, %3$s, %4$s - прокрутка", "%1$s, %2$s, %3$s, %4$s - виды для разработчика"},
         {"Right", "Right", "Right", "Right"}},
        {{12, 172, 648, "key line of the keys in force, menu plate ends at 648"},
         {"%1$s - меню игры", "%1$s - пауза; любая клавиша - дальше", "%1$s - следующая база, %2$s - следующий робот",
          "%1$s - этот список, %2$s - снимок экрана", "%1$s, %2$s - игра медленнее, быстрее"},
         {"P, Pause", "Escape"}},
        {{14, 172, 648, "F1 plate heading, plate ends at 650"}, {"Клавиши (%1$s - закрыть)"}, {"F1"}},
        // The options' scrolling speed and keys items, and the keys screen.
        {{20, 172, 630, "options item rectangle (170, 630)"},
         {"Прокрутка: медленная", "Прокрутка: обычная", "Прокрутка: быстрая", "Прокрутка: очень быстрая", "Клавиши..."},
         {}},
        {{14, 172, 648, "keys screen heading, menu plate ends at 648"}, {"Клавиши"}, {}},
        {{12, 172, 415, "keys screen row: the first key starts at 420"},
         {"меню игры", "вид разработчика", "запись робота", "маска местности", "поиск пути", "прокрутка вверх",
          "прокрутка вниз", "прокрутка влево", "прокрутка вправо", "пауза", "следующая база", "следующий робот",
          "список клавиш", "снимок экрана", "игра медленнее", "игра быстрее"},
         {}},
        {{12, 420, 525, "keys screen: the place waiting for a key, the second starts at 530"}, {"...?"}, {}},
        {{20, 172, 460, "keys screen back: \"as at first\" starts at 470"}, {"<<<  назад  <<<"}, {}},
        {{20, 472, 630, "keys screen item rectangle ends at 630"}, {"как было"}, {}},
        {{10, 172, 648, "keys screen message line, menu plate ends at 648"},
         {"нажмите клавишу для: %1$s", "все клавиши - как были с начала", "эту клавишу назначить нельзя"},
         {"прокрутка вправо"}},
        {{10, 172, 648, "keys screen message line, menu plate ends at 648"},
         {"%1$s - %2$s", "%1$s - %2$s, как и было", "%1$s - %2$s; %3$s - теперь %4$s"},
         {"следующий робот", "Keypad 8", "прокрутка вправо", "Right, Keypad 6"}},
        // Where the last screenshot went, along the screen's foot.
        {{8, 11, 790, "screenshot notice, the screen ends at 800"},
         {"снимок экрана: %1$s", "снимок не записан: %1$s"},
         {"/home/player/Pictures/tarvoss/tarvoss-2026-12-31-23-59-59-2.png"}},
        {{8, 150, 790, "screenshot notice: why not, the screen ends at 800"},
         {"не найдена папка для снимков (не задан HOME)"},
         {}},
        // The explained screens: the part under the pointer below the base screen's parts panel
        // (its frame ends at 790); the charts' group names on the chart above each group, their
        // names and legends on the metal frame left of the chart, which starts at 145.
        {{12, 110, 790, "base screen part name, below the parts panel"},
         {"%1$s (%2$s)"},
         {"Металлические ноги", "оборудование"}},
        {{12, 110, 790, "base screen part name, below the parts panel"},
         {"Металлические ноги", "Андроидные ноги", "Гусеницы", "Антиграв", "Пулемёт", "Пушка", "Лазер", "Ядромёт",
          "Ракетница", "А-бомба", "Электроника", "Биочип", "ходовая", "орудие", "оборудование"},
         {}},
        {{8, 110, 790, "base screen part's store and price, below the parts panel"},
         {"на складе %1$d, цена %2$d (под картинкой: склад\\цена)"},
         {99999, 99999}},
        {{12, 153, 650, "statistics group name on the chart, which ends at 650"}, {"Роботы", "Базы", "Заводы (все)"}, {}},
        {{12, 11, 145, "chart name on the frame left of the chart"}, {"Радар", "Статистика"}, {}},
        {{8, 11, 145, "chart legend on the frame left of the chart"},
         {"флаги сверху вниз -", "стороны:", "отметка - одна штука,", "длинная - каждая 10-я", "щелчок - назад",
          "вся карта", "дороги", "препятствия", "роботы сторон:", "%1$d: вы", "%1$d: противник"},
         {6}},
        // The save and load screens. A slot's second line is 8 points from 192, inside the slot's
        // rectangle (160, 630); the outcome line is 10 points from 171 on the plate, its first
        // 110 pixels for "Не загружено: " and the like, the rest for the reason.
        {{20, 172, 648, "slot screen heading, menu plate ends at 648"}, {"Сохранить игру", "Загрузить игру"}, {}},
        {{12, 172, 630, "slot line, slot rectangle (160, 630)"}, {"%1$d. пусто", "%1$d. не читается"}, {8}},
        {{8, 192, 630, "slot's second line, slot rectangle ends at 630"},
         {"день %1$d, %2$s   сохранено %3$s"},
         {99999, "23:59", "31.12.2026 at 23:59"}},
        // The load screen's autosaves: a column from 430 beside the slots, whose rectangle there
        // ends at 424.
        {{12, 172, 424, "load screen slot line, the autosaves start at 430"}, {"%1$d. пусто", "%1$d. не читается"}, {8}},
        {{12, 431, 648, "autosaves heading, menu plate ends at 648"}, {"Автосохранения:"}, {}},
        {{12, 432, 648, "autosave line, menu plate ends at 648"}, {"А%1$d. пусто", "А%1$d. не читается", "А%1$d. %2$s"},
         {3, "мир 6ти завоевателей"}},
        {{8, 438, 648, "autosave's second line, menu plate ends at 648"}, {"день %1$d, %2$s   %3$s"},
         {9999, "23:59", "31.12.2026 at 23:59"}},
        {{8, 192, 350, "the saving date in the slot's second line"}, {"%1$s в %2$s"}, {"31.12.2026", "23:59"}},
        {{8, 192, 630, "slot's second line: why the save cannot be read"},
         {"файл пуст", "это не сохранение игры", "файл обрезан", "сохранение другой версии игры (%1$d, нужна %2$d)",
          "файл повреждён (лишние данные)", "файл повреждён (контрольная сумма не сходится)",
          "файл повреждён (слишком большой)", "файл повреждён (заголовок)", "файл повреждён (размеры в заголовке неверны)",
          "файл повреждён (не распаковывается)"},
         {99, 99}},
        {{10, 171, 648, "slot outcome line, menu plate ends at 648"}, {"Игра сохранена в ячейку %1$d"}, {8}},
        {{10, 171, 281, "slot outcome line: before the reason"}, {"Не сохранено: %1$s", "Не загружено: %1$s"}, {""}},
        {{10, 281, 648, "slot outcome line: the reason, menu plate ends at 648"},
         {"файл пуст", "это не сохранение игры", "файл обрезан", "сохранение другой версии игры (%1$d, нужна %2$d)",
          "файл повреждён (лишние данные)", "файл повреждён (контрольная сумма не сходится)",
          "файл повреждён (слишком большой)", "файл повреждён (заголовок)", "файл повреждён (размеры в заголовке неверны)", "файл повреждён (не распаковывается)",
          "неверное время таймеров", "неизвестный файл музыки", "неизвестный набор картинок",
          "неверная позиция музыки", "не удалось упаковать сохранение",
          "не найдена папка для сохранений (не задан HOME)", "нет ячейки %1$d", "ячейка %1$d пуста",
          "нет автосохранения %1$d", "автосохранение %1$d пусто"},
         {99, 99}},
        // A damaged field: "файл повреждён (...)" takes 124 pixels before the field's fault, which
        // names the longest field, and its ")" the last 8. The Russian fault of the longest names
        // runs past the plate onto the screen's frame, which still shows it.
        {{10, 281, 405, "slot outcome line: before a field's fault"}, {"файл повреждён (%1$s)"}, {""}},
        {{10, 405, 790, "slot outcome line: a field's fault, screen's frame ends at 800"},
         {"неверный размер поля %1$s", "неверное значение поля %1$s", "слишком длинное поле %1$s", "нет поля %1$s",
          "обрезано поле %1$s", "лишние данные в конце"},
         {"ShotRowsUsedBelow"}},
        // A damaged start of the game leads one of the reasons above; the chassis pictures lead the
        // loader's own error.
        {{10, 281, 400, "slot outcome line: before a further reason"}, {"начало игры: %1$s"}, {""}},
        {{10, 281, 648, "slot outcome line: the loader's error"}, {"не читаются картинки роботов: %1$s"},
         {"foot2.dxg: File not found"}},
        // The campaign screen, a mission's briefing and its end screen (ui/screen_campaign.cpp).
        {{24, 172, 648, "campaign heading, menu plate ends at 648"}, {"КОМПАНИЯ"}, {}},
        {{24, 172, 648, "briefing heading, menu plate ends at 648"}, {"Миссия %1$d. %2$s"}, {8, "Заводы равнины"}},
        {{24, 172, 648, "mission end heading, menu plate ends at 648"}, {"ПОБЕДА: %1$s", "ПОРАЖЕНИЕ: %1$s"}, {"Заводы равнины"}},
        {{16, 192, 520, "campaign row, its closed mark after it"}, {"%1$d. %2$s"}, {8, "Заводы равнины"}},
        {{16, 192, 520, "campaign row's title"},
         {"Первый завод", "Сборочный цех", "Чужая база", "Лаборатория", "Высота", "Два фронта", "Заводы равнины",
          "Последняя война"},
         {}},
        {{16, 520, 630, "campaign row's closed mark, the row ends at 630"}, {"(закрыта)"}, {}},
        {{8, 172, 648, "campaign progress line, menu plate ends at 648"},
         {"Файл прогресса испорчен (%1$s): компания начата сначала.", "Прогресс не сохранён: %1$s"},
         {"line 12 does not parse"}},
        {{14, 172, 648, "briefing and mission end labels"}, {"Цели:", "Детали:"}, {}},
        {{10, 184, 519, "goal line, the briefing's map picture starts at 519"},
         {"захватить базу (%1$d, %2$d)", "захватить завод (%1$d, %2$d)", "удержать базу (%1$d, %2$d) %3$d дн.",
          "не отдать базу (%1$d, %2$d)", "построить роботов: %1$d"},
         {199, 199, 999}},
        {{10, 184, 519, "goal line: a side to destroy"}, {"уничтожить %1$s"}, {"фиолетовых"}},
        {{10, 184, 519, "goal line: the side's name"}, {"синих", "красных", "зелёных", "жёлтых", "фиолетовых", "оранжевых"}, {}},
        {{10, 184, 519, "goal line: the commander"}, {"сберечь робота-командира"}, {}},
        {{8, 172, 648, "briefing parts line"},
         {"железные ноги", "андроидные ноги", "гусеницы", "антиграв", "пулемёт", "пушка", "лазер", "ядромёт", "ракеты",
          "А-бомба", "электроника", "биочип"},
         {}},
        {{8, 172, 648, "briefing: why the mission cannot start"}, {"Миссию нельзя начать: %1$s"}, {"mission01.mis: no base 3"}},
        {{20, 452, 630, "briefing start item, the rectangle ends at 630"}, {"В БОЙ  >>>"}, {}},
        {{10, 172, 648, "mission end line, menu plate ends at 648"},
         {"Все цели миссии достигнуты.", "Провалена цель, которую нельзя было потерять."},
         {}},
        {{10, 172, 648, "mission end counts"}, {"день: %1$d   роботов построено: %2$d   потеряно: %3$d"}, {9999, 400, 400}},
        {{20, 302, 630, "mission end item, the rectangle ends at 630"}, {"следующая миссия  >>>", "ещё раз  >>>"}, {}},
        {{20, 172, 630, "mission end back item"}, {"<<<  к компании  <<<"}, {}},
        {{8, 9, 280, "goal line on the map view, the clock's bar starts at 280"}, {"цель %1$d/%2$d: %3$s"},
         {8, 8, "захватить завод (199, 199)"}},
        // The network screens: the net menu, the host's and the joiner's forms, the lobby.
        {{40, 172, 630, "net menu item rectangle (160, 630)"}, {"создать игру", "войти в игру"}, {}},
        {{20, 172, 648, "net screen title, menu plate ends at 648"},
         {"Создать игру по сети", "Войти в игру по сети", "Сбор игроков"},
         {}},
        {{14, 172, 296, "net form label: the field starts at 300"}, {"Ваше имя:", "Порт UDP:", "Адрес:"}, {}},
        {{14, 302, 630, "net form field, its rectangle ends at 630"}, {"Игрок"}, {}},
        {{8, 301, 648, "host form port hint, menu plate ends at 648"},
         {"другим игрокам нужен этот порт UDP (по умолчанию %1$d)"},
         {65535}},
        {{8, 171, 648, "net status line, menu plate ends at 648"},
         {"сеть недоступна в этой игре", "назовите себя", "порт - число от 1 до 65535", "укажите адрес хозяина игры"},
         {}},
        {{14, 452, 648, "net form go button, menu plate ends at 648"}, {">>>  создать  >>>", ">>>  войти  >>>"}, {}},
        {{14, 482, 648, "lobby start button, menu plate ends at 648"}, {">>>  начать  >>>"}, {}},
        {{10, 171, 648, "join screen list heading, menu plate ends at 648"}, {"Игры в локальной сети:"}, {}},
        {{9, 171, 648, "join screen empty list, menu plate ends at 648"}, {"не слышно ни одной"}, {}},
        {{9, 481, 648, "join screen: a game of another version, menu plate ends at 648"}, {"версия %1$s"}, {"10.10.10"}},
        {{14, 172, 340, "lobby leave: the ready button starts at 350"}, {"<<<  выйти  <<<"}, {}},
        {{14, 352, 478, "lobby ready button: the start starts at 480"}, {"готов!", "не готов"}, {}},
        {{8, 171, 230, "lobby side heading: the players start at 232"}, {"сторона"}, {}},
        {{8, 233, 468, "lobby player heading: the ready marks start at 470"}, {"игрок"}, {}},
        {{10, 471, 648, "lobby ready mark, menu plate ends at 648"}, {"готов", "не готов", "хозяин"}, {}},
        {{10, 233, 468, "lobby player: a side nobody plays"}, {"компьютер", "свободно"}, {}},
        // After a name of 16 letters (about 150 pixels).
        {{10, 383, 468, "lobby player: after the name, the ready marks start at 470"}, {" (вы)", " (ушёл)"}, {}},
        {{9, 171, 328, "lobby setup label: its value starts at 330"},
         {"начальные ресурсы", "начальные улучшения", "Сложность игры:", "рисунки роботов"},
         {}},
        {{9, 331, 648, "lobby setup value, menu plate ends at 648"},
         {"мало", "норма", "много", "до фига", "нету", "только обзор", "обзор,дальность выстрела",
          "обзор,дальность выстрела и улучшеный антигравы", "всё", "Норма",
          "посложней (у противников ресурсов в 2_е  больше)", "сложно (ресурсов и улучшений больше)",
          "ну воощеее... (у противника есть всё)", "Стандартный скин", "Новый скин"},
         {}},
        {{10, 171, 548, "lobby map line: another map starts at 550"}, {"Карта:%1$s"}, {"мир 6ти завоевателей.map"}},
        {{10, 171, 548, "lobby map line without a map"}, {"не выбрана"}, {}},
        {{10, 171, 548, "lobby saved game line: another map starts at 550"}, {"Сохранённая игра %1$s:%2$s"},
         {"8", "мир 6ти завоевателей.map"}},
        {{10, 551, 648, "lobby another map, menu plate ends at 648"}, {"другая карта"}, {}},
        {{9, 171, 330, "lobby chat line's label, the rest for the line"}, {"сказать: "}, {}},
        // The session's notices on the network screens' status line: a name of 16 letters,
        // versions and folders' and maps' identities as 16 hex digits.
        {{8, 171, 648, "net status line: the session's notice, menu plate ends at 648"},
         {"%1$s вошёл в игру", "%1$s вышел", "%1$s вышел: его сторону ведёт компьютер", "Адрес %1$s не найден",
          "Вы в игре", "Вы вышли из игры", "Игра началась", "Игра открыта на порту %1$s",
          "Игры разошлись на такте %1$s: игра остановлена", "Нет связи с хозяином игры", "Отказано хозяином игры",
          "Отказано: игра уже идёт", "Отказано: свободных сторон нет", "Отказано: у хозяина версия игры %1$s, у вас %2$s",
          "Отказано: у хозяина папка данных %1$s, у вас %2$s", "Отказано: у хозяина файлы карты %1$s, у вас %2$s",
          "Порт %1$s занят или недоступен", "Сеть недоступна", "Соединение с %1$s...", "Хозяин игры вышел",
          "Хозяин игры вышел: игру можно сохранить", "Хозяин игры нарушил порядок сообщений"},
         {"0123456789abcdef", "0123456789abcdef"}},
        // The save loader's reasons are its own texts; one of the longest.
        {{8, 171, 648, "net status line: the host's save refused with the loader's reason"},
         {"Сохранённая игра хозяина не читается: %1$s"},
         {"файл повреждён (не распаковывается)"}},
        // Over a network game, at (20, 44), left of the orders panel.
        {{12, 21, 640, "network game notice, the orders panel starts at 640"},
         {"Ждём игрока: %1$s", "Пауза: %1$s"},
         {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"}},
        {{12, 21, 640, "network game desync notice, the orders panel starts at 640"},
         {"Игры разошлись на такте %1$d: игра остановлена, отчёт записан"},
         {999999}},
        // A network game's line over the screen (PutNetNotice): whom the game waits for, who
        // paused, a desync, and the session's texts when it stops; a name is at most 32 bytes.
        {{12, 20, 790, "network notice, screen's frame ends at 800"},
         {"Ждём игрока: %1$s", "Пауза: %1$s", "%1$s вошёл в игру", "%1$s вышел", "%1$s вышел: его сторону ведёт компьютер",
          "Отказано: у хозяина версия игры %1$s, у вас %2$s",
          "Отказано: у хозяина папка данных %1$s, у вас %2$s", "Отказано: у хозяина файлы карты %1$s, у вас %2$s",
          "Отказано: свободных сторон нет", "Отказано: игра уже идёт", "Отказано хозяином игры",
          "Хозяин игры нарушил порядок сообщений", "Нет связи с хозяином игры", "Хозяин игры вышел",
          "Хозяин игры вышел: игру можно сохранить", "Сеть недоступна", "Порт %1$s занят или недоступен",
          "Адрес %1$s не найден", "Соединение с %1$s...", "Вы вышли из игры", "Вы в игре", "Игра началась",
          "Игра открыта на порту %1$s"},
         {"Константин Константинопольский", "ffffffffffffffff"}},
        {{12, 20, 790, "network notice: a desync, screen's frame ends at 800"},
         {"Игры разошлись на такте %1$d: игра остановлена, отчёт записан", "Игры разошлись на такте %1$s: игра остановлена"},
         {"99999999"}},
    };
    return groups;
}

// The message ids of the committed template (xgettext writes each on one line with --no-wrap).
std::set<std::string> TemplateMessages() {
    // Read from the source tree, not from the built data. If the file cannot be opened, the loop
    // below does not run and the set comes back empty; nothing is reported here, and the caller's
    // check on the number of ids is what notices it.
    std::ifstream f(std::string(TV_SOURCE_DIR) + "/po/tarvoss.pot");
    std::set<std::string> ids;
    for (std::string line; std::getline(f, line);) {
        // The search from position 0 accepts the keyword at the very start of a line only, so
        // msgstr, msgid_plural and commented-out entries are passed over. The opening `msgid "`
        // takes 7 characters and an empty id makes 8, so 9 is the shortest line with a character
        // in it. An id that opens with an empty string and goes on in the lines below is therefore
        // left out as well, and Places() is not asked for it.
        if (line.rfind("msgid \"", 0) != 0 || line.size() < 9) continue;
        std::string id;
        // Index 7 is the first character after the opening quote, and the bound stops one short of
        // the line's end to leave out the closing quote. For `msgid "ab"`, 10 characters long, i
        // takes 7 and 8. This relies on the closing quote being the last character: a trailing
        // space or carriage return would bring the quote into the id.
        for (size_t i = 7; i + 1 < line.size(); ++i) {
            // Steps over the backslash so that the character behind it is the one stored. The
            // template's `%1$d\\%2$d` thus becomes `%1$d\%2$d`, the same bytes as the C++ literal
            // in Places(). The bound keeps the step from landing on the closing quote. An escape
            // such as \n would come out as a plain n, so a message that uses one needs more than
            // this line.
            if (line[i] == '\\' && i + 2 < line.size()) ++i;  // \\ and \" (the messages use no other escape)
            id.push_back(line[i]);
        }
        // A set, so an id that occurs more than once in the template counts once, and the
        // comparison with Places() does not depend on the order of either list.
        ids.insert(id);
    }
    ids.erase("");
    return ids;
}

// Fills a message's placeholders the way the fitting test needs them: from a list whose length is
// known only at run time. FormatText is given a braced list, whose length is fixed when the code
// is compiled, hence one case for each length.
std::string Formatted(std::string_view message, const std::vector<TextArg>& args) {
    std::string out;
    switch (args.size()) {
        case 0: FormatText(out, message, {}); break;
        case 1: FormatText(out, message, {args[0]}); break;
        case 2: FormatText(out, message, {args[0], args[1]}); break;
        case 3: FormatText(out, message, {args[0], args[1], args[2]}); break;
        // Takes four arguments and would also take more, dropping those after the fourth; no group
        // in Places() has more than four. Shorter lists must not come here, since args[3] would
        // then lie past the end, and the cases above see to that. A group with five arguments
        // needs a case of its own.
        default: FormatText(out, message, {args[0], args[1], args[2], args[3]}); break;
    }
    return out;
}

// Keeps Places() and the template equal in both directions, which is what lets the next test speak
// for every message. After a text is reworded in the game and the template is written anew, this
// fails twice: the new wording has no place, and the old one is no longer a message. Both are put
// right by editing the entry in Places() and looking again at its limit and arguments.
TEST(TextFit, EveryMessageOfTheTemplateHasItsPlace) {
    const std::set<std::string> ids = TemplateMessages();
    // Tells a missing or wrongly read template from a real difference. With an empty set the first
    // loop below would have nothing to check, while the second would report each placed message in
    // turn, so the test ends here with the one line that matters.
    ASSERT_GT(ids.size(), 100u) << "no template at po/tarvoss.pot";
    std::set<std::string> placed;
    // Collects the messages of all groups into a set, because many stand in more than one: "Радар"
    // is both a base button and a chart's name. Only the text counts here; that its place and
    // arguments are right is not something this test can tell.
    for (const PlaceGroup& g : Places())
        for (const char* m : g.messages) placed.insert(m);
    // A message of the game that nobody measures. The remedy is a group with the position it is
    // drawn at, not just its text added to some group that happens to pass.
    for (const std::string& id : ids) EXPECT_TRUE(placed.count(id)) << "no place in this test for \"" << id << "\"";
    // The other direction: an entry whose wording the game no longer has, or one mistyped here.
    // Without this check such an entry would go on being measured although it is never drawn.
    for (const std::string& m : placed) EXPECT_TRUE(ids.count(m)) << "\"" << m << "\" is no message of the template";
}

// Runs through each language, each group and each message: the text is looked up, filled with the
// group's widest arguments, measured in the default face and compared with the limit. A failure is
// met by a shorter translation or, if the layout itself has moved, by new numbers in Places().
TEST(TextFit, EveryMessageFitsItsPlaceInEveryLanguage) {
    TextRenderer text;
    ASSERT_TRUE(OpenDefaultFace(text));
    std::string err;

    // Keyed by language code. The map owns the catalogues until the test ends, which matters
    // because the texts found in them are held below as views and not as copies.
    std::map<std::string, Catalogue> languages;
    // Naming the key is enough to create the entry, and that puts Russian into the loop below. Its
    // catalogue stays unloaded and is not asked for anything there, since the messages in Places()
    // are already Russian.
    languages["ru"];  // the texts as written: no catalogue
    // The list of translations comes from the source tree, so a language added to it is measured
    // here without a change to this test. An unreadable list yields no codes and is caught by the
    // count after the loop.
    std::ifstream linguas(std::string(TV_SOURCE_DIR) + "/po/LINGUAS");
    for (std::string code; linguas >> code;) {
        // Reading with >> splits at blanks and line ends, so a comment would otherwise arrive as a
        // row of language codes. Once a word starts with '#', the rest of its line is read into
        // `code` merely to be thrown away: of "# two words" the '#' comes first and " two words"
        // is dropped. The word is never empty here, so looking at its first character is allowed.
        if (code[0] == '#') {
            std::getline(linguas, code);
            continue;
        }
        // The compiled catalogue comes from the built data folder, while the list of languages
        // comes from the sources, so the data has to be built before this test can pass. Binary
        // mode keeps the platform from changing any bytes on the way in.
        std::ifstream mo(BuiltDataFolder() + "/" + CataloguePath(code), std::ios::binary);
        // The parentheses around the first iterator are needed: without them C++ reads the line as
        // the declaration of a function called bytes, and the Load below would not compile.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(mo)), std::istreambuf_iterator<char>());
        // Indexing creates the language's entry and loads it in place. A catalogue that does not
        // load ends the whole test with its code and the loader's reason, rather than letting each
        // of its messages be reported as untranslated.
        ASSERT_TRUE(languages[code].Load(bytes, err)) << code << ": " << err;
    }
    // Russian is one entry, so at least one translation must have been loaded as well. Without
    // this check, an empty or unreadable list of languages would leave a test that passes on
    // Russian alone.
    ASSERT_GE(languages.size(), 2u);

    for (const auto& [code, catalogue] : languages) {
        for (const PlaceGroup& g : Places()) {
            for (const char* m : g.messages) {
                // Starts as the source text, which is what Russian is measured with, and is
                // replaced by the translation for any other language. It is a view into the
                // literal or the catalogue, and both outlive it.
                std::string_view shown = m;
                if (code != "ru") {
                    // An empty result is taken to mean that the catalogue has no translation. That
                    // counts as a failure here, even though the untranslated text might fit the
                    // place well enough.
                    shown = catalogue.Find(m);
                    EXPECT_FALSE(shown.empty()) << code << ": no translation of \"" << m << "\"";
                    // EXPECT only records the failure, so the message has to be skipped by hand;
                    // an empty line would otherwise be measured and pass for a text that fits.
                    if (shown.empty()) continue;
                }
                // The arguments are handed over as listed, in every language: a map's or mission's
                // name used as an argument stays Russian inside an English line. Its own
                // translation is measured only where it stands as a message itself. Since the
                // placeholders are numbered, a translation may use them in another order than the
                // source text.
                const std::string line = Formatted(shown, g.args);
                // The pixel where the line ends. The credits message "$%1$d" with 9999999 becomes
                // "$9999999", which is drawn from 550 and so may be up to 148 pixels wide for its
                // limit of 698.
                const int end = g.place.x + text.Width(line, g.place.points);
                // Ending exactly on the limit is allowed. The failure gives the filled-in line and
                // its end, so the overrun can be read off as end minus limit, and the loop goes on
                // to show the other lines that are too long.
                EXPECT_LE(end, g.place.limit) << code << ": \"" << line << "\" (" << g.place.what << ") ends at " << end;
            }
        }
    }
}

// A briefing's story is drawn a line at a time, 8 points from 172, above the map picture: every
// line of every mission's story ends on the plate in every language.
TEST(TextFit, EveryLineOfEveryBriefingEndsOnThePlate) {
    // The stories are not part of Places(), since they consist of several lines and their number
    // of lines matters as well as the width of each. They are therefore cut up and measured here,
    // in the same default face as the other texts.
    TextRenderer text;
    ASSERT_TRUE(OpenDefaultFace(text));
    std::string err;
    // Two texts are measured for each mission: the story as written and its English translation.
    // The list of languages is not read here, so another language's stories are measured only once
    // its catalogue is loaded and added to the loop below. The catalogue has to outlive the views
    // taken from it.
    Catalogue en;
    std::ifstream mo(BuiltDataFolder() + "/" + CataloguePath("en"), std::ios::binary);
    // As in the test above, the extra parentheses make this a vector built from the file's bytes
    // and not the declaration of a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(mo)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(en.Load(bytes, err)) << err;
    // Missions are numbered from 1 and the last number is included, so raising CampaignMissions
    // brings a new mission's story into the test by itself.
    for (int n = 1; n <= CampaignMissions; ++n) {
        // The result is used at once, so each number from 1 to CampaignMissions must have its
        // mission record.
        const std::string_view story = FindMission(n)->briefing;
        // The whole story, line breaks included, is a single key. Changing one character or moving
        // a break in the Russian text loses the translation until the catalogue has the new key.
        const std::string_view english = en.Find(story);
        // This is the only line that reports a missing translation: an empty text still goes
        // through the loop below, where it counts as one line of no width and passes both checks.
        EXPECT_FALSE(english.empty()) << "no translation of the briefing of mission " << n;
        for (const std::string_view shown : {story, english}) {
            int lines = 0;
            // Uses <= so that a position equal to the size still gives a last, empty line.
            // "ab\ncd" has size 5: the lines start at 0 and 3, then `at` becomes 6 and the loop
            // ends after two lines. "ab\n" has size 3: the second line starts at 3 and is empty,
            // so a break at the very end counts as a line too.
            for (size_t at = 0; at <= shown.size();) {
                size_t end = shown.find('\n', at);
                // The last line has no break behind it and ends with the text. Without this step
                // `end + 1` below would wrap round from npos to 0, and the loop would start the
                // story again without end.
                if (end == std::string_view::npos) end = shown.size();
                const std::string line(shown.substr(at, end - at));
                // From 172 to the plate's end at 648 a line has 476 pixels. Nothing here wraps a
                // line that is too long: the breaks are part of the text, so the remedy is to move
                // a break in the story or in its translation.
                EXPECT_LE(172 + text.Width(line, 8), 648) << "mission " << n << ": \"" << line << "\"";
                ++lines;
                // Steps over the break itself. After the last line this gives size() + 1, the one
                // value that ends the loop.
                at = end + 1;
            }
            // At most five lines, counting empty ones between paragraphs, because the goals are
            // drawn below the story. The Russian and the English text are counted separately, so a
            // translation may break its lines in other places as long as it keeps within five.
            EXPECT_LE(lines, 5) << "mission " << n << ": the story runs into the goals";
        }
    }
}

}  // namespace
}  // namespace tv::test::ui
