#pragma once
// Reads a whole text file that the game was pointed at (settings, a scene, a script) safely: only
// a regular file is read, and only up to a size cap, so a device, a FIFO or a folder given by
// mistake is refused at once instead of blocking or being taken for an empty file.
#include <cstddef>
#include <string>

namespace mp {

class TextFile {
public:
    // Far above any file the game ships; a bigger one is damaged or not ours.
    static constexpr size_t kDefaultMaxBytes = 16u << 20;

    // Fills `text` and returns true, or returns false with `error` saying why (without the path:
    // the caller names the file its own way), e.g. "is a directory, not a file".
    static bool read(const std::string& path, std::string& text, std::string& error,
                     size_t maxBytes = kDefaultMaxBytes);
    // Empty when path is a regular file or nothing at all; else what it is ("is a FIFO, not a file").
    static std::string notAFile(const std::string& path);
};

}  // namespace mp
