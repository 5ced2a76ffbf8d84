// The game shell on the real scenes, headless: the end screen and again, and
// the sound toggles against the recording sound twin.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/script.hpp"
#include "platform/os/audio.hpp"
#include "platform/os/store.hpp"
#include "platform/sim/adverts.hpp"
#include "shell/ads.hpp"
#include "state/save_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.ok());
    boot();
  }
  // Starts the game on the data directory, as a new process would.
  void boot() {
    runner_.reset();
    app_.reset();
    AppOptions o;
    o.headless = true;
    o.dataDir = dataDir_.empty() ? tmp_.path() : dataDir_;
    o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
    app_ = std::make_unique<GameApp>(o, settings_);
    std::string error;
    ASSERT_TRUE(app_->start(&error)) << error;
    runner_ = std::make_unique<platform::ScriptRunner>([this]() -> platform::Engine& { return app_->engine(); });
    app_->game()->addScriptCommands(*runner_);
  }
  void TearDown() override {
    runner_.reset();
    app_.reset();
  }

  // Runs play-script lines; fails the test with the runner's message.
  void play(const std::string& lines) {
    std::ostringstream out;
    EXPECT_EQ(runner_->runText("test", lines, out), 0) << out.str();
  }
  void startGame() {
    play(
        "until label . playpage within 20000\n"
        "tap play_btn\n"
        "until label . instrcutionpage within 1000\n"
        "wait 900\n"
        "tap next_btn\n"
        "until label . main within 1000\n");
  }
  Ads& ads() { return *app_->engine().stage.root()->behaviourAs<Ads>(); }
  // The application goes to the background (which saves) and comes back.
  void leaveAndComeBack() {
    app_->lifecycle().deactivate();
    app_->lifecycle().activate();
  }
  platform::RecordingAudio& audio() { return *app_->recordingAudio(); }
  // The plays of a sound so far.
  int playsOf(const std::string& name) {
    int n = 0;
    for (const auto& p : audio().plays()) n += p.name == name;
    return n;
  }

  platform::Settings settings_{gameSettings()};
  testing_support::TempDir tmp_{"velmoss-shell"};
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<platform::ScriptRunner> runner_;
  std::string dataDir_;  // empty: the test's own folder
};

TEST_F(ShellTest, TheRatingPromptIsMadeFromItsSettings) {
  const auto& prompt = app_->adverts().ratingPrompt();
  ASSERT_TRUE(prompt.created);
  EXPECT_EQ(prompt.appId, "123456");
  EXPECT_EQ(prompt.title, "Rate This App");
  EXPECT_EQ(prompt.message, "If you like this app, please rate it!");
  EXPECT_EQ(prompt.accept, "Rate Now");
  EXPECT_EQ(prompt.later, "Ask Me Later");
  EXPECT_EQ(prompt.refuse, "Don't ask again");
  EXPECT_EQ(std::vector<int>({prompt.count1, prompt.count2, prompt.count3}), std::vector<int>({0, 3, 0}));
  ASSERT_TRUE(settings_.set("rating.title", "Enjoying velmoss?"));
  ASSERT_TRUE(settings_.set("rating.count2", "5"));
  boot();
  EXPECT_EQ(app_->adverts().ratingPrompt().title, "Enjoying velmoss?");
  EXPECT_EQ(app_->adverts().ratingPrompt().count2, 5);
}

