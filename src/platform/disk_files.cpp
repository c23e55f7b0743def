#include "platform/disk_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tv {

std::filesystem::path DiskFiles::Resolve(const std::string& name) const {
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    return folder_ / std::filesystem::path(n);
}

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenOrThrow(const std::filesystem::path& p) {
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) throw GameError("File not found");
    if (std::filesystem::is_directory(p, ec)) throw GameError("File not found");
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) throw GameError("File not found");
        throw GameError(std::strerror(errno));
    }
    return FilePtr(f);
}
}  // namespace

std::vector<uint8_t> DiskFiles::ReadAll(const std::string& name) {
    FilePtr f = OpenOrThrow(Resolve(name));
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) data.insert(data.end(), buf, buf + n);
    if (std::ferror(f.get())) throw GameError(std::strerror(errno));
    return data;
}

std::vector<uint8_t> DiskFiles::ReadBlock(const std::string& name, size_t size) {
    FilePtr f = OpenOrThrow(Resolve(name));
    std::vector<uint8_t> data(size);
    size_t got = size ? std::fread(data.data(), 1, size, f.get()) : 0;
    if (got < size) {
        if (std::ferror(f.get())) throw GameError(std::strerror(errno));
        throw GameError("Read beyond end of file");
    }
    return data;
}

bool DiskFiles::Exists(const std::string& name) {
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
    for (auto it = std::filesystem::directory_iterator(folder_, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string n = it->path().filename().string();
        if (MaskMatch(mask, n)) out.push_back(n);
    }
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
