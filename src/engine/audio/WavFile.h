#pragma once
// 16-bit PCM WAV files: how the mixer's output is kept for listening and for checks by ear or by
// measure (the audio tests render seconds of a mix to one).
#include <string>
#include <vector>

namespace mp {

struct WavFile {
    int rate = 44100;
    int channels = 2;
    std::vector<short> samples;  // interleaved

    // False when the file cannot be written or read, or (read) is not 16-bit PCM.
    bool write(const std::string& path) const;
    bool read(const std::string& path);
};

}  // namespace mp
