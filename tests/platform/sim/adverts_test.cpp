/*
 * Drives the simulated advert service on a hand-moved clock and checks what it shows, which taps
 * it takes and which video events it sends. Each test builds a service through the fixture, asks
 * for a banner, interstitial, video or rating page, moves time on with advance, then reads the
 * overlay, the states, the counts and the recorded events. In the default mode answers come from
 * timers, so nothing happens until advance reaches them. In manual mode interstitials load at
 * once, while videos are answered and closed only through deliver.
 */
#include "platform/sim/adverts.hpp"

#include <gtest/gtest.h>

#include "platform/os/browser.hpp"

using platform::AdvertOptions;
using platform::SimulatedAdverts;
using Kind = platform::VideoAdEvent::Kind;

namespace {

class AdvertsTest : public ::testing::Test {
 protected:
  platform::Micros now = 0;
  // Built from now, so now has to stay declared above it: members are initialised in declaration
  // order.
  platform::Timers timers{now};
  platform::RecordingBrowser browser;
  std::vector<platform::VideoAdEvent> events;

  // Builds a service for a 960 x 640 stage and records its video events in the fixture's list. An
  // empty rating page is replaced by a default, so the rating test has a known page to expect. The
  // handler captures the fixture, and a test that sets its own handler replaces this one.
  std::unique_ptr<SimulatedAdverts> make(AdvertOptions o = {}) {
    if (o.ratingPage.empty()) o.ratingPage = "https://store.example.com/app/123456/rate";
    auto a = std::make_unique<SimulatedAdverts>(timers, browser, o, 960, 640);
    a->setVideoHandler([this](const platform::VideoAdEvent& e) { events.push_back(e); });
    return a;
  }
  // Sets the clock to each due time before running that timer, so a callback sees the moment it
  // was due and not the end of the span. The next due time is read again on every pass, so a timer
  // started by a callback also runs if it falls inside the span. A negative due time ends the
  // loop.
  void advance(double ms) {
    platform::Micros to = now + platform::fromMs(ms);
    while (timers.nextDue() >= 0 && timers.nextDue() <= to) {
      now = timers.nextDue();
      timers.runOne(now);
    }
    now = to;
  }
  // Keeps the overlay's order, so comparing the result with a list also checks what lies over
  // what.
  static std::vector<std::string> ids(const SimulatedAdverts& a) {
    std::vector<std::string> out;
    for (auto& i : a.overlay()) out.push_back(i.id);
    return out;
  }
  static AdvertOptions manual() {
    AdvertOptions o;
    o.manual = true;
    return o;
  }
};

TEST_F(AdvertsTest, BannerIsAStripAtTheBottomCentre) {
  auto a = make();
  EXPECT_TRUE(a->bannerSupported());
  EXPECT_TRUE(a->overlay().empty());
  a->showBanner();
  EXPECT_TRUE(a->bannerShown());
  auto items = a->overlay();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, "banner");
  EXPECT_EQ(items[0].text, "Advert");
  // Centred and on the bottom edge of the 960 x 640 stage: (960 - 640) / 2 = 160 and 640 - 60 =
  // 580.
  EXPECT_DOUBLE_EQ(items[0].rect.x, 160);
  EXPECT_DOUBLE_EQ(items[0].rect.y, 580);
  EXPECT_DOUBLE_EQ(items[0].rect.w, 640);
  EXPECT_DOUBLE_EQ(items[0].rect.h, 60);

  EXPECT_TRUE(a->tap({480, 610}));   // the banner takes taps on itself
  EXPECT_FALSE(a->tap({100, 610}));  // beside it the game gets them
  EXPECT_FALSE(a->tap({480, 300}));
  // Taps that miss the banner are not counted: only the first of the three was inside 160 to 800
  // across and 580 to 640 down.
  EXPECT_EQ(a->counts().bannerTaps, 1);

  a->destroyBanner();
  EXPECT_FALSE(a->bannerShown());
  EXPECT_TRUE(a->overlay().empty());
  EXPECT_FALSE(a->tap({480, 610}));
}

TEST_F(AdvertsTest, InterstitialLoadsAfterADelayAndShowsItselfWhenAsked) {
  auto a = make();
  a->loadInterstitial("example-account/interstitial-1", true);
  EXPECT_EQ(a->interstitialState(), SimulatedAdverts::Interstitial::Loading);
  EXPECT_FALSE(a->interstitialShown());
  a->loadInterstitial("example-account/interstitial-1", true);  // still loading: refused
  EXPECT_EQ(a->counts().interstitialRefused, 1);
  // The two steps pin the load delay at exactly 800 ms after the first call, so the refused second
  // call must not start the wait again.
  advance(799);
  EXPECT_FALSE(a->interstitialShown());
  advance(1);
  EXPECT_TRUE(a->interstitialShown());
  EXPECT_EQ(a->interstitialUnit(), "example-account/interstitial-1");
  EXPECT_EQ(ids(*a), (std::vector<std::string>{"interstitial", "interstitial.close"}));

  a->loadInterstitial("u", true);  // showing: refused
  // The count adds up refusals for both reasons: one while loading, one while showing.
  EXPECT_EQ(a->counts().interstitialRefused, 2);
  EXPECT_TRUE(a->tap({480, 320}));  // the card swallows taps
  EXPECT_TRUE(a->interstitialShown());
  platform::Rect close = a->closeButtonRect();
  EXPECT_TRUE(a->tap(close.centre()));
  EXPECT_FALSE(a->interstitialShown());
  EXPECT_TRUE(a->overlay().empty());
}

