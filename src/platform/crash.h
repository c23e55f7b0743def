// Crash reports: a fatal signal or an uncaught exception leaves a report (the version, a
// backtrace with function names, the last lines of the log) in the crash folder, and a copy of
// the replay being recorded beside it, so the crash can be played again headless. The next start
// says where the report is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// $XDG_STATE_HOME/tarvoss/crashes, falling back to ~/.local/state/tarvoss/crashes; empty when no
// home is known.
std::filesystem::path CrashFolder();

// Makes the folder and installs the handlers: everything a handler needs is set up here, since
// a handler may call only what a signal allows. False (nothing installed) without a folder.
bool InstallCrashReports(const std::filesystem::path& folder, std::string_view version);

// The replay being written (empty: none) and how to push what its writer holds out to the file;
// `flush` runs in the handler, and only while no write of the replay is under way.
void CrashReplay(const std::filesystem::path& path, void (*flush)(void*), void* context);
// Around every write of the replay.
void CrashReplayBusy(bool busy);
// A line of the log, kept for the report (the last few dozen).
void CrashNote(std::string_view line);

// The reports written since the last start said where they are, each said once.
std::vector<std::filesystem::path> UntoldCrashReports(const std::filesystem::path& folder);

// Crashes the program: `segv` by the signal, `abort`, `throw` by an uncaught exception. For the
// tests of the reports alone: only with TARVOSS_CRASH_TEST=1 in the environment (else false).
bool CrashForTest(std::string_view how);

}  // namespace tv
