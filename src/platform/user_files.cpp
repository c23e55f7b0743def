#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tv {

namespace {
std::filesystem::path XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return std::filesystem::path(v) / "tarvoss";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / fallback / "tarvoss";
    return {};
}

std::string Why(const std::filesystem::path& p, const char* what) {
    return p.string() + ": " + what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const uint8_t* p, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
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

std::filesystem::path WriteTempFile(const std::filesystem::path& target, const void* data,
                                    size_t size, std::string& error) {
    std::error_code ec;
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
    if (::fchmod(fd, 0644) != 0) {
        error = Why(temp, "cannot set the permissions of");
        ::close(fd);
        ::unlink(temp.c_str());
        return {};
    }
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    if (!ok) error = Why(temp, "cannot write");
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
    if (!ok) out.clear();
    return ok;
}

}  // namespace tv
