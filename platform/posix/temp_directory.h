#pragma once

#include <string>

namespace platform {

// The directory temporary files go under: the one named by TMP, else TMPDIR, else /tmp.
std::string TempRoot();

// A fresh directory of this user alone (mode 0700) under TempRoot, named the prefix and six
// random characters, removed with everything in it when this goes. Its path is empty when it
// cannot be made.
class TempDirectory {
public:
    explicit TempDirectory(const std::string& prefix);
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace platform