TEST_F(ShellTest, EndScreenStopsThePlayAndAgainStartsAfresh) {
  startGame();
  play("wait 3000\ntap Right_btn\nwait 500\n");
  Ads& a = ads();
  a.myVar.pipe_hit = true;
  a.myVar.TopCount = 3;
  a.myVar.StickCount = 2;
  a.myVar.monVal = true;
  a.array = {9, 6};
  a.bg_mut = true;
  a.timeCnt = 100;

  // The exit door sends the main timeline to the end screen.
  a.root().gotoAndStop("finalpages");
  EXPECT_FALSE(a.gametimeStart);
  EXPECT_EQ(a.root().at("total_txt").text(), std::to_string(a.score));
  EXPECT_EQ(a.score, 7 * a.timerunss);
  const int played = a.timerunss;
  EXPECT_FALSE(audio().isPlaying("bgSound"));
  EXPECT_FALSE(app_->adverts().bannerShown());
  play("wait 3000\n");
  EXPECT_EQ(a.timerunss, played);
  EXPECT_EQ(a.timeCnt, 100);
  // A deactivation on the end screen still saves the finished game.
  app_->lifecycle().deactivate();
  EXPECT_TRUE(app_->store().read("lastFrame").has_value());

  play("tap again_btn\n");
  EXPECT_EQ(a.root().currentLabel(), "playpage");
  EXPECT_EQ(a.myVar.bgf, 1);
  const MyVar start;
  for (const auto& f : MyVar::fields()) {
    if (f.name != "bgf") {
      EXPECT_EQ(describeField(a.myVar, f), describeField(start, f)) << f.name;
    }
  }
  EXPECT_FALSE(a.once);
  EXPECT_FALSE(a.bg_mut);
  EXPECT_TRUE(a.array.empty());
  EXPECT_EQ(a.min, "0");
  EXPECT_EQ(a.sec, "0");
  EXPECT_EQ(a.timerunss, 0);
  EXPECT_EQ(a.timeCnt, 100);  // kept until the next game starts its countdown
  EXPECT_FALSE(app_->store().holdsData());
  play("expect visible loadbtn false\n");

  // A new game starts from zero.
  play(
      "tap play_btn\n"
      "until label . instrcutionpage within 1000\n"
      "wait 900\n"
      "tap next_btn\n"
      "until label . main within 1000\n"
      "expect text tmt/timer_txt 0:0\n"
      "expect ads array -\n"
      "expect ads timeCnt 480\n"
      "wait 1000\n"
      "expect text tmt/timer_txt 00:01\n"
      "expect ads score 7\n");
  EXPECT_TRUE(audio().isPlaying("bgSound"));
}

TEST_F(ShellTest, OneBackgroundLoopWhateverTheOrderOfEvents) {
  // After again, the next game is under way from the introduction's next
  // button: an activation inside the fade restarts the music before the first
  // wall view starts its own loop. One loop plays, never two.
  startGame();
  ads().root().gotoAndStop("finalpages");
  play("tap again_btn\ntap play_btn\nuntil label . instrcutionpage within 1000\nwait 900\ntap next_btn\n");
  app_->lifecycle().deactivate();
  app_->lifecycle().activate();
  EXPECT_EQ(audio().playingCount("bgSound"), 1);
  play("until label . main within 1000\n");
  EXPECT_EQ(audio().playingCount("bgSound"), 1);
  // Unmuting restarts it from its beginning, still one.
  play("tap mute_btn\nwait 300\ntap mute_bg/bg_snd\ntap mute_bg/bg_snd\n");
  EXPECT_EQ(audio().playingCount("bgSound"), 1);
  app_->lifecycle().activate();
  EXPECT_EQ(audio().playingCount("bgSound"), 1);
}

TEST_F(ShellTest, MutingTheMusicSilencesAPlayingEffect) {
  startGame();
  play("tap mute_btn\nwait 300\n");
  ads().playSound("Button");
  EXPECT_TRUE(audio().isPlaying("Button"));
  play("tap mute_bg/bg_snd\n");
  EXPECT_FALSE(audio().isPlaying("Button"));
  EXPECT_FALSE(audio().isPlaying("bgSound"));

  // Switched on again, the track starts from its beginning.
  const int before = playsOf("bgSound");
  play("wait 500\ntap mute_bg/bg_snd\n");
  EXPECT_EQ(playsOf("bgSound"), before + 1);
  const auto& last = audio().plays().back();
  EXPECT_EQ(last.name, "bgSound");
  EXPECT_EQ(last.start, app_->engine().now());
  EXPECT_EQ(last.repeats, kLoopForever);
}

