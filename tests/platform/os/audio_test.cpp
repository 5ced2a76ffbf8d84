/*
 * Checks sound playback in two forms: one that records plays against a clock variable set by the
 * test, and one that plays through SDL. Small WAV files are written into a temporary folder, so
 * lengths and end times can be worked out by hand, while the SDL tests use the game's own assets.
 * Both forms find a sound's file through the sound map, and the last test runs them side by side
 * through their shared interface. A play that cannot start gives channel 0 in either form.
 */
#include "platform/os/audio.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using platform::Micros;

namespace {

// A silent PCM WAV of `frames` frames.
void writeWav(const fs::path& path, int rate, int channels, int bits, int frames) {
  // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine: 8000 in
  // two bytes becomes 0x40 0x1f.
  auto le = [](std::ofstream& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  // One frame holds a sample for each channel: 16-bit mono takes 1 * 16 / 8 = 2 bytes, and so does
  // 8-bit stereo.
  std::uint32_t frameBytes = static_cast<std::uint32_t>(channels * bits / 8);
  std::uint32_t data = frameBytes * static_cast<std::uint32_t>(frames);
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte head: 4 bytes for "WAVE", 24 for the format chunk and
  // 8 for the data head make 36. A file with 8000 data bytes is thus 8044 bytes long.
  le(o, 36 + data, 4);
  o.write("WAVEfmt ", 8);
  le(o, 16, 4);
  // Format tag 1 means plain PCM.
  le(o, 1, 2);
  le(o, channels, 2);
  le(o, rate, 4);
  le(o, rate * frameBytes, 4);
  le(o, frameBytes, 2);
  le(o, bits, 2);
  o.write("data", 4);
  le(o, data, 4);
  // 8-bit WAV samples are unsigned, so their silence is the midpoint 0x80. 16-bit samples are
  // signed and rest at zero.
  for (std::uint32_t i = 0; i < data; ++i) o.put(bits == 8 ? '\x80' : '\0');
}

class AudioDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    fs::create_directories(fs::path(dir) / "sounds");
    writeWav(fs::path(dir) / "sounds" / "half.wav", 8000, 1, 16, 4000);     // 0.5 s
    // The two files differ in rate, channels and sample size, so a length worked out with a fixed
    // frame size or rate would be wrong for at least one of them.
    writeWav(fs::path(dir) / "sounds" / "stereo8.wav", 11025, 2, 8, 2205);  // 0.2 s
  }
  testing_support::TempDir tmp{"velmoss-audio"};
  // Must stay below tmp: members are built in the order of declaration, and this one takes its
  // value from tmp.
  const std::string dir = tmp.path();
};

TEST_F(AudioDir, RecordingKnowsEachSoundsLengthFromItsFile) {
  Micros now = 0;
  // The recorder follows the variable itself, so a later assignment to `now` moves its clock.
  platform::RecordingAudio a(now, dir);
  EXPECT_EQ(a.length("half"), Micros{500000});
  EXPECT_EQ(a.length("stereo8"), Micros{200000});
  EXPECT_FALSE(a.length("missing"));
  // This path would lead back to the existing half.wav; it is refused because a sound name may not
  // be a path.
  EXPECT_FALSE(a.length("../sounds/half"));
}

TEST_F(AudioDir, RecordingFollowsEachPlayOnTheClock) {
  Micros now = 1000;
  platform::RecordingAudio a(now, dir);
  platform::ChannelId once = a.play("half");
  platform::ChannelId thrice = a.play("stereo8", 2);  // 3 passes: 0.6 s
  EXPECT_NE(once, 0);
  EXPECT_NE(thrice, 0);
  EXPECT_NE(once, thrice);

  struct Moment {
    Micros at;
    bool half, stereo;
  };
  // Each end is the first moment of silence. The half-second sound starts at 1000 and ends at 1000
  // + 500000 = 501000, so it still plays at 500999 and no longer at 501000. The three passes end
  // at 1000 + 3 * 200000 = 601000.
  for (Moment m : {Moment{1000, true, true}, Moment{500999, true, true}, Moment{501000, false, true},
                   Moment{600999, false, true}, Moment{601000, false, false}}) {
    now = m.at;
    EXPECT_EQ(a.isPlaying("half"), m.half) << m.at;
    EXPECT_EQ(a.channelPlaying(once), m.half) << m.at;
    EXPECT_EQ(a.isPlaying("stereo8"), m.stereo) << m.at;
    EXPECT_EQ(a.channelPlaying(thrice), m.stereo) << m.at;
  }
  ASSERT_EQ(a.plays().size(), 2u);
  const auto& p = a.plays()[1];
  EXPECT_EQ(p.name, "stereo8");
  EXPECT_EQ(p.channel, thrice);
  EXPECT_EQ(p.start, 1000);
  EXPECT_EQ(p.repeats, 2);
  EXPECT_EQ(p.end, 601000);
  EXPECT_FALSE(p.stoppedAt);
}

