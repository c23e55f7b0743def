/*
 * Runs the research screen: one method takes its clicks, the other draws its text, and both work
 * on the row marked in w.SelectedUpgrade. A click on a grid cell marks a row, a click on the buy
 * area sends the marked row to the game through IssueCommand, and the text pass shows that row's
 * description with its prices against the stock of w.Side. Row number and description number are
 * different things: the text arrays are indexed by the UpgText field of the marked row.
 */
#include "render/layout.h"
#include "sim/commands.h"
#include "ui/ui.h"

namespace tv {

namespace {

// The research descriptions by description number: first and (from 8 on) second line.
constexpr const char* UpgradeLine1[UpgradeRows + 1] = {
    nullptr,
    N_("Алмазная оптика (Обзор +1)"),
    N_("Оринтация по звездам (запоминает местность)"),
    N_("Аэродинамика (Cкорость антигравов +5)"),
    N_("Новый сплав (увеличить грузоподьемность антигравов)"),
    N_("Лазерная наводка (Обзор +4)"),
    N_("Оринтация по карте (Обзор +2)"),
    N_("Гипердвигатель(Cкорость антигравов +15)"),
    N_("Мощный антигравитационный двигатель"),
    N_("Запустить спутник в космос"),
    N_("Спутник отсылаеть фотографии местности"),
    N_("Лазернаая наводкка спутника"),
    N_("Балистический просчет с спутника"),
    N_("Внедрение нанатехнологии в биочип"),
    N_("Внедрение биочип в охранные башни"),
    N_("Снайперская меткость"),
    N_("Малестическая настойка орудий охраны"),
    N_("Охлаждение пулемёта"),
    N_("Новая боеголовка"),
    N_("Улучшить оборудоваие заводов"),
    N_("Перерасчет кредитов"),
};

// Indexed by the same number as UpgradeLine1, so the two arrays must stay in step. A null entry
// means a one-line description, and PutResearchText tests for it before drawing.
constexpr const char* UpgradeLine2[UpgradeRows + 1] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    N_("(увеличить грузоподьемность антигравов зо 3х орудий)"),
    N_("(даёт возмоность новых иследований)"),
    N_("(Открывает всю карту)"),
    N_("(Уеличивает расстояние поражение цели роботов +2)"),
    N_("(Уеличивает расстояние поражение цели роботов +2)"),
    N_("(Биочип восстанавливает повреждение роботов)"),
    N_("(восстанавливает повреждение стационарных орудий)"),
    N_("(Дальность выстрела роботов +1)"),
    N_("(Дальность выстрела стационарных орудий +3)"),
    N_("(Увеличивает скорострельность пулемета)"),
    N_("(Увеличивает мощность ракет)"),
    N_("(Увеличивает прирост запчастей)"),
    N_("(Добавляет дополнительные кредиты)"),
};

bool IsRow(int r) { return r >= 1 && r <= UpgradeRows; }

}  // namespace

void ClickResearchScreen(Viewer& w) {
    const int mx = w.MouseX, my = w.MouseY;
    if (ClickOn(ResearchBack, mx, my)) {
        SwitchScreen(w, ResearchPanel, BasePanel, BaseScreen);
        return;
    }
    // The command carries the row marked by an earlier click, since the grid is tested further
    // down.
    if (ClickOn(ResearchBuy, mx, my)) {
        // A purchase refused for want of resources ends the click: the grid is not tested.
        const Command buy{uint8_t(w.Side), CommandKind::BuyResearch, w.SelectedUpgrade};
        if (IssueCommand(w, buy) == CommandOutcome::Unaffordable) return;
    }
    // Reached after a miss on the buy area, and also after a purchase with an outcome other than
    // Unaffordable.
    for (int row = 1; row <= UpgradeRows; ++row)
        if (ClickOn(ResearchCell(row), mx, my)) w.SelectedUpgrade = row;
}

void PutResearchText(Viewer& w) {
    const int row = w.SelectedUpgrade;
    // Row 0 (nothing marked yet) reads as an all-zero row: no description, prices of 0.
    const int32_t* t = w.game->UpgradeTable[IsRow(row) ? row : 0];
    const int d = t[UpgText];
    // The description number is data from the game's table, so it is checked before it indexes the
    // text arrays.
    if (IsRow(row) && d >= 1 && d <= UpgradeRows) {
        PutText(w, 160, 460, Tr(w, UpgradeLine1[d]), 8, Lime);
        if (UpgradeLine2[d]) PutText(w, 160, 475, Tr(w, UpgradeLine2[d]), 8, Lime);
    }
    const int32_t* st = w.game->SideStock[w.Side];
    struct Line {
        const char* message;
        int32_t price, have;
        int y;
    };
    const Line lines[3] = {
        {N_("Кредиты:%1$d/%2$d"), t[UpgCredits], st[Credits], 510},
        {N_("Электроника:%1$d/%2$d"), t[UpgElectronics], st[StockOf(PartElectronics)], 520},
        {N_("БиоЧипы:%1$d/%2$d"), t[UpgBiochips], st[StockOf(PartBiochip)], 530},
    };
    for (const Line& l : lines) {
        TextFormat(w, Tr(w, l.message), {l.price, l.have});
        // A stock equal to the price is enough: at a price of 100, a stock of 100 shows Lime and
        // 99 shows Red.
        PutText(w, 170, l.y, 8, l.have < l.price ? Red : Lime);
    }
}

}  // namespace tv
