// The player's own files (saves, settings): where they live and how they are written.
// Errors come back as text, so a caller can refuse a file without losing the running game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tv {

// $XDG_DATA_HOME/tarvoss (saves), falling back to ~/.local/share/tarvoss; a relative
// XDG value is ignored, as the base-directory rules ask. Empty when no home is known either.
std::filesystem::path UserDataDir();
// $XDG_CONFIG_HOME/tarvoss (settings), falling back to ~/.config/tarvoss.
std::filesystem::path UserConfigDir();
// The player's pictures folder as the XDG user directories name it: $XDG_PICTURES_DIR, else
// XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or absolute; the home folder
// itself means none); empty when neither names one.
std::filesystem::path UserPicturesDir();
// Where screenshots go: the pictures folder's tarvoss/, else UserDataDir()/screenshots.
std::filesystem::path ScreenshotDir();
// The line of user-dirs.dirs for `var` read as the XDG user directories say, with `home`;
// empty for none.
std::filesystem::path UserDirFromFile(const std::string& text, const std::string& var, const std::string& home);

// Writes beside `target` under a temporary name of its own, created new, and flushes it to the
// disk. Returns the temporary path, or an empty path with `error` set (nothing is left behind
// then).
std::filesystem::path WriteTempFile(const std::filesystem::path& target, const void* data,
                                    size_t size, std::string& error);
// Renames a finished temporary file over `target` (the old file stays until this moment).
bool CommitTempFile(const std::filesystem::path& temp, const std::filesystem::path& target,
                    std::string& error);
// Both: a crash or a full disk never leaves `target` half written.
bool WriteFileAtomically(const std::filesystem::path& target, const void* data, size_t size,
                         std::string& error);

// Writes `stem` + ".png"-like `extension` into `folder` as a new file, never over another: when
// the name is taken, stem-2, stem-3, ... up to stem-99. `written` is the file's path.
bool WriteNewFile(const std::filesystem::path& folder, const std::string& stem, const std::string& extension,
                  const void* data, size_t size, std::filesystem::path& written, std::string& error);

// Reads a regular file of at most `maxSize` bytes; anything else (missing, a folder, a pipe,
// a device, too large) is refused with `error` set.
bool ReadUserFile(const std::filesystem::path& path, size_t maxSize, std::vector<uint8_t>& out,
                  std::string& error);

}  // namespace tv