TEST_F(AudioDir, RecordingStopAllEndsEveryPlay) {
  Micros now = 0;
  platform::RecordingAudio a(now, dir);
  // INT_MAX repeats stand for a loop: 2147483648 passes of 0.5 s come to about 34 years. Counting
  // the first pass as well goes beyond the range of an int, so the sum needs a wider type.
  auto loop = a.play("half", INT_MAX);
  a.play("stereo8");
  now = 3'000'000'000'000;  // a month later the loop still plays
  EXPECT_TRUE(a.isPlaying("half"));
  EXPECT_FALSE(a.isPlaying("stereo8"));
  a.stopAll();
  EXPECT_FALSE(a.isPlaying("half"));
  EXPECT_FALSE(a.channelPlaying(loop));
  EXPECT_EQ(a.stops(), 1);
  // A play that is cut short keeps the clock time of the stop.
  EXPECT_EQ(a.plays()[0].stoppedAt, now);
  EXPECT_FALSE(a.plays()[1].stoppedAt);  // it had ended by itself

  auto again = a.play("half", INT_MAX);  // a new play of the same sound
  // A new play gets a new channel id, so code that still holds the old id is not told that its own
  // play is running again.
  EXPECT_NE(again, loop);
  EXPECT_TRUE(a.isPlaying("half"));
  EXPECT_FALSE(a.channelPlaying(loop));
}

TEST_F(AudioDir, UnknownSoundsPlayNothing) {
  Micros now = 0;
  platform::RecordingAudio a(now, dir);
  // The last two names contain a slash. "sounds/half" is refused as well, although half.wav lies
  // in a folder of that name.
  for (const char* name : {"missing", "", "../sounds/half", "sounds/half"}) {
    EXPECT_EQ(a.play(name), 0) << name;
    EXPECT_FALSE(a.isPlaying(name));
  }
  EXPECT_TRUE(a.plays().empty());
  EXPECT_FALSE(a.channelPlaying(0));
}

