/*
 * Leaves a report on disk when the process gets one of the listed fatal signals or reaches
 * std::terminate. InstallCrashReports must succeed first: until then CrashNote and CrashReplay
 * drop what they are given. While the game runs, those calls fill one static state, which
 * WriteReport reads at the crash, so the report needs nothing passed down to it. OnSignal and
 * OnTerminate both end in WriteReport, and a shared flag lets only the first of them write. An
 * empty .new file beside the report is how UntoldCrashReports finds it at a later start.
 */
#include "platform/crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>

namespace tv {

namespace {

constexpr size_t PathBytes = 4096;
constexpr int LogLines = 40;
constexpr size_t LineBytes = 240;
constexpr int Signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// All the handler touches, set up before any crash: no allocation happens in it.
struct CrashState {
    char folder[PathBytes] = {};
    char version[64] = {};
    char replay[PathBytes] = {};
    void (*flush)(void*) = nullptr;
    void* context = nullptr;
    // Set by CrashReplayBusy around a replay write; while it is 1 WriteReport skips the flush and
    // copies only what the file already holds.
    volatile sig_atomic_t busy = 0;
    volatile sig_atomic_t installed = 0;
    // Set once and never cleared. A crash inside WriteReport, or the SIGABRT that ends
    // OnTerminate, finds it set and goes straight to the signal's default end instead of starting
    // a second report.
    volatile sig_atomic_t reporting = 0;
    char lines[LogLines][LineBytes] = {};
    // The slot the next line goes into, which is also the oldest line once the ring has filled.
    unsigned next = 0;
    // Static because the handler runs on altStack, which is itself only 64 KiB: a buffer of this
    // size would not fit there.
    char copy[64 * 1024] = {};
    char name[PathBytes] = {};
};
CrashState state;
alignas(16) char altStack[64 * 1024];

// Cuts `s` to cap - 1 bytes and always ends it with a zero, so `cap` must be at least 1.
void Copy(char* dst, size_t cap, std::string_view s) {
    const size_t n = std::min(s.size(), cap - 1);
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
}

// Signal-safe output: write(2) only.
void Put(int fd, const char* s, size_t n) {
    while (n > 0) {
        // write may take only part of the bytes, so the loop goes on from where it stopped; an
        // interrupted call is repeated, and any other failure drops the rest silently.
        const ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= size_t(w);
    }
}
void Put(int fd, const char* s) { Put(fd, s, std::strlen(s)); }
// The decimal digits of `v` into `out` (room for 20), their count.
size_t Digits(unsigned long long v, char* out) {
    // Filled from the back, since the lowest digit comes first: 407 stores 7, 0, 4 into the last
    // three places and returns 3. The do-while makes 0 come out as one digit. No terminating zero
    // is written.
    char b[24];
    size_t i = sizeof b;
    do {
        b[--i] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 0);
    std::memcpy(out, b + i, sizeof b - i);
    return sizeof b - i;
}
void PutNumber(int fd, unsigned long long v) {
    char b[24];
    Put(fd, b, Digits(v, b));
}
// `base` + `ending` into state.name (false when it does not fit).
bool NameWith(const char* base, const char* ending) {
    const size_t a = std::strlen(base), b = std::strlen(ending);
    // The 1 is for the terminating zero, which the second memcpy brings along with the ending.
    if (a + b + 1 > sizeof state.name) return false;
    std::memcpy(state.name, base, a);
    std::memcpy(state.name + a, ending, b + 1);
    return true;
}
// O_EXCL makes this fail where the name already exists, so an earlier report is never overwritten.
int Create(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); }

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "a fatal signal";
    }
}