TEST_F(ShellTest, MutedEffectsPlayNothingAndLeaveTheMusic) {
  startGame();
  play("tap mute_btn\nwait 300\ntap mute_bg/e_snd\n");
  EXPECT_TRUE(ads().ef_mut);
  const int before = playsOf("Button");
  ads().playSound("Button");
  EXPECT_EQ(playsOf("Button"), before);
  EXPECT_TRUE(audio().isPlaying("bgSound"));
}

TEST_F(ShellTest, MusicComesBackOnlyWhenItMayPlay) {
  startGame();
  Ads& a = ads();
  struct Case {
    const char* what;
    std::function<void(Ads&)> hold;
  };
  const Case holds[] = {
      {"background", [](Ads& x) { x.timedeactive = true; }},
      {"network hold", [](Ads& x) { x.myVar.monVal = true; }},
      {"hint offer", [](Ads& x) { x.myVar.Hint_clicked = true; }},
      {"music off", [](Ads& x) { x.bg_mut = true; }},
      {"no game", [](Ads& x) { x.gametimeStart = false; }},
  };
  for (const auto& c : holds) {
    app_->audio().stopAll();
    c.hold(a);
    a.soundFun_new();
    EXPECT_FALSE(audio().isPlaying("bgSound")) << c.what;
    a.timedeactive = a.myVar.monVal = a.myVar.Hint_clicked = a.bg_mut = false;
    a.gametimeStart = true;
  }
  a.soundFun_new();
  EXPECT_TRUE(audio().isPlaying("bgSound"));
}

TEST_F(ShellTest, TheInputLockIsOneStateTheLastCallWins) {
  startGame();
  Ads& a = ads();
  a.DisabledFunc();
  a.Disables();
  a.DisabledFunc();
  a.EnabledFunc();
  EXPECT_FALSE(a.inputLocked());
  a.Enables();
  a.Disables();
  EXPECT_TRUE(a.inputLocked());
  play("expect input off\n");
}

TEST_F(ShellTest, ContinueIntoAViewThatIsNoWallViewOpensMain) {
  startGame();
  app_->lifecycle().deactivate();
  app_->store().write("lastFrame", 2.0);
  app_->store().flush();
  boot();
  play("until label . playpage within 20000\ntap loadbtn\nexpect label . main\n");
  EXPECT_EQ(app_->store().read("lastFrame"), platform::StoreValue(4.0));
}

TEST_F(ShellTest, ASaveThatCannotBeWrittenIsToldOnceNamingTheFolder) {
  // A data folder that cannot be made: every write of the save fails.
  std::ofstream(tmp_ / "blocker") << "x";
  dataDir_ = tmp_ / "blocker/velmoss";
  boot();
  startGame();
  play("expect visible saveNote false\n");
  ::testing::internal::CaptureStderr();
  leaveAndComeBack();
  play(
      "expect visible saveNote true\n"
      "expect text saveNote/folder_txt \"" +
      folderLines(dataDir_, kFolderLineLength, kFolderLines) + "\"\n");
  EXPECT_NE(ads().root().at("saveNote/folder_txt").text().find("blocker"), std::string::npos);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("velmoss: could not save " + dataDir_ + "/velmoss.json: cannot create " + dataDir_),
            std::string::npos)
      << said;
  // Out of the banner strip at the bottom centre, and play goes on beside it.
  const platform::Rect card = app_->engine().stage.root()->at("saveNote").stageBounds();
  EXPECT_LE(card.y + card.h, 580);
  play(
      "tap Right_btn\nuntil label . f1 within 1000\nuntil input on within 1000\n"
      "tap saveNote/okBtn\nexpect visible saveNote false\n");
  // Once a run: later failures go to stderr only.
  ::testing::internal::CaptureStderr();
  leaveAndComeBack();
  play("expect visible saveNote false\n");
  said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not save"), std::string::npos) << said;
  EXPECT_TRUE(ads().saveNotice().shown());
  // A new run tells it again.
  boot();
  startGame();
  ::testing::internal::CaptureStderr();
  leaveAndComeBack();
  play("expect visible saveNote true\n");
  ::testing::internal::GetCapturedStderr();
}