TEST_F(AdvertsTest, InterstitialLoadedWithoutShowingWaitsUntilShown) {
  auto a = make(manual());
  EXPECT_FALSE(a->interstitialReady());
  a->showInterstitial();  // nothing loaded: nothing happens
  EXPECT_FALSE(a->interstitialShown());
  a->loadInterstitial("u", false);  // manual mode: loaded at once
  EXPECT_TRUE(a->interstitialReady());
  EXPECT_FALSE(a->interstitialShown());
  a->showInterstitial();
  EXPECT_TRUE(a->interstitialShown());
  // Showing uses up the loaded advert, so another show would need another load.
  EXPECT_FALSE(a->interstitialReady());
  a->closeInterstitial();
  EXPECT_FALSE(a->interstitialShown());
  EXPECT_EQ(a->counts().interstitialShows, 1);
}

TEST_F(AdvertsTest, AutoVideoIsAnsweredShownAndClosesItself) {
  auto a = make();
  ASSERT_TRUE(a->videoSupported());
  a->configureVideo("app0123456789abcdef01", "vzfedcba987654321001");
  // The game shows the advert as soon as the request is filled.
  a->setVideoHandler([&](const platform::VideoAdEvent& e) {
    // This handler replaces the one from make, so it has to record the events itself. It also
    // calls back into the service while the event is being delivered, so the request must already
    // count as filled by then.
    events.push_back(e);
    if (e.kind == Kind::RequestFilled) a->showVideo(e.zone);
  });
  a->requestVideo("vzfedcba987654321001");
  advance(499);
  EXPECT_TRUE(events.empty());
  advance(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::RequestFilled);
  EXPECT_EQ(events[0].zone, "vzfedcba987654321001");
  EXPECT_TRUE(a->videoShown());
  EXPECT_EQ(ids(*a), (std::vector<std::string>{"video", "video.close"}));
  EXPECT_TRUE(a->tap({300, 300}));  // swallowed, still showing
  EXPECT_TRUE(a->videoShown());
  // The video closes itself 5000 ms after it was shown, here at 500 + 5000 = 5500 ms.
  advance(5000);
  EXPECT_FALSE(a->videoShown());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, Kind::Closed);
  // A further minute brings no second Closed event.
  advance(60000);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(AdvertsTest, AutoVideoClosesOnItsCloseButton) {
  auto a = make();
  a->configureVideo("app", "vz");
  a->requestVideo("vz");
  advance(500);
  a->showVideo("vz");
  advance(1000);
  EXPECT_TRUE(a->tap(a->closeButtonRect().centre()));
  EXPECT_FALSE(a->videoShown());
  // The show was at 500 ms and the tap at 1500 ms; this runs to 11500 ms, past the self-close due
  // at 5500 ms, and the events must still number two.
  advance(10000);  // the self-close set at the show does nothing now
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, Kind::Closed);
}

TEST_F(AdvertsTest, UnfilledRequestsAnswerNotFilled) {
  AdvertOptions o;
  // One switch empties all three kinds: the video request is answered as not filled, the banner
  // stays hidden and the interstitial falls back to None once its delay has passed.
  o.fill = false;
  auto a = make(o);
  a->configureVideo("app", "vz");
  a->requestVideo("vz");
  advance(500);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::RequestNotFilled);
  a->showVideo("vz");
  EXPECT_FALSE(a->videoShown());

  a->showBanner();
  EXPECT_FALSE(a->bannerShown());
  a->loadInterstitial("u", true);
  advance(1000);
  EXPECT_FALSE(a->interstitialShown());
  EXPECT_EQ(a->interstitialState(), SimulatedAdverts::Interstitial::None);
}

TEST_F(AdvertsTest, ManualVideoWaitsForTheScript) {
  auto a = make(manual());
  a->configureVideo("app", "vz");
  a->requestVideo("vz");
  advance(60000);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a->videoState(), SimulatedAdverts::Video::Requested);

  a->deliver(Kind::RequestFilled);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].zone, "vz");
  // A filled request can be shown only under its own zone.
  a->showVideo("other zone");
  EXPECT_FALSE(a->videoShown());
  a->showVideo("vz");
  EXPECT_TRUE(a->videoShown());
  EXPECT_TRUE(a->tap(a->closeButtonRect().centre()));  // manual: only the script closes it
  advance(60000);
  EXPECT_TRUE(a->videoShown());
  a->deliver(Kind::Closed);
  EXPECT_FALSE(a->videoShown());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, Kind::Closed);

  // The script may send events the network would not: they reach the game as sent.
  struct Sent {
    Kind kind;
    std::string zone;
  };
  // Each deliver must send exactly one event, whatever the state. An empty zone stands for "vz",
  // and a zone named in an earlier event does not replace it: Other, sent after "vz2", still
  // arrives with "vz".
  for (const Sent& s : {Sent{Kind::Closed, ""}, Sent{Kind::RequestNotFilled, "vz2"}, Sent{Kind::Other, ""},
                        Sent{Kind::RequestFilled, "vz3"}}) {
    std::size_t before = events.size();
    a->deliver(s.kind, s.zone);
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().kind, s.kind);
    EXPECT_EQ(events.back().zone, s.zone.empty() ? "vz" : s.zone);
  }
  EXPECT_FALSE(a->videoShown());
}