// The report, the replay's copy and the mark that the next start tells of it. `sig` 0: an
// uncaught exception, `what` its message.
void WriteReport(int sig, const char* what) {
    char base[PathBytes];
    {
        // crash-<seconds>-<process>: new for every crash of every game.
        const size_t n = std::strlen(state.folder);
        // The longest addition is "/crash-" (7), two numbers of up to 20 digits and a dash, 48
        // bytes, plus a zero. The 64 also leaves room for a four-letter ending, and
        // InstallCrashReports refuses folders by the same margin.
        if (n + 64 > sizeof base) return;
        std::memcpy(base, state.folder, n);
        int at = int(n);
        auto add = [&](const char* s) {
            const size_t k = std::strlen(s);
            std::memcpy(base + at, s, k);
            at += int(k);
        };
        auto addNumber = [&](unsigned long long v) { at += int(Digits(v, base + at)); };
        add("/crash-");
        addNumber((unsigned long long)std::time(nullptr));
        add("-");
        addNumber((unsigned long long)::getpid());
        base[at] = '\0';
    }
    if (!NameWith(base, ".txt")) return;
    const int fd = Create(state.name);
    if (fd < 0) return;
    Put(fd, "Tarvoss crash report\nversion: ");
    Put(fd, state.version);
    Put(fd, "\n");
    if (sig != 0) {
        Put(fd, "signal: ");
        PutNumber(fd, unsigned(sig));
        Put(fd, " (");
        Put(fd, SignalName(sig));
        Put(fd, ")\n");
    } else {
        Put(fd, "uncaught exception: ");
        Put(fd, what);
        Put(fd, "\n");
    }
    Put(fd, "\nbacktrace:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    Put(fd, "\nthe last lines of the log:\n");
    for (int i = 0; i < LogLines; ++i) {
        // Starts at the oldest slot so the lines come out in order: after 42 notes `next` is 2, so
        // slot 2 (the third note) is printed first and slot 1 (the 42nd) last. Slots not yet used
        // are empty and skipped.
        const char* line = state.lines[(state.next + unsigned(i)) % LogLines];
        if (line[0] == '\0') continue;
        Put(fd, line);
        Put(fd, "\n");
    }
    // What the replay's writer still holds goes out first, unless the crash came in the middle
    // of one of its writes.
    bool replay = state.replay[0] != '\0';
    if (replay && state.flush && !state.busy) state.flush(state.context);
    if (replay) {
        const int in = ::open(state.replay, O_RDONLY | O_CLOEXEC);
        char copyName[PathBytes];
        std::memcpy(copyName, base, std::strlen(base) + 1);
        const size_t n = std::strlen(copyName);
        // The copy is created only once the replay has opened, so a missing replay leaves no empty
        // .tvr. The 5 is the ending with its zero.
        const int out = in >= 0 && n + 5 < sizeof copyName ? (std::memcpy(copyName + n, ".tvr", 5), Create(copyName)) : -1;
        replay = out >= 0;
        if (replay) {
            for (;;) {
                const ssize_t got = ::read(in, state.copy, sizeof state.copy);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                Put(out, state.copy, size_t(got));
            }
            ::fsync(out);
            ::close(out);
            Put(fd, "\nthe replay of the game: ");
            Put(fd, copyName);
            Put(fd, " (tarvoss --headless --replay FILE --verify plays it to the crash)\n");
        }
        if (in >= 0) ::close(in);
    }
    ::fsync(fd);
    ::close(fd);
    // Made last, after the report is synced and closed, so a mark stands for a finished report.
    // NameWith overwrites state.name here, which is why the message below uses `base`.
    if (NameWith(base, ".new")) {
        const int mark = Create(state.name);
        if (mark >= 0) ::close(mark);
    }
    Put(2, "tarvoss: the game crashed; the report is in ");
    Put(2, base);
    Put(2, ".txt\n");
}

// The signal stays blocked while its own handler runs, so the raise at the end takes effect on
// return, with the default action by then in place.
void OnSignal(int sig) {
    if (!state.reporting) {
        state.reporting = 1;
        WriteReport(sig, "");
    }
    // The signal's own end: the exit status and any core file say what it was.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void OnTerminate() {
    if (!state.reporting) {
        state.reporting = 1;
        std::string what = "(not a standard exception)";
        // Rethrowing is how the exception's type is recovered: one derived from std::exception
        // gives its message, and anything else keeps the text set above.
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                what = x.what();
            } catch (...) {
            }
        } else {
            what = "(none: std::terminate called)";
        }
        WriteReport(0, what.c_str());
    }
    std::abort();
}

}  // namespace