// A save kept in the browser's storage (a page) that the browser refuses:
// the notice speaks of the browser, names no folder, and says what to allow.
TEST_F(ShellTest, ASaveTheBrowserRefusesIsToldAsTheBrowsersStorage) {
  std::ofstream(tmp_ / "blocker") << "x";
  dataDir_ = tmp_ / "blocker/velmoss";
  boot();
  app_->store().setInBrowserStorage(true);
  startGame();
  ::testing::internal::CaptureStderr();
  leaveAndComeBack();
  ::testing::internal::GetCapturedStderr();
  play(
      "expect visible saveNote true\n"
      "expect label saveNote browserStorage\n"
      "expect text saveNote/folder_txt \"\"\n");
  std::string shown;
  const platform::Clip& note = app_->engine().stage.root()->at("saveNote");
  for (const platform::Graphic* g : note.graphicsNow()) shown += g->text + "\n";
  EXPECT_NE(shown.find("browser"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("disk"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("folder"), std::string::npos) << shown;
  play("tap saveNote/okBtn\nexpect visible saveNote false\n");
}

// Another game holds the save folder: this one says so on the title, plays
// on without saving, and the other's save stays as it was.
TEST_F(ShellTest, ASecondGameOnTheSaveFolderPlaysWithoutSaving) {
  startGame();
  leaveAndComeBack();  // a save on disk
  const std::string path = app_->store().path();
  std::ifstream in(path);
  const std::string saved{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(saved.empty());
  {
    // The first game keeps the folder while a second one starts on it.
    const std::string folder = app_->store().folder();
    runner_.reset();
    app_.reset();
    platform::Store first(folder, "velmoss");
    ::testing::internal::CaptureStderr();
    boot();
    play(
        "until label . playpage within 20000\n"
        "expect visible saveNote true\n"
        "expect frame saveNote 2\n"
        "tap saveNote/okBtn\n"
        "expect visible saveNote false\n"
        "expect visible loadbtn true\n");
    startGame();
    leaveAndComeBack();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("this game runs without saving"), std::string::npos) << said;
    std::ifstream again(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), saved);
    runner_.reset();
    app_.reset();
  }
  // Free again: the next game saves, and the notice stays away.
  boot();
  play("until label . playpage within 20000\nexpect visible saveNote false\n");
}

TEST(SaveNoticeFolder, BreaksAfterASlashAndKeepsBothEndsOfALongOne) {
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp/save", "/tmp/save"},
      {"/home/velmoss", "/home/\nvelmoss"},
      {"/aaaaaaaaaaaaaaaaaaaaaaaa", "/aaaaaaaaaaa\naaaaaaaaaaaa\na"},
      {"/home/player/.local/share/velmoss", "/home/\nplayer/\n.../velmoss"},
      {"/" + std::string(40, 'a'), "/aaaaaaaaaaa\naaaaaaaaaaaa\n...aaaaaaaaa"},
  };
  for (const auto& [folder, shown] : cases) EXPECT_EQ(folderLines(folder, 12, 3), shown) << folder;
}

TEST(AdvertCountdownText, SaysTheTimeToTheBreakInMinutesAndSeconds) {
  const std::pair<double, const char*> cases[] = {
      {480, "Advert in 8:00"},    {475, "Advert in 7:55"}, {61, "Advert in 1:01"},
      {60, "Advert in 1:00"},     {9, "Advert in 0:09"},   {59.7, "Advert in 0:59"},
      {0, "Advert in 0:00"},      {-3, "Advert in 0:00"},  {std::nan(""), "Advert in 0:00"},
      {7200, "Advert in 120:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(advertCountdownText(seconds), text) << seconds;
}

TEST_F(ShellTest, TheClockStopsShortOfWhatItCanCount) {
  startGame();
  Ads& a = ads();
  a.timerunss = kMostSecondsPlayed - 1;
  a.score = (kMostSecondsPlayed - 1) * kScorePerSecond;
  a.gametimer();
  a.gametimer();
  EXPECT_EQ(a.timerunss, kMostSecondsPlayed);
  EXPECT_EQ(a.score, kMostSecondsPlayed * kScorePerSecond);
}

}  // namespace
}  // namespace velmoss
