// The mixer's output, rendered to WAV files and measured: sound where voices play, silence when the
// listener is off, the music bus ducking under effects, the player's volumes and a pitched engine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/core/EngineFixture.h"
#include "engine/audio/AudioTypes.h"
#include "engine/store/Store.h"

using namespace mp;

namespace {

constexpr int kRate = 22050;

const AudioClips& clips() {
    static const AudioClips c(kRate);
    return c;
}

// Renders `seconds` of the mix in device-sized blocks, as the audio thread pulls it, to a WAV file
// and reads it back, so what is measured is what a listener would have heard.
WavFile renderToWav(AudioMixer& mixer, double seconds, const std::string& name) {
    WavFile out;
    out.rate = mixer.rate();
    out.channels = mixer.channels();
    const int frames = int(seconds * mixer.rate());
    out.samples.resize(size_t(frames) * size_t(mixer.channels()));
    for (int at = 0; at < frames; at += 512)
        mixer.mix(out.samples.data() + size_t(at) * size_t(mixer.channels()), std::min(512, frames - at));
    const auto path = std::filesystem::temp_directory_path() / ("mp-mixer-" + name + ".wav");
    EXPECT_TRUE(out.write(path.string()));
    WavFile back;
    EXPECT_TRUE(back.read(path.string()));
    EXPECT_EQ(back.rate, out.rate);
    EXPECT_EQ(back.samples.size(), out.samples.size());
    std::filesystem::remove(path);
    return back;
}

// Root mean square of one channel between two times, as a fraction of full scale.
double rms(const WavFile& w, double from, double to) {
    const size_t a = size_t(from * w.rate), b = std::min(size_t(to * w.rate), w.samples.size() / size_t(w.channels));
    double e = 0.0;
    for (size_t i = a; i < b; ++i) {
        const double s = w.samples[i * size_t(w.channels)] / 32768.0;
        e += s * s;
    }
    return b > a ? std::sqrt(e / double(b - a)) : 0.0;
}

// Zero crossings per second: a stand-in for pitch.
double crossings(const WavFile& w, double from, double to) {
    const size_t a = size_t(from * w.rate), b = size_t(to * w.rate);
    int n = 0;
    for (size_t i = a + 1; i < b; ++i)
        if ((w.samples[(i - 1) * size_t(w.channels)] < 0) != (w.samples[i * size_t(w.channels)] < 0)) ++n;
    return n / (to - from);
}

TEST(AudioMixer, SoundWherePlayedSilenceElsewhereAndWhenMuted) {
    AudioMixer mixer(kRate, 2);
    mixer.start(&clips().samples("crash"), 1.0f, 1.0f, false, AudioMixer::Bus::Effects);
    WavFile w = renderToWav(mixer, 2.0, "crash");
    EXPECT_GT(rms(w, 0.0, 0.3), 0.05) << "the crash should be heard";
    EXPECT_EQ(rms(w, 0.8, 2.0), 0.0) << "after the clip's end the mix is silent";
    EXPECT_EQ(mixer.voiceCount(), 0) << "a finished voice is let go";

    AudioMixer off(kRate, 2);
    off.setMuted(true);  // the scene's listener is disabled
    off.start(&clips().samples("music"), 1.0f, 1.0f, true, AudioMixer::Bus::Music);
    off.start(&clips().samples("explosion"), 1.0f, 1.0f, false, AudioMixer::Bus::Effects);
    EXPECT_EQ(rms(renderToWav(off, 2.0, "muted"), 0.0, 2.0), 0.0);
}

TEST(AudioMixer, MusicDucksUnderEffectsAndComesBack) {
    AudioMixer alone(kRate, 1);
    alone.start(&clips().samples("music"), 0.8f, 1.0f, true, AudioMixer::Bus::Music);
    const WavFile plain = renderToWav(alone, 4.0, "music");

    AudioMixer mixer(kRate, 1);
    mixer.start(&clips().samples("music"), 0.8f, 1.0f, true, AudioMixer::Bus::Music);
    const WavFile first = renderToWav(mixer, 1.0, "before");
    mixer.start(&clips().samples("siren"), 0.0001f, 1.0f, false, AudioMixer::Bus::Effects);  // too quiet to duck
    renderToWav(mixer, 0.1, "quiet");
    EXPECT_NEAR(mixer.musicGain(), 1.0f, 0.01f);
    mixer.stopAll();

    AudioMixer ducked(kRate, 1);
    ducked.start(&clips().samples("music"), 0.8f, 1.0f, true, AudioMixer::Bus::Music);
    renderToWav(ducked, 1.0, "lead");
    const int siren = ducked.start(&clips().samples("siren"), 1.0f, 1.0f, true, AudioMixer::Bus::Effects);
    renderToWav(ducked, 0.3, "attack");
    EXPECT_NEAR(ducked.musicGain(), ducked.duckLevel, 0.02f) << "music is down within the attack";
    ducked.stop(siren);
    renderToWav(ducked, 3.0, "release");
    EXPECT_GT(ducked.musicGain(), 0.97f) << "music is back once the effects stop";

    // Music alone, measured through the same clip on a fresh mixer, is louder than under a duck.
    AudioMixer under(kRate, 1);
    under.start(&clips().samples("music"), 0.8f, 1.0f, true, AudioMixer::Bus::Music);
    under.start(&clips().samples("click"), 1.0f, 1.0f, true, AudioMixer::Bus::Effects);
    under.setBusVolume(AudioMixer::Bus::Effects, 0.0f);  // effects silent: no duck from unheard sounds
    const WavFile undimmed = renderToWav(under, 4.0, "undimmed");
    EXPECT_NEAR(rms(undimmed, 1.0, 4.0), rms(plain, 1.0, 4.0), 0.002);
    EXPECT_GT(rms(first, 0.0, 1.0), 0.03);
}

TEST(AudioMixer, BusVolumesAndPitch) {
    const std::pair<float, double> cases[] = {{1.0f, 1.0}, {0.5f, 0.5}, {0.0f, 0.0}};
    double full = 0.0;
    for (auto [volume, ratio] : cases) {
        AudioMixer m(kRate, 1);
        m.setBusVolume(AudioMixer::Bus::Music, volume);
        m.start(&clips().samples("music"), 1.0f, 1.0f, true, AudioMixer::Bus::Music);
        const double level = rms(renderToWav(m, 2.0, "volume"), 0.0, 2.0);
        if (volume == 1.0f) full = level;
        EXPECT_NEAR(level, full * ratio, full * 0.02 + 1e-6) << "music volume " << volume;
    }
    AudioMixer low(kRate, 1), high(kRate, 1);
    low.start(&clips().samples("engine"), 1.0f, 1.0f, true, AudioMixer::Bus::Effects);
    high.start(&clips().samples("engine"), 1.0f, 2.0f, true, AudioMixer::Bus::Effects);
    const double lowPitch = crossings(renderToWav(low, 2.0, "idle"), 0.0, 2.0);
    const double highPitch = crossings(renderToWav(high, 2.0, "rev"), 0.0, 2.0);
    EXPECT_NEAR(highPitch / lowPitch, 2.0, 0.2) << "pitch 2 plays the hum an octave up";
}

// Synthesis is cheap enough for start-up and waits for a device: a headless game never pays it.
TEST(AudioClips, NotSynthesisedWithoutADeviceAndKnownByName) {
    mp::test::EngineFixture fx{mp::test::typesOf<mp::registerAudioTypes>()};
    AudioSystem& audio = fx.engine.emplaceService<AudioSystem>();
    GameObject& go = fx.engine.createObject("Speaker");
    auto& src = go.addComponent<AudioSource>();
    src.clip = "transform";
    src.play();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(audio.clips(), nullptr) << "no clip is made for a run that plays nothing";
    EXPECT_NEAR(AudioClips::length("transform"), 1.3f, 1e-6f);
    for (const std::string& name : AudioClips::names())
        EXPECT_NEAR(clips().duration(name), AudioClips::length(name), 2.0f / kRate) << name;
}

TEST(AudioSystem, VolumesComeFromTheStore) {
    mp::test::EngineFixture fx{mp::test::typesOf<mp::registerAudioTypes>()};
    Store& store = fx.engine.emplaceService<Store>(fx.engine.log());
    AudioSystem& audio = fx.engine.emplaceService<AudioSystem>();
    fx.frames(1);
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
    store.setInt(AudioSystem::kMusicVolumeKey, 30);
    store.setInt(AudioSystem::kEffectsVolumeKey, 250);  // out of range: held to 100
    fx.frames(1);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
}

// The whole chain as the game uses it: a looping siren on an AudioSource, the scene's AudioListener
// and the player's stored volumes, through the audio system and its device (SDL's dummy driver
// here) into a WAV file. Sound while the listener is on; silence when it is off, as completion and
// failure leave it; the effects volume scales what is heard.
TEST(AudioSystem, TheGameHeardThroughTheDeviceRecordedToWav) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    mp::test::EngineFixture fx{mp::test::typesOf<mp::registerAudioTypes>()};
    Store& store = fx.engine.emplaceService<Store>(fx.engine.log());
    AudioSystem& audio = fx.engine.emplaceService<AudioSystem>();
    ASSERT_TRUE(audio.openDevice(fx.engine.log()));
    ASSERT_TRUE(audio.waitForClips());
    auto& listener = fx.engine.createObject("Camera").addComponent<AudioListener>();
    auto& siren = fx.engine.createObject("Siren").addComponent<AudioSource>();
    siren.clip = "siren";
    siren.loop = true;
    siren.play();
    auto record = [&](const char* name) {
        fx.frames(1);  // the frame's start applies the listener and the volumes
        WavFile out;
        out.rate = audio.rate();
        out.channels = audio.channels();
        const int frames = out.rate;  // one second
        out.samples.resize(size_t(frames) * size_t(out.channels));
        for (int at = 0; at < frames; at += 1024)
            EXPECT_TRUE(audio.mixInto(out.samples.data() + size_t(at) * size_t(out.channels), std::min(1024, frames - at)));
        const auto path = std::filesystem::temp_directory_path() / (std::string("mp-game-") + name + ".wav");
        EXPECT_TRUE(out.write(path.string()));
        WavFile back;
        EXPECT_TRUE(back.read(path.string()));
        std::filesystem::remove(path);
        return rms(back, 0.0, 1.0);
    };
    struct Case {
        const char* what;
        bool listening;
        int effectsVolume;
        double share;  // of the full level
    };
    const Case cases[] = {
        {"listener on", true, 100, 1.0},
        {"listener off", false, 100, 0.0},
        {"listener on again", true, 100, 1.0},
        {"effects at half", true, 50, 0.5},
        {"effects off", true, 0, 0.0},
    };
    double full = 0.0;
    for (const Case& c : cases) {
        listener.setEnabled(c.listening);
        store.setInt(AudioSystem::kEffectsVolumeKey, c.effectsVolume);
        const double level = record(c.what);
        if (full == 0.0) {
            full = level;
            EXPECT_GT(full, 0.02) << "the siren should be heard";
        }
        if (c.share == 0.0) EXPECT_EQ(level, 0.0) << c.what;
        else EXPECT_NEAR(level, full * c.share, full * 0.1) << c.what;
    }
    audio.closeDevice();
}

}  // namespace
