#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

// A fresh folder of its own under the system's temporary folder, removed with everything in it when its
// owner goes. Tests and benchmarks take their scratch folders from here.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "orv")
    {
        namespace fs = std::filesystem;
        const fs::path base = fs::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 random(seed());
        // Only the call that makes the folder succeeds, so a name another process took is simply drawn again.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = base / (prefix + "-" + std::to_string(random() % 1000000000000ULL));
            std::error_code error;
            if (fs::create_directory(candidate, error)) {
                // Private as mkdtemp makes it: the system's temporary folder is shared.
                fs::permissions(candidate, fs::perms::owner_all, error);
                _path = candidate.string();
                return;
            }
            if (error && error != std::errc::file_exists)
                throw std::runtime_error("cannot make a temporary folder in " + base.string() + ": " + error.message());
        }
        throw std::runtime_error("cannot make a temporary folder in " + base.string());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!_kept)
            std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }
    // Leaves the folder behind for a look after the run.
    void Keep() { _kept = true; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

    // Writes a file below the folder, creating its parent folders; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = *this / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The whole file below the folder; empty when it is missing.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(*this / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string _path;
    bool _kept = false;
};

// Runs the test body with the working folder switched, and switches back.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& path) : _previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingFolder() { std::filesystem::current_path(_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path _previous;
};
