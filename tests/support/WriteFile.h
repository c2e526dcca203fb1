#pragma once
// Writes a whole file for a test, making its folders first.
#include <filesystem>
#include <fstream>
#include <string>

namespace mp::test {

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace mp::test
