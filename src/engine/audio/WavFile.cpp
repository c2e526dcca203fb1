/*
 * Saves and loads interleaved 16-bit samples as RIFF/WAVE data. Writing lays down a fixed 44-byte
 * header and then the samples; reading takes the whole file into memory and walks its chunks until
 * a data chunk follows a format chunk. Both go through the little-endian helpers, so the host's
 * byte order does not matter.
 */
#include "engine/audio/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace mp {

namespace {
void put32(std::ofstream& f, uint32_t v) {
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    f.write(reinterpret_cast<const char*>(b), 4);
}
void put16(std::ofstream& f, uint16_t v) {
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    f.write(reinterpret_cast<const char*>(b), 2);
}
// The top byte is widened to unsigned first: as an int, 128 or more shifted by 24 would reach the
// sign bit.
uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

bool WavFile::write(const std::string& path) const {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const uint32_t data = uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 100 stereo frames make 400 data bytes and a
    // size of 436.
    put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, uint16_t(channels));
    put32(f, uint32_t(rate));
    put32(f, uint32_t(rate * channels * 2));
    put16(f, uint16_t(channels * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, data);
    for (short s : samples) put16(f, uint16_t(s));
    return bool(f);
}

bool WavFile::read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const uint32_t size = get32(&b[at + 4]);
        const unsigned char* body = &b[at + 8];
        if (at + 8 + size > b.size()) return false;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            if (get16(body) != 1 || get16(body + 14) != 16) return false;
            channels = get16(body + 2);
            rate = int(get32(body + 4));
            haveFormat = true;
        } else if (std::memcmp(&b[at], "data", 4) == 0 && haveFormat) {
            // An odd last byte is dropped: 7 bytes give 3 samples.
            samples.resize(size / 2);
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(get16(body + 2 * i));
            return true;
        }
        // Chunks are padded to even length and the pad is not counted in size: a 5-byte chunk
        // moves at on by 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace mp
