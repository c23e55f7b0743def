/*
 * Finds the folders for a player's saves, settings and screenshots from environment variables, and
 * writes files so that a crash leaves the old content or the new. Writing goes in two stages: the
 * data is flushed to a temporary file beside the target, then that file is renamed over the target
 * or hard-linked under a free name. Failures come back as text, mostly built from errno, and a
 * failed write or commit removes its temporary file.
 */
#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tv {

namespace {
// A relative value counts as unset, so HOME decides next: with HOME=/home/a and the fallback
// .config the result is /home/a/.config/tarvoss. The empty path means neither variable was
// absolute.
std::filesystem::path XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return std::filesystem::path(v) / "tarvoss";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / fallback / "tarvoss";
    return {};
}

// Reads errno, so it has to run before a close or unlink can overwrite the value.
std::string Why(const std::filesystem::path& p, const char* what) {
    return p.string() + ": " + what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t* p, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno; ENOSPC gives the caller's message a cause.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}
}  // namespace

std::filesystem::path UserDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

// As the reference lookup of the XDG user directories reads the file: a line
// `XDG_NAME_DIR="$HOME/sub"` or `XDG_NAME_DIR="/abs"`, backslash escaping the next character;
// the last line naming the variable counts.
std::filesystem::path UserDirFromFile(const std::string& text, const std::string& var, const std::string& home) {
    std::string found;
    bool any = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        auto skip = [&line] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        };
        skip();
        // Only a prefix match: a line for XDG_PICTURES_DIR_OLD passes here and falls out at the
        // '=' test, because '_' follows.
        if (!line.starts_with(var)) continue;
        line.remove_prefix(var.size());
        skip();
        if (line.empty() || line.front() != '=') continue;
        line.remove_prefix(1);
        skip();
        if (line.empty() || line.front() != '"') continue;
        line.remove_prefix(1);
        std::string value;
        if (line.starts_with("$HOME")) {
            line.remove_prefix(5);
            if (!line.empty() && line.front() != '/' && line.front() != '"') continue;
            value = home;
        } else if (line.empty() || line.front() != '/') {
            continue;
        }
        bool closed = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // The escaped character is copied without being tested, so \" adds a quote to the
            // value instead of ending it.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // An unfinished value leaves the result of an earlier good line in place.
        if (!closed) continue;
        found = value;
        any = true;
    }
    if (!any || found.empty()) return {};
    auto plain = [](const std::string& t) {
        std::filesystem::path p = std::filesystem::path(t).lexically_normal();
        // Normalising keeps a trailing slash, which shows as an empty file name: /home/a/ becomes
        // /home/a and so compares equal to the home folder. The root has no relative part and
        // stays /.
        return p.has_relative_path() && p.filename().empty() ? p.parent_path() : p;
    };
    const std::filesystem::path p = plain(found);
    // A folder set to the home folder itself is switched off.
    if (!home.empty() && p == plain(home)) return {};
    return p;
}

std::filesystem::path UserPicturesDir() {
    const char* v = std::getenv("XDG_PICTURES_DIR");
    if (v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    const std::string h = home && home[0] == '/' ? home : "";
    std::filesystem::path config;
    const char* c = std::getenv("XDG_CONFIG_HOME");
    if (c && c[0] == '/') config = c;
    else if (!h.empty()) config = std::filesystem::path(h) / ".config";
    else return {};
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadUserFile(config / "user-dirs.dirs", 64 * 1024, bytes, error)) return {};
    return UserDirFromFile(std::string(bytes.begin(), bytes.end()), "XDG_PICTURES_DIR", h);
}

std::filesystem::path ScreenshotDir() {
    const std::filesystem::path pictures = UserPicturesDir();
    if (!pictures.empty()) return pictures / "tarvoss";
    const std::filesystem::path data = UserDataDir();
    // An empty path is passed on as it is; appending to it would give a relative folder under the
    // current directory.
    return data.empty() ? data : data / "screenshots";
}

