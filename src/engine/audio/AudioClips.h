#pragma once
// The game's sounds, synthesised into memory: no sound files ship with the game. Synthesis costs a
// few milliseconds and happens only when a sound device opens (headless runs never pay it); the
// clip names and lengths are known without it, so silent voices keep the same timing.
#include <map>
#include <string>
#include <vector>

namespace mp {

class AudioClips {
public:
    // Synthesises every clip: mono 16-bit samples at `rate` Hz.
    explicit AudioClips(int rate = 44100);

    static const std::vector<std::string>& names();
    static bool known(const std::string& name);
    // Seconds, without synthesising anything; 0 for an unknown name.
    static float length(const std::string& name);

    bool has(const std::string& name) const { return clips_.count(name) != 0; }
    const std::vector<short>& samples(const std::string& name) const;
    float duration(const std::string& name) const;
    int rate() const { return rate_; }

private:
    int rate_;
    std::map<std::string, std::vector<short>> clips_;
};

}  // namespace mp
