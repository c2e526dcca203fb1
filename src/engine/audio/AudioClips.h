#pragma once
// The game's sounds, synthesised at start into memory: no sound files ship with the game.
#include <map>
#include <string>
#include <vector>

namespace mp {

class AudioClips {
public:
    // Mono 16-bit samples at `rate` Hz for each clip name.
    explicit AudioClips(int rate = 44100);

    static const std::vector<std::string>& names();
    bool has(const std::string& name) const { return clips_.count(name) != 0; }
    const std::vector<short>& samples(const std::string& name) const;
    float duration(const std::string& name) const;
    int rate() const { return rate_; }

private:
    int rate_;
    std::map<std::string, std::vector<short>> clips_;
};

}  // namespace mp