TEST_F(AudioDir, TheSoundMapNamesEachSoundsFile) {
  // The two keys differ only by case and lead to different files, so the lookup must respect case.
  std::ofstream(fs::path(dir) / "sounds" / "sounds.json") << R"({"Tap": "half.wav", "tap": "stereo8.wav"})";
  std::vector<std::string> errors;
  auto files = platform::SoundFiles::read(dir, &errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(files.missing().empty());
  EXPECT_EQ(files.file("Tap"), "half.wav");
  EXPECT_EQ(files.file("half"), "half.wav");  // not listed: NAME.wav
  EXPECT_EQ(files.path("tap"), dir + "/sounds/stereo8.wav");
  // A name that cannot be a file of the folder gives an empty string and does not fall back to
  // NAME.wav.
  EXPECT_EQ(files.file("../x"), "");

  Micros now = 0;
  platform::RecordingAudio a(now, dir);
  EXPECT_EQ(a.length("Tap"), Micros{500000});
  EXPECT_EQ(a.length("tap"), Micros{200000});
  EXPECT_EQ(a.length("stereo8"), Micros{200000});
  a.play("tap");
  ASSERT_EQ(a.plays().size(), 1u);
  EXPECT_EQ(a.plays()[0].name, "tap");  // recorded by its sound name
  EXPECT_TRUE(a.isPlaying("tap"));
  // Playing is tracked by the exact sound name, so "Tap" stays silent while "tap" plays.
  EXPECT_FALSE(a.isPlaying("Tap"));
}

TEST_F(AudioDir, MistakesInTheSoundMapNameTheFileAndTheSound) {
  const std::string map = dir + "/sounds/sounds.json";
  struct Case {
    const char* text;
    const char* message;
  };
  // The first text has a comma before the closing brace. The parser stumbles on the brace, which
  // stands on the third line, hence ":3:" after the file name.
  const Case cases[] = {
      {"{\n  \"Tap\": \"half.wav\",\n}", ":3:"},
      {R"(["half.wav"])", ": must map sound names to file names"},
      {R"({"Tap": 3})", ": Tap: must name a file of the sounds folder, not 3"},
      {R"({"Tap": "../half.wav"})", ": Tap: must name a file of the sounds folder, not \"../half.wav\""},
      {R"({"Tap": ""})", ": Tap: must name a file of the sounds folder, not \"\""},
      {R"({"": "half.wav"})", ": a sound needs a name"},
  };
  for (const Case& c : cases) {
    std::ofstream(map, std::ios::trunc) << c.text;
    std::vector<std::string> errors;
    auto files = platform::SoundFiles::read(dir, &errors);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0].rfind(map + c.message, 0), 0u) << errors[0];
    // With its entry unusable, "Tap" falls back to NAME.wav. No such file exists here: file()
    // gives a name without promising that it can be opened.
    EXPECT_EQ(files.file("Tap"), "Tap.wav") << c.text;  // the broken entry is left out
  }
  // A well-formed entry whose file is absent is listed by missing(). The list of errors is
  // optional, and this call leaves it out.
  std::ofstream(map, std::ios::trunc) << R"({"Tap": "gone.wav", "Half": "half.wav"})";
  auto files = platform::SoundFiles::read(dir);
  ASSERT_EQ(files.missing().size(), 1u);
  EXPECT_EQ(files.missing()[0], map + ": Tap: no file \"gone.wav\" in " + dir + "/sounds");
}

TEST(GameSounds, AreInTheAssetsAndReadable) {
  Micros now = 0;
  const std::string assets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
  std::vector<std::string> errors;
  auto files = platform::SoundFiles::read(assets, &errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(files.missing().empty()) << files.missing().front();
  // Two sounds whose names differ only by case, in two files that do not.
  EXPECT_NE(files.file("Button"), files.file("button"));
  platform::RecordingAudio a(now, assets);
  for (const char* click : {"Button", "button"}) {
    // Stops the test before the next line reads the value of an empty optional.
    ASSERT_TRUE(a.length(click)) << click;
    EXPECT_LT(*a.length(click), 200000) << click;
  }
  // Different lengths show that the two names lead to different recordings.
  EXPECT_NE(a.length("Button"), a.length("button"));
  ASSERT_TRUE(a.length("bgSound"));
  EXPECT_GT(*a.length("bgSound"), 2'000'000);
}

class SdlAudioTest : public ::testing::Test {
 protected:
  // The final 0 keeps a driver already chosen in the environment; the dummy driver is set only
  // when there is none.
  void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }
  std::string assets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
};

