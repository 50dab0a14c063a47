#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A fresh directory under the system's temporary directory for a benchmark's files, removed with
// everything in it. Its path is empty when it cannot be made.
class BenchDirectory {
public:
    explicit BenchDirectory(const char* prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~BenchDirectory() {
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