// A relative or empty variable is passed over. The empty path returned at the end makes
// InstallCrashReports return false.
std::filesystem::path CrashFolder() {
    const char* v = std::getenv("XDG_STATE_HOME");
    if (v && v[0] == '/') return std::filesystem::path(v) / "tarvoss" / "crashes";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local/state/tarvoss/crashes";
    return {};
}

bool InstallCrashReports(const std::filesystem::path& folder, std::string_view version) {
    std::error_code ec;
    if (folder.empty() || folder.string().size() + 64 >= PathBytes) return false;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    Copy(state.folder, sizeof state.folder, folder.string());
    Copy(state.version, sizeof state.version, version);
    // The first backtrace loads what it needs (it may allocate): here, not in a handler.
    void* frames[4];
    (void)::backtrace(frames, 4);
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);  // a stack overflow still gets its report
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // Without SA_ONSTACK the handler would run on the ordinary stack, which has no room left after
    // an overflow.
    sa.sa_flags = SA_ONSTACK;
    for (int sig : Signals) ::sigaction(sig, &sa, nullptr);
    std::set_terminate(OnTerminate);
    state.installed = 1;
    return true;
}

void CrashReplay(const std::filesystem::path& path, void (*flush)(void*), void* context) {
    if (!state.installed) return;
    // The old function is cleared before the path and context change and the new one is set last,
    // so that one replay's flush is not paired with another's context.
    state.flush = nullptr;
    Copy(state.replay, sizeof state.replay, path.string());
    state.context = context;
    state.flush = flush;
}

void CrashReplayBusy(bool busy) { state.busy = busy ? 1 : 0; }

// Keeps the first 239 bytes of a line. An empty line uses up a slot but does not show in the
// report.
void CrashNote(std::string_view line) {
    if (!state.installed) return;
    Copy(state.lines[state.next % LogLines], LineBytes, line);
    state.next = (state.next + 1) % LogLines;
}

std::vector<std::filesystem::path> UntoldCrashReports(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return reports;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".new") continue;
        std::filesystem::path report = e.path();
        report.replace_extension(".txt");
        // The mark goes before the report is looked for, so a report the player has deleted is
        // dropped for good and not looked for again at each start.
        std::filesystem::remove(e.path(), ec);
        if (std::filesystem::exists(report, ec)) reports.push_back(report);
    }
    std::sort(reports.begin(), reports.end());
    return reports;
}

// An exception no one catches: the game's own handlers lie beyond a function that lets none out.
// Outside the anonymous namespace, so that the backtrace names them.
void ThrowForTest();
void ThrowPastEveryHandler() noexcept;
void ThrowForTest() { throw std::runtime_error("a deliberate crash of the tests"); }
// The exception cannot pass noexcept, so std::terminate is called here, whatever handlers the
// callers have, and OnTerminate writes the report.
void ThrowPastEveryHandler() noexcept { ThrowForTest(); }

// Returns only when the variable is not set to 1 or `how` is none of the three words; with the
// handlers installed, each of the three leaves a report and ends the process.
bool CrashForTest(std::string_view how) {
    const char* on = std::getenv("TARVOSS_CRASH_TEST");
    if (!on || std::string_view(on) != "1") return false;
    if (how == "segv") ::raise(SIGSEGV);
    if (how == "abort") std::abort();
    if (how == "throw") ThrowPastEveryHandler();
    return false;
}

}  // namespace tv
