#include "app/app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/netgame.h"
#include "formats/png.h"
#include "platform/keyboard.h"
#include "platform/user_files.h"
#include "render/canvas.h"
#include "world/texts.h"
#include "platform/platform.h"
#include "render/render.h"
#include "ui/endings.h"
#include "ui/screens.h"
#include "ui/steps.h"
#include "ui/ui.h"

namespace tv {

bool RunSequence(Viewer& w, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const GameError& e) {
        w.platform->errors->Report(e.what());
        return false;
    }
}

namespace {

// "tarvoss-2026-01-02-14-05-09", by the local calendar.
std::string PictureStem(int64_t seconds) {
    const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const int64_t inDay = seconds - days * 86400;
    // Days to a civil date (the proleptic Gregorian calendar, as std::chrono counts it).
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    char text[64];
    std::snprintf(text, sizeof text, "tarvoss-%04d-%02u-%02u-%02d-%02d-%02d", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(inDay / 3600), int(inDay / 60 % 60),
                  int(inDay % 60));
    return text;
}

constexpr uint64_t NoticeFrames = 150;  // three seconds

}  // namespace

void TakeScreenshot(Viewer& w) {
    if (!w.canvas) return;
    const std::filesystem::path folder = w.PictureFolder.empty() ? ScreenshotDir() : std::filesystem::path(w.PictureFolder);
    std::string error;
    std::filesystem::path written;
    bool ok = !folder.empty();
    if (!ok) error = Tr(w, "не найдена папка для снимков (не задан HOME)");
    if (ok) {
        std::vector<uint8_t> png;
        try {
            png = EncodePng(FromRgb565(w.canvas->Pixels(), ScreenW, ScreenH));
        } catch (const std::exception& e) {
            error = e.what();
            ok = false;
        }
        ok = ok && WriteNewFile(folder, PictureStem(w.platform->clock->LocalCalendarSeconds()), ".png", png.data(),
                                png.size(), written, error);
    }
    w.Notice.clear();
    FormatText(w.Notice, ok ? Tr(w, "снимок экрана: %1$s") : Tr(w, "снимок не записан: %1$s"),
               {ok ? written.string() : error});
    w.NoticeUntil = w.FrameCount + NoticeFrames;
}

void DXTimer1Timer(Viewer& w) {
    Display& d = *w.platform->display;
    ++w.FrameCount;
    if (!d.CanDraw()) return;
    if (w.canvas) w.canvas->Fill(0);
    w.MouseX = w.platform->input->PointerX();
    w.MouseY = w.platform->input->PointerY();
    PollKeys(w);
    FrameDispatch(w);
    RunCampaignRequest(w);
    // The picture as the player sees it, before the notice of where it went.
    if (w.ScreenshotWanted) {
        w.ScreenshotWanted = false;
        TakeScreenshot(w);
    }
    if (w.canvas && !w.canvas->HandOver([&d](std::vector<uint16_t>& px) { return d.TakeFrame(px); }))
        d.Present(w.canvas->Pixels());
}

void PollKeys(Viewer& w) {
    Input& in = *w.platform->input;
    in.Update();
    // The keys screen takes the next key for the place waiting for one, and nothing else does.
    if (w.GameState == KeysScreen && w.KeysChosen != 0) {
        if (const int sc = in.PressedScancode(); sc != 0) BindChosenKey(w, sc);
        w.KeysHeldBefore = HeldKeys(in, w.Keys);
        return;
    }
    const uint32_t held = HeldKeys(in, w.Keys);
    // Taken before PollOwnKeys moves KeysHeldBefore on: a view toggles once a press, not once a frame.
    const uint32_t pressed = held & ~w.KeysHeldBefore;
    auto bit = [](Key k) { return uint32_t{1} << k; };
    // The help and the screenshot act on every screen and are no "any key": a picture of the
    // pause notice leaves the pause on.
    const uint32_t everywhere = bit(KeyHelp) | bit(KeyScreenshot);
    if (pressed & bit(KeyHelp)) w.KeysShown = !w.KeysShown;
    if (pressed & bit(KeyScreenshot)) w.ScreenshotWanted = true;
    const bool anyKey = in.AnyKeyPressed() && !(pressed & everywhere);
    const bool took = PollOwnKeys(w, held & ~(pressed & everywhere), anyKey);
    w.KeysHeldBefore |= held & everywhere;
    if (took) return;
    // A screen with text fields takes the typing; the keys that type do nothing else there.
    if (const Screen* s = FindScreen(w.GameState); s && s->typed) {
        in.WantText(true);
        if (const std::string_view t = in.Typed(); !t.empty()) s->typed(w, t);
        return;
    }
    in.WantText(false);
    auto toggle = [pressed](int32_t& flag, Key k) {
        if (pressed & (uint32_t{1} << k)) flag = 1 - flag;
    };
    toggle(w.DebugOverlay, KeyTab);
    toggle(w.DebugUnitDump, Key1);
    toggle(w.DebugMask, Key2);
    toggle(w.DebugPaths, Key3);
    if (w.GameState == MapView) {
        if (pressed & bit(KeyNextBase)) JumpToNext(w, KeyNextBase);
        if (pressed & bit(KeyNextRobot)) JumpToNext(w, KeyNextRobot);
    }
    if (held & bit(KeyEsc))
        if (const Screen* s = FindScreen(w.GameState); s && s->escKey == EscKey::Held) s->esc(w);
}

// The passes chosen at the frame's start run to their end even when one of them changes the
// screen (a lost base, the title's end): the next screen's passes start with the next frame.
void FrameDispatch(Viewer& w) {
    SetFollowOffset(w);
    const Screen* s = FindScreen(w.GameState);
    if (s && !s->passes(w)) return;
    if (w.game->Paused != 0 && CanPause(w.GameState)) PutPauseNotice(w);
    DecideGameEnd(w);
    if (w.net) PutNetNotice(w, w.net->NoticeText());
    PutKeysPlate(w);
    PutNotice(w);
    if (w.DebugOverlay == 1) DrawDeveloperOverlay(w);
}

void DXDraw1Click(Viewer& w) {
    RunSequence(w, [&w] { ClickAndStart(w); });
}

}  // namespace tv
