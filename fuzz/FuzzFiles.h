#pragma once
// Small helpers the fuzz targets share: a private scratch folder and whole-file writes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace mp::fuzz {

// A folder of this process's own under the temporary folder (TMPDIR), emptied on first use.
inline std::filesystem::path scratch(const std::string& what) {
    auto dir = std::filesystem::temp_directory_path() / ("mp-fuzz-" + what + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace mp::fuzz
