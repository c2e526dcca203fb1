// Sound without a sound device: the dummy fallback, voices that keep time silently, the listener.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineFixture.h"
#include "engine/audio/AudioTypes.h"

using namespace mp;

namespace {

// Base classes are built before members, so the engine already exists when audio and go are
// created from it. The order of the two members matters as well: the service is in place before
// any object can ask for it.
struct AudioTest : mp::test::EngineFixture, ::testing::Test {
    AudioTest() : EngineFixture(mp::test::typesOf<mp::registerAudioTypes>()) {}
    AudioSystem& audio = engine.emplaceService<AudioSystem>();
    GameObject& go = engine.createObject("Speaker");
};

TEST_F(AudioTest, MissingDeviceFallsBackToSilenceWithOneLogLine) {
    ::setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    // The log may already hold lines, so the test counts from here: exactly one is added by
    // opening, and none by closing.
    const size_t before = engine.log().size();
    ASSERT_TRUE(audio.openDevice(engine.log()));
    EXPECT_EQ(audio.driver(), "dummy");
    ASSERT_EQ(engine.log().size(), before + 1);
    EXPECT_TRUE(engine.log().hasPart("Audio: no sound device", before));
    EXPECT_TRUE(engine.log().hasPart("nosuchdriver", before)) << "the line should say what failed";

    // The game plays on: voices start and end as they would with sound.
    auto& src = go.addComponent<AudioSource>();
    src.clip = "click";
    src.play();
    EXPECT_TRUE(src.isPlaying());
    // Advances the game's time past the end of the click, which must then stop by itself although
    // nothing is heard.
    seconds(0.2);
    EXPECT_FALSE(src.isPlaying());
    audio.closeDevice();
    EXPECT_EQ(engine.log().size(), before + 1);
}

TEST_F(AudioTest, VoicesStartedBeforeTheClipsAreMadeAreHeardOnceTheyArrive) {
    // The clips are synthesised on a worker thread after the device opens; the music the start-up
    // scene plays at once must not be lost to that.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio.openDevice(engine.log()));
    // The number returned identifies the voice in later calls; the check below takes a negative
    // one as a failure to start.
    const int music = audio.play(engine, "music", 0.6f, true);
    ASSERT_GE(music, 0);
    EXPECT_TRUE(audio.playing(music));
    ASSERT_TRUE(audio.waitForClips());
    ASSERT_NE(audio.clips(), nullptr);
    EXPECT_GT(audio.synthesisMs(), 0.0);
    // playing and sounding are different questions: the first was already true while the clips
    // were being made, the second needs the finished samples and an open device.
    EXPECT_TRUE(audio.sounding(music));
    const int click = audio.play(engine, "click", 1.0f, false);
    EXPECT_TRUE(audio.sounding(click)) << "with the clips there a voice is heard at once";
    audio.closeDevice();
    EXPECT_FALSE(audio.sounding(music));
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, ADeviceOpenedInTheBackgroundIsFinishedInAFrameWithItsOneLine) {
    ::setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    // Clears a driver forced by a fallback in an earlier test, so that the variable set above
    // decides.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    const size_t before = engine.log().size();
    audio.openDeviceInBackground(engine.log());
    const int music = audio.play(engine, "music", 0.6f, true);
    EXPECT_TRUE(audio.playing(music)) << "a voice keeps time while the device opens";
    // Needs both frames and real time: the opening is completed in a frame, but the background
    // work goes on by the clock. 600 rounds of 5 ms give it at least 3 seconds before the test
    // fails, and the inner check skips the wait once the device is open.
    for (int i = 0; i < 600 && !audio.deviceOpen(); ++i) {
        frames(1);
        if (!audio.deviceOpen()) SDL_Delay(5);
    }
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_EQ(audio.driver(), "dummy");
    EXPECT_EQ(engine.log().size(), before + 1);
    EXPECT_TRUE(engine.log().hasPart("Audio: no sound device", before));
    ASSERT_TRUE(audio.waitForClips());
    EXPECT_TRUE(audio.sounding(music)) << "the music started before the device is heard once it is open";
    audio.closeDevice();
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, NoSoundCardPrintsOurLineNotTheSoundLibrarys) {
    // ALSA with no card prints a dozen lines of its own; only ours may reach the console.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // an earlier fallback in this process forced the dummy driver
    const std::string console = ::testing::TempDir() + "audio-stderr.txt";
    // Empties the buffer first, so that text written earlier goes to the real console and not into
    // the file.
    std::fflush(stderr);
    // The redirection is done on descriptor 2, not on our own log, because the sound library
    // writes to the console directly. The copy kept here is what brings the console back
    // afterwards.
    const int saved = ::dup(2);
    std::FILE* sink = std::fopen(console.c_str(), "w");
    ::dup2(::fileno(sink), 2);
    // Our own line must also reach the console here, as the test looks for both the line that
    // should appear and those that should not.
    engine.log().setEcho(true);
    const bool opened = audio.openDevice(engine.log());
    // Read before closing, while the device that was opened is still there to ask.
    const std::string driver = audio.driver();
    audio.closeDevice();
    engine.log().setEcho(false);
    // Pushes what is still buffered into the file before the descriptor is switched back, or it
    // would appear on the console and be missing below.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(sink);
    ::unsetenv("SDL_AUDIODRIVER");
    // Checked only now because a failed ASSERT leaves the function at once, which would have left
    // the console redirected for the tests that follow.
    ASSERT_TRUE(opened);
    std::ifstream in(console);
    std::string line, printed;
    while (std::getline(in, line)) printed += line + "\n";
    // With a real card there is no fallback and so no line to look for.
    if (driver != "dummy") GTEST_SKIP() << "this machine has a sound card";
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_NE(printed.find("WARNING: Audio: no sound device"), std::string::npos) << printed;
}

TEST_F(AudioTest, VoicesWithoutADeviceKeepTheClipsTiming) {
    auto& once = go.addComponent<AudioSource>();
    once.clip = "crash";
    auto& looped = go.addComponent<AudioSource>();
    looped.clip = "siren";
    looped.loop = true;
    once.play();
    looped.play();
    frames(1);
    EXPECT_TRUE(once.isPlaying());
    // The margin of 0.1 s carries the time safely past the clip's end. The looped voice must
    // outlast the same stretch.
    seconds(AudioClips::length("crash") + 0.1);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    looped.stop();
    EXPECT_FALSE(looped.isPlaying());

    looped.play();
    go.setActive(false);  // a hidden source falls silent
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(AudioTest, AFinishedSourceNeverTouchesTheNextOnesSound) {
    auto& a = go.addComponent<AudioSource>();
    a.clip = "click";
    auto& b = go.addComponent<AudioSource>();
    b.clip = "explosion";
    a.play();
    seconds(0.2);
    b.play();
    EXPECT_FALSE(a.isPlaying());
    // a may still remember the voice it had, which ended before b began. Stopping it again must
    // not cut off b's explosion.
    a.stop();
    EXPECT_TRUE(b.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeAndUnknownClips) {
    GameObject& music = engine.createObject("Music");
    // Hidden first, so that awake waits until the clip and the flags are set; on an active object
    // it could run as soon as the component is added.
    music.setActive(false);
    auto& m = music.addComponent<AudioSource>();
    m.clip = "music";
    m.loop = true;
    m.playOnAwake = true;
    EXPECT_FALSE(m.isPlaying());
    music.setActive(true);
    EXPECT_TRUE(m.isPlaying());

    auto& bad = go.addComponent<AudioSource>();
    bad.clip = "trumpet";
    bad.play();
    EXPECT_FALSE(bad.isPlaying());
    // The line names the object by its path as well as the clip, so the faulty source can be found
    // in the scene.
    EXPECT_TRUE(engine.log().has("Audio: /Speaker has no clip named 'trumpet'"));
}

TEST_F(AudioTest, DisablingTheListenerSilencesTheGame) {
    // Each change is followed by a frame, because the listener's state is taken over when a frame
    // runs.
    frames(1);
    EXPECT_TRUE(audio.listening()) << "a scene without a listener is still heard";
    auto& ears = go.addComponent<AudioListener>();
    frames(1);
    EXPECT_TRUE(audio.listening());
    ears.setEnabled(false);
    frames(1);
    EXPECT_FALSE(audio.listening());
    ears.setEnabled(true);
    frames(1);
    EXPECT_TRUE(audio.listening());
    go.setActive(false);
    frames(1);
    EXPECT_FALSE(audio.listening());
    // Destroying is not the same as hiding: a hidden listener silences the game, but with none
    // left the rule for scenes without a listener applies again.
    engine.destroy(go);
    frames(1);
    EXPECT_TRUE(audio.listening());
}

TEST(AudioClips, EveryClipIsGeneratedAndAudible) {
    AudioClips clips(22050);
    for (const std::string& name : AudioClips::names()) {
        ASSERT_TRUE(clips.has(name)) << name;
        const auto& s = clips.samples(name);
        ASSERT_FALSE(s.empty()) << name;
        double energy = 0.0;
        // Summed as double because the squares soon outgrow an int: one sample of 32767 squared is
        // already about 1.07 billion, half of what an int can hold.
        for (short v : s) energy += double(v) * v;
        // The root mean square of the samples; 500 is about 1.5 percent of the full 32768.
        EXPECT_GT(std::sqrt(energy / s.size()), 500.0) << name << " is too quiet to hear";
    }
    EXPECT_FALSE(clips.has("trumpet"));
    // At 22050 samples a second, 0.01 s allows for about 220 samples more or less over the 8
    // seconds.
    EXPECT_NEAR(clips.duration("music"), 8.0f, 0.01f);
}

}  // namespace