std::filesystem::path WriteTempFile(const std::filesystem::path& target, const void* data,
                                    size_t size, std::string& error) {
    std::error_code ec;
    // The folder must exist before the temporary file is made in it, and sharing it with the
    // target keeps both on one file system, which rename and link need.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        error = target.parent_path().string() + ": cannot create the folder: " + ec.message();
        return {};
    }
    // A name of its own, made new (mkostemp opens with O_CREAT | O_EXCL): a link or a file
    // planted beside the target is never followed, and two games saving at once never share one.
    std::string name = target.string() + ".XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    const std::filesystem::path temp = name;
    if (fd < 0) {
        error = Why(temp, "cannot create");
        return {};
    }
    // mkostemp makes the file readable by its owner alone; this opens reading to others whatever
    // the umask is.
    if (::fchmod(fd, 0644) != 0) {
        error = Why(temp, "cannot set the permissions of");
        ::close(fd);
        ::unlink(temp.c_str());
        return {};
    }
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    if (!ok) error = Why(temp, "cannot write");
    // The data has to reach the disk before the rename, or a crash could leave the target's name
    // on an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        error = Why(temp, "cannot flush");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = Why(temp, "cannot close");
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

bool CommitTempFile(const std::filesystem::path& temp, const std::filesystem::path& target,
                    std::string& error) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = Why(target, "cannot replace");
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a crash could bring the old file back.
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    // Flushing the folder is best effort: the target is already replaced, so a failure here does
    // not change the result.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, const void* data, size_t size,
                         std::string& error) {
    const std::filesystem::path temp = WriteTempFile(target, data, size, error);
    return !temp.empty() && CommitTempFile(temp, target, error);
}

bool WriteNewFile(const std::filesystem::path& folder, const std::string& stem, const std::string& extension,
                  const void* data, size_t size, std::filesystem::path& written, std::string& error) {
    const std::filesystem::path first = folder / (stem + extension);
    const std::filesystem::path temp = WriteTempFile(first, data, size, error);
    if (temp.empty()) return false;
    // A hard link is made only where no file of that name is: nothing is ever written over.
    for (int n = 1; n <= 99; ++n) {
        const std::filesystem::path target = n == 1 ? first : folder / (stem + "-" + std::to_string(n) + extension);
        // With shot.png and shot-2.png taken, the first two links fail with EEXIST and n = 3 makes
        // shot-3.png. The link is a second name for the finished data, so removing the temporary
        // name leaves the file whole.
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            written = target;
            return true;
        }
        if (errno != EEXIST) {
            error = Why(target, "cannot create");
            ::unlink(temp.c_str());
            return false;
        }
    }
    error = first.string() + ": a hundred files of that name already";
    ::unlink(temp.c_str());
    return false;
}

bool ReadUserFile(const std::filesystem::path& path, size_t maxSize, std::vector<uint8_t>& out,
                  std::string& error) {
    out.clear();
    // O_NONBLOCK so that a pipe put in the file's place cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = Why(path, "cannot open");
        return false;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file tested is the one read even if the
    // name is given to another file meanwhile.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = Why(path, "cannot read");
    else if (!S_ISREG(st.st_mode)) {
        error = path.string() + ": not a regular file";
        ok = false;
    } else if (uint64_t(st.st_size) > maxSize) {
        error = path.string() + ": too large (" + std::to_string(st.st_size) + " bytes)";
        ok = false;
    }
    if (ok) {
        // The size is fixed here: bytes added later are not read, and an early end or a read error
        // leaves got short of it.
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        if (got != out.size()) {
            error = path.string() + ": shorter than it was a moment ago";
            ok = false;
        }
    }
    ::close(fd);
    // The caller gets the whole file or an empty vector, not a part.
    if (!ok) out.clear();
    return ok;
}

}  // namespace tv
