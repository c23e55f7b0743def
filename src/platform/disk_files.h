// Files of one folder on disk; shared by both platforms.
#pragma once

#include <filesystem>

#include "platform/platform.h"

namespace tv {

class DiskFiles : public Files {
public:
    explicit DiskFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::vector<uint8_t> ReadAll(const std::string& name, size_t limit) override;
    std::vector<uint8_t> ReadBlock(const std::string& name, size_t size) override;
    bool Exists(const std::string& name) override;
    std::vector<std::string> List(const std::string& mask) override;
    // A game file name as a path in the folder: a backslash separates folders too. A name that
    // would leave the folder (absolute, or with "..") throws GameError.
    std::filesystem::path Resolve(const std::string& name) const;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Whether a game file name stays inside its folder (relative, no ".." part, either separator).
bool StaysInFolder(const std::string& name);

// Case-insensitive match of a name against a mask with * and ? (ASCII case folding).
bool MaskMatch(const std::string& mask, const std::string& name);

}  // namespace tv