TEST_F(SdlAudioTest, PlaysLibrarySoundsOnChannelsOfTheirOwn) {
  platform::SdlAudio a(assets);
  ASSERT_FALSE(a.silent());
  std::vector<platform::ChannelId> ids;
  // Looping keeps the early plays alive while the later ones start, so all 40 must hold a channel
  // at the same time.
  for (int i = 0; i < 40; ++i) ids.push_back(a.play("bgSound", INT_MAX));  // more than the first channels
  for (auto id : ids) {
    EXPECT_NE(id, 0);
    EXPECT_TRUE(a.channelPlaying(id));
  }
  // A set drops duplicates, so equal sizes mean that no two plays share an id.
  EXPECT_EQ(std::set<platform::ChannelId>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_TRUE(a.isPlaying("bgSound"));
  EXPECT_NE(a.play("Button"), 0);
  EXPECT_NE(a.play("button"), 0);
  a.stopAll();
  EXPECT_FALSE(a.isPlaying("bgSound"));
  for (auto id : ids) EXPECT_FALSE(a.channelPlaying(id));
}

TEST_F(SdlAudioTest, UnknownSoundsPlayNothing) {
  platform::SdlAudio a(assets);
  EXPECT_EQ(a.play("noSuchSound"), 0);
  EXPECT_EQ(a.play("../sounds/bgSound"), 0);
  EXPECT_FALSE(a.isPlaying("noSuchSound"));
}

TEST_F(SdlAudioTest, FallsBackToSilenceWithoutADevice) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied before the variable is changed, because setenv may invalidate the text that getenv
  // returned. Later `old` is only tested for null, to choose between restoring and removing the
  // variable.
  std::string saved = old ? old : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  {
    // The inner block destroys the player while stderr is still captured, so the single line
    // allowed below covers its whole life.
    platform::SdlAudio a(assets);
    EXPECT_TRUE(a.silent());
    EXPECT_EQ(a.play("bgSound"), 0);
    EXPECT_FALSE(a.isPlaying("bgSound"));
    a.stopAll();
  }
  std::string said = ::testing::internal::GetCapturedStderr();
  if (old)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(said.find("no sound"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(AudioDir, AMissingOrDamagedSoundIsNamedOnceAndStaysSilent) {
  const fs::path sounds = fs::path(dir) / "sounds";
  std::ofstream(sounds / "damaged.wav") << "not a wave";
  // Opening a pipe for reading blocks until someone writes to it. The player therefore has to look
  // at the kind of file before opening it, or this test would hang.
  ASSERT_EQ(::mkfifo((sounds / "pipe.wav").c_str(), 0600), 0);
  std::ofstream(sounds / "sounds.json")
      << R"({"Knock": "damaged.wav", "Rap": "damaged.wav", "Pipe": "pipe.wav", "Half": "half.wav"})";
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  struct Kind {
    const char* name;
    std::function<std::unique_ptr<platform::Audio>()> make;
  };
  Micros now = 0;
  // Each entry makes its player on demand, so whatever the constructor prints falls within the
  // capture for that kind.
  const Kind kinds[] = {
      {"recording", [&] { return std::make_unique<platform::RecordingAudio>(now, dir); }},
      {"mixer", [&] { return std::make_unique<platform::SdlAudio>(dir); }},
  };
  for (const auto& kind : kinds) {
    ::testing::internal::CaptureStderr();
    auto audio = kind.make();
    // Ten failing plays must yield four lines: the second round adds nothing, and "Rap" shares its
    // file with "Knock".
    for (int round = 0; round < 2; ++round)
      for (const char* name : {"Knock", "Rap", "Pipe", "gone", "a/b"})
        EXPECT_EQ(audio->play(name), 0) << kind.name << " " << name;
    EXPECT_NE(audio->play("Half"), 0) << kind.name;  // the rest plays on
    const std::string said = ::testing::internal::GetCapturedStderr();
    auto* rec = dynamic_cast<platform::RecordingAudio*>(audio.get());
    // The list of files is reached through the concrete type. The cast to a reference throws if
    // the player is neither of the two kinds.
    const auto& files = rec ? rec->files() : dynamic_cast<platform::SdlAudio&>(*audio).files();
    const auto& lines = files.reported();
    ASSERT_EQ(lines.size(), 4u) << kind.name << ": " << said;  // damaged.wav once for both its sounds
    // The line carries the sound that met the bad file first. Only its beginning is compared,
    // leaving the reason for the failure open.
    EXPECT_EQ(lines[0].rfind("sound \"Knock\": " + sounds.string() + "/damaged.wav: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "sound \"Pipe\": " + sounds.string() + "/pipe.wav: not a regular file; it stays silent");
    EXPECT_EQ(lines[2], "sound \"gone\": " + sounds.string() + "/gone.wav: no such file; it stays silent");
    EXPECT_EQ(lines[3], "sound \"a/b\": \"a/b\" cannot name a file of the sounds folder; it stays silent");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
    for (const auto& line : lines) EXPECT_NE(said.find("velmoss: " + line + "\n"), std::string::npos) << said;
  }
}

}  // namespace