TEST_F(AdvertsTest, SwitchedOffServicesReportThemselvesUnsupported) {
  struct Case {
    bool banner, interstitial, video, rating;
  };
  for (Case c : {Case{false, true, true, true}, Case{true, false, true, true}, Case{false, false, false, false}}) {
    AdvertOptions o = manual();
    o.banner = c.banner;
    o.interstitial = c.interstitial;
    o.video = c.video;
    o.rating = c.rating;
    auto a = make(o);
    // Banner support covers interstitials too: in the first case the banner is off and the
    // interstitial on, so support is reported although showBanner shows nothing.
    EXPECT_EQ(a->bannerSupported(), c.banner || c.interstitial);
    EXPECT_EQ(a->videoSupported(), c.video);
    EXPECT_EQ(a->ratingSupported(), c.rating);
    a->showBanner();
    EXPECT_EQ(a->bannerShown(), c.banner);
    a->loadInterstitial("u", true);
    EXPECT_EQ(a->interstitialShown(), c.interstitial);
    a->configureVideo("app", "vz");
    a->requestVideo("vz");
    EXPECT_EQ(a->videoState() == SimulatedAdverts::Video::Requested, c.video);
    a->createRatingPrompt({"123456", "t", "m", "a", "l", "r", 0, 3, 0});
    EXPECT_EQ(a->ratingPrompt().created, c.rating);
  }
}

TEST_F(AdvertsTest, VideoBeforeConfiguringDoesNothing) {
  auto a = make();
  a->requestVideo("vz");
  advance(1000);
  EXPECT_TRUE(events.empty());
  // A request made before configuring is dropped without even being counted.
  EXPECT_EQ(a->counts().videoRequests, 0);
}

TEST_F(AdvertsTest, RatingPromptCountsLaunchesAndOpensTheRatingPage) {
  auto a = make();
  ASSERT_TRUE(a->ratingSupported());
  a->createRatingPrompt({"123456", "Rate This App", "If you like this app, please rate it!", "Rate Now", "Ask Me Later",
                         "Don't ask again", 0, 3, 0});
  const auto& p = a->ratingPrompt();
  EXPECT_TRUE(p.created);
  EXPECT_EQ(p.appId, "123456");
  EXPECT_EQ(p.refuse, "Don't ask again");
  // The prompt ends in three numbers, 0, 3 and 0; the middle one comes back as count2.
  EXPECT_EQ(p.count2, 3);
  a->ratingLaunched();
  a->ratingLaunched();
  EXPECT_EQ(a->counts().ratingLaunches, 2);
  EXPECT_TRUE(a->overlay().empty());  // it never offers itself
  a->openRatingPage();
  EXPECT_EQ(browser.lastOpened(), "https://store.example.com/app/123456/rate");
  EXPECT_EQ(a->counts().ratingPagesOpened, 1);
}

TEST_F(AdvertsTest, OverlayStacksBannerUnderInterstitialUnderVideo) {
  auto a = make(manual());
  a->showBanner();
  a->loadInterstitial("u", true);
  a->configureVideo("app", "vz");
  // No request was made: the delivered event alone is enough for showVideo to accept the zone.
  a->deliver(Kind::RequestFilled);
  a->showVideo("vz");
  EXPECT_EQ(ids(*a),
            (std::vector<std::string>{"banner", "interstitial", "interstitial.close", "video", "video.close"}));
  for (const auto& i : a->overlay()) {
    EXPECT_GE(i.rect.x, 0);
    EXPECT_GE(i.rect.y, 0);
    EXPECT_LE(i.rect.x + i.rect.w, 960);
    EXPECT_LE(i.rect.y + i.rect.h, 640);
  }
  // With the video gone the interstitial is on top, and closeButtonRect follows the topmost
  // advert.
  a->deliver(Kind::Closed);
  EXPECT_TRUE(a->tap(a->closeButtonRect().centre()));  // now the interstitial's close
  EXPECT_EQ(ids(*a), (std::vector<std::string>{"banner"}));
}

TEST_F(AdvertsTest, PendingTimersOutliveTheServiceHarmlessly) {
  {
    // The service is destroyed at the end of this block with its video answer and interstitial
    // load still pending, while the timers belong to the fixture and live on.
    auto a = make();
    a->configureVideo("app", "vz");
    a->requestVideo("vz");
    a->loadInterstitial("u", true);
  }
  // Runs past both due times, 500 and 800 ms; no answer may reach the handler once the service is
  // gone.
  advance(10000);
  EXPECT_TRUE(events.empty());
}

}  // namespace
