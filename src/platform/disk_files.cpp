/*
 * Gives access to the files of one folder by game name. Each name is checked by StaysInFolder and
 * turned into a path by Resolve before the disk is touched; the reading methods report failure by
 * throwing GameError, while Exists and List answer false or leave the entry out. ReadAll hands the
 * reading to ReadUserFile, and ReadBlock opens the file itself through OpenOrThrow.
 */
#include "platform/disk_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/user_files.h"

namespace tv {

bool StaysInFolder(const std::string& name) {
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    const std::filesystem::path p(n);
    if (n.empty() || p.is_absolute()) return false;
    // Compares whole path parts, so "a..b" passes, while "maps\..\x" is refused even though it
    // would end up inside the folder.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::filesystem::path DiskFiles::Resolve(const std::string& name) const {
    if (name.empty()) throw GameError("no file name given (an empty name)");
    // Must come before the join below: appending an absolute path with / would replace folder_
    // altogether.
    if (!StaysInFolder(name)) throw GameError(name + ": the name leaves the data folder");
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    return folder_ / std::filesystem::path(n);
}

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A directory counts as missing, and so does a path that cannot be examined, since exists then
// returns false.
bool Missing(const std::filesystem::path& p) {
    std::error_code ec;
    return !std::filesystem::exists(p, ec) || std::filesystem::is_directory(p, ec);
}

// Only regular files: a pipe would hang the read and a device would never end it.
FilePtr OpenOrThrow(const std::string& name, const std::filesystem::path& p) {
    if (Missing(p)) throw GameError("File not found");
    // O_NONBLOCK lets the open of a pipe return at once instead of waiting for a writer. The type
    // is then checked on the open descriptor, so it is that of the very file being read.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) throw GameError("File not found");
        throw GameError(name + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw GameError(name + ": not a regular file");
    }
    // From here the stream owns the descriptor and closes it with itself; only when fdopen fails
    // must it be closed by hand.
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        throw GameError(name + ": " + std::strerror(errno));
    }
    return FilePtr(f);
}
}  // namespace

std::vector<uint8_t> DiskFiles::ReadAll(const std::string& name, size_t limit) {
    const std::filesystem::path p = Resolve(name);
    if (Missing(p)) throw GameError("File not found");
    std::vector<uint8_t> data;
    std::string error;
    if (!ReadUserFile(p, limit, data, error)) throw GameError(error);
    return data;
}

// Returns exactly `size` bytes from the start of the file or throws; anything beyond them is
// ignored. With size 0 the file must still exist and open.
std::vector<uint8_t> DiskFiles::ReadBlock(const std::string& name, size_t size) {
    FilePtr f = OpenOrThrow(name, Resolve(name));
    std::vector<uint8_t> data(size);
    size_t got = size ? std::fread(data.data(), 1, size, f.get()) : 0;
    if (got < size) {
        if (std::ferror(f.get())) throw GameError(std::strerror(errno));
        throw GameError("Read beyond end of file");
    }
    return data;
}

bool DiskFiles::Exists(const std::string& name) {
    // Resolve would throw for such a name, where the answer here is just false.
    if (!StaysInFolder(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Resolve(name), ec);
}

static char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool MaskMatch(const std::string& mask, const std::string& name) {
    // Iterative wildcard match with backtracking to the last star.
    size_t m = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch the last star takes one more character and the rest of the mask is
            // tried again. For "*.map" and "a.map.map" the first ".map" matches but leaves text
            // over, so the star grows until it covers "a.map" and the second one fits.
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::vector<std::string> DiskFiles::List(const std::string& mask) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and increment(ec) ends the loop on an
    // error where ++ would throw.
    for (auto it = std::filesystem::directory_iterator(folder_, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string n = it->path().filename().string();
        // A name such as "..\\x.map" would open a file outside the folder: not listed.
        if (MaskMatch(mask, n) && StaysInFolder(n)) out.push_back(n);
    }
    // The directory gives its entries in no set order. Comparing as unsigned char puts bytes above
    // 127 after the ASCII letters whether or not char is signed.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) {
                                                return static_cast<unsigned char>(Fold(x)) <
                                                       static_cast<unsigned char>(Fold(y));
                                            });
    });
    return out;
}

}  // namespace tv
