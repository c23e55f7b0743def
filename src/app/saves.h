// Saved games: the file format, the slots in the player's data folder, and the restart, which
// goes back to a snapshot of the running game taken when it started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "world/world.h"

namespace tv {

constexpr uint32_t SaveFormatVersion = 3;
// Far above any real save (a few megabytes); a bigger file is not read at all.
constexpr size_t MaxSaveFileSize = size_t(64) << 20;

// What the slot screens show of a save without unpacking it.
struct SaveSummary {
    std::string mapName;
    int32_t day = 0;
    int hour = 0, minute = 0;
    int64_t savedAt = 0;  // the platform clock's local calendar seconds
    uint8_t peopleSides = 0;  // the game's PeopleSides: CheckSave's alone (it reads the body)
};

// A save as the running game gives it, before it is packed: the body (with the start snapshot)
// and the summary. Taking it only reads the game; packing it reads nothing else, so it may run
// on another thread while the game goes on.
struct SaveImage {
    std::vector<uint8_t> body, summary;
};
SaveImage TakeSaveImage(Viewer& w, int resumeState = 0);
// The whole file: header, summary and the body packed. Throws GameError when it cannot be packed.
std::vector<uint8_t> PackSave(const SaveImage& image);

// The whole file for the running game. `resumeState`, when not 0, is the screen the loaded game
// opens on instead of the current one (a save made from the slot screen resumes the game itself).
// Throws GameError when the body cannot be packed (no memory).
std::vector<uint8_t> EncodeSave(Viewer& w, int resumeState = 0);
// Checks a file's header and checksum and reads its summary; false with a reason otherwise.
bool ReadSaveSummary(const std::vector<uint8_t>& file, SaveSummary& out, std::string& error);

// Everything a load checks before it touches the game: header, checksum, unpacking and every
// section of the game and of its start. A pure function of the bytes (the fuzz target's entry).
bool CheckSave(const std::vector<uint8_t>& file, SaveSummary& summary, std::string& error);

struct LoadOptions {
    // Virtual time only: move the clock on to the instant of the save when it is earlier, so a
    // run that loads goes on at the same times as the run that saved.
    bool catchUpClock = false;
};
// Replaces the running game with the save in `file`. Everything is decoded and checked first:
// a file that is not a whole save of this version is refused with a reason and `w` is untouched.
bool LoadSave(Viewer& w, const std::vector<uint8_t>& file, std::string& error, LoadOptions options = {});

// The offset of the first byte of Game (of ViewerState) that the save neither holds nor names as
// left out (a field added without a line in the save), or -1 when there is none. A field small
// enough to sit in the padding before the next one goes unseen.
std::ptrdiff_t FirstUnsavedGameByte();
std::ptrdiff_t FirstUnsavedViewerByte();

// slotN.sav in the world's save folder (the player's data folder unless one is set).
std::filesystem::path SaveSlotPath(const Viewer& w, int slot);
// Writes slot 1..SaveSlotCount atomically: an interrupted save leaves the old file.
bool SaveToSlot(Viewer& w, int slot, std::string& error, int resumeState = 0);
bool LoadFromSlot(Viewer& w, int slot, std::string& error, LoadOptions options = {});
// Slot `slot`'s file as it is, unchecked (a network game sends it to the players).
bool ReadSaveSlot(const Viewer& w, int slot, std::vector<uint8_t>& file, std::string& error);

// autoN.sav (1..AutosaveCount) beside the slots.
std::filesystem::path AutosavePath(const Viewer& w, int n);
// Keeps the running game in the next autosave file, the oldest first; the game is only read.
bool WriteAutosave(Viewer& w, std::string& error);
// After the clock's step: an autosave when a day (a week) of the running game has passed since
// the last one, as the player's option says. The game is taken into memory at once; the packing
// and the write go on beside the game until FinishAutosave.
void AutosaveWhenDue(Viewer& w);
// Waits for the autosave AutosaveWhenDue left going, if any; a failure is reported now, and the
// next autosave goes to the same file. The other autosave and slot routines wait by themselves;
// the end of a run must call it.
void FinishAutosave(Viewer& w);
bool LoadFromAutosave(Viewer& w, int n, std::string& error, LoadOptions options = {});

// The running game and its viewer as a save's body (no start snapshot inside), and such a body put
// into a viewer and its game: what a replay starts from. False with a reason for a damaged body.
std::vector<uint8_t> EncodeGameBody(Viewer& w);
bool LoadGameBody(Viewer& w, const std::vector<uint8_t>& body, std::string& error);

// Keeps the running game as it is now as the start the restart returns to.
void TakeStartSnapshot(Viewer& w);
void ClearStartSnapshot(Viewer& w);
// Back to the snapshot; false (nothing changed) when there is none.
bool RestartGame(Viewer& w);

// The slot screens' lines from the slot files, and the request a slot click left.
void ReadSaveSlots(Viewer& w);
void RunSlotRequest(Viewer& w);

}  // namespace tv
