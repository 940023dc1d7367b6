// The ad service: loads that take time, fail offline or find no fill, the shown ad over the
// game with its close rules, and events raised in the frame on the main thread.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <thread>

#include "support/scoped_assets.h"
#include "platform/ads/ads_fixture.h"
#include "platform/app/application.h"
#include "support/temp_dir.h"
#include "support/test_components.h"

namespace {

using ads_test::AdsTest;
using eng::ads::AdError;
using eng::ads::AdErrorCode;
using eng::ads::AdKind;
using eng::ads::AdRequest;
using eng::ads::InterstitialAd;
using eng::ads::RewardBasedVideoAd;

// Naming the simulator as a test device is what marks the shown ad as a test.
AdRequest TestRequest() { return AdRequest::Builder().AddTestDevice(eng::ads::kSimulatorTestDevice).Build(); }

// Everything an interstitial raises, in order.
struct InterstitialLog {
    std::vector<std::string> events;
    std::vector<AdError> errors;
    // The handlers keep a pointer to this log, so it must not move or go while the ad can still
    // raise events.
    void Watch(InterstitialAd& ad) {
        ad.OnAdLoaded.Subscribe([this] { events.push_back("loaded"); });
        ad.OnAdFailedToLoad.Subscribe([this](const AdError& e) {
            events.push_back("failed");
            errors.push_back(e);
        });
        ad.OnAdOpening.Subscribe([this] { events.push_back("opening"); });
        ad.OnAdClosed.Subscribe([this] { events.push_back("closed"); });
        ad.OnAdLeavingApplication.Subscribe([this] { events.push_back("left"); });
    }
};

struct VideoLog {
    std::vector<std::string> events;
    void Watch() {
        auto& v = RewardBasedVideoAd::Instance();
        v.OnAdLoaded.Subscribe([this] { events.push_back("loaded"); });
        v.OnAdFailedToLoad.Subscribe([this](const AdError&) { events.push_back("failed"); });
        v.OnAdOpening.Subscribe([this] { events.push_back("opening"); });
        v.OnAdStarted.Subscribe([this] { events.push_back("started"); });
        v.OnAdRewarded.Subscribe([this](const eng::ads::Reward& r) {
            // The amount is cut to a whole number so that the entry reads "rewarded continue 1"
            // without decimals.
            events.push_back("rewarded " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        });
        v.OnAdClosed.Subscribe([this] { events.push_back("closed"); });
        v.OnAdLeavingApplication.Subscribe([this] { events.push_back("left"); });
    }
};

using Events = std::vector<std::string>;

// ---------------------------------------------------------------- loading

TEST_F(AdsTest, ALoadTakesTheLoadTimeAndIsAnsweredInTheFrame) {
    Simulate(0.5f);
    InterstitialAd ad("unit");
    InterstitialLog log;
    log.Watch(ad);
    ad.LoadAd(TestRequest());
    EXPECT_FALSE(ad.IsLoaded());
    // 27 frames of the 30 that make 0.5 s; the 3 below complete them.
    Seconds(0.45f);
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_TRUE(log.events.empty());
    Seconds(0.05f);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(log.events, Events{"loaded"});
}

TEST_F(AdsTest, EventsAreRaisedOnTheMainThreadInsideTheFrame) {
    Simulate(0);
    InterstitialAd ad("unit");
    // An empty thread id and false fail the checks below, so a handler that never runs cannot
    // pass.
    std::thread::id raisedOn;
    bool inFrame = false;
    ad.OnAdLoaded.Subscribe([&] {
        raisedOn = std::this_thread::get_id();
        inFrame = world->inFrame();
    });
    ad.LoadAd(TestRequest());
    EXPECT_EQ(service().pendingEvents(), 1u) << "queued, not raised inside LoadAd";
    world->RunFrames(1);
    EXPECT_EQ(raisedOn, std::this_thread::get_id());
    EXPECT_TRUE(inFrame);
    EXPECT_EQ(service().pendingEvents(), 0u);
}

TEST_F(AdsTest, OfflineLoadsFailWithANetworkError) {
    Simulate(0.5f);
    InterstitialAd ad("unit");
    InterstitialLog log;
    log.Watch(ad);
    {
        eng::ScopedReachability offline(eng::NetworkReachability::NotReachable);
        ad.LoadAd(TestRequest());
        Seconds(0.6f);
    }
    ASSERT_EQ(log.events, Events{"failed"});
    EXPECT_EQ(log.errors[0].code, AdErrorCode::NetworkError);
    ad.LoadAd(TestRequest());
    Seconds(0.6f);
    EXPECT_EQ(log.events, (Events{"failed", "loaded"})) << "back online, the next load works";
}

TEST_F(AdsTest, NoFillFailsTheShareOfLoadsTheRateSays) {
    Simulate(0, 1);
    InterstitialAd ad("unit");
    InterstitialLog log;
    log.Watch(ad);
    ad.LoadAd(TestRequest());
    world->RunFrames(1);
    ASSERT_EQ(log.events, Events{"failed"});
    EXPECT_EQ(log.errors[0].code, AdErrorCode::NoFill);

    // Of 200 loads about 100 should fill. Independent draws spread by about 7, so 70 and 130 leave
    // some four times that on each side.
    Simulate(0, 0.5f);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        InterstitialAd one("unit");
        one.LoadAd(TestRequest());
        // With no load time the outcome is known as soon as LoadAd returns; only the event waits
        // for a frame.
        filled += one.IsLoaded() ? 1 : 0;
    }
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
}

TEST_F(AdsTest, ALoadWithoutAnAdUnitIsAnInvalidRequest) {
    InterstitialAd ad("");
    InterstitialLog log;
    log.Watch(ad);
    ad.LoadAd(TestRequest());
    // One frame is enough although the default load time is 0.5 s: a bad request is not kept
    // waiting.
    world->RunFrames(1);
    ASSERT_EQ(log.events, Events{"failed"});
    EXPECT_EQ(log.errors[0].code, AdErrorCode::InvalidRequest);
}

TEST_F(AdsTest, LoadTimeAndNoFillComeFromTheSettings) {
    eng::ContentErrors errors;
    eng::Settings::LoadFromText("ads:\n  load_seconds: 2\n  no_fill_rate: 0.25\n", "settings.yaml", errors);
    EXPECT_EQ(service().simulation().loadSeconds, 2);
    EXPECT_EQ(service().simulation().noFillRate, 0.25f);
    eng::Settings::LoadFromText("ads:\n  load_seconds: soon\n", "settings.yaml", errors);
    // Capturing starts after the text is loaded: the complaint comes when simulation() reads the
    // value.
    eng::LogCapture log;
    EXPECT_EQ(service().simulation().loadSeconds, 0.5f) << "a bad value keeps the default";
    EXPECT_TRUE(log.Contains("ads.load_seconds"));
}

TEST_F(AdsTest, AReleasedAdRaisesNothing) {
    Simulate(0.5f);
    auto ad = std::make_unique<InterstitialAd>("unit");
    InterstitialLog log;
    log.Watch(*ad);
    ad->LoadAd(TestRequest());
    // Released with the load still under way, so its answer has to be dropped too.
    ad->Destroy();
    Seconds(1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    // The object outlives Destroy, and further calls on it have to do nothing.
    ad->LoadAd(TestRequest());
    ad->Show();
    Seconds(1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(service().shown());
}

// ---------------------------------------------------------------- interstitials on screen

class ShownInterstitial : public AdsTest {
protected:
    // The base has already reset the service and built the world when ad and log are made. The
    // first frame delivers the loaded event, the second the opening one, so each test starts with
    // the ad up and both in the log.
    ShownInterstitial() {
        Simulate(0);
        log.Watch(ad);
        ad.LoadAd(TestRequest());
        world->RunFrames(1);
        ad.Show();
        world->RunFrames(1);
    }
    InterstitialAd ad{"unit"};
    InterstitialLog log;
};

TEST_F(ShownInterstitial, OpensOverTheGameAndIsSeenOnce) {
    ASSERT_TRUE(service().shown());
    EXPECT_EQ(service().shown()->kind, AdKind::Interstitial);
    EXPECT_TRUE(service().shown()->test) << "the request named the simulator";
    EXPECT_EQ(log.events, (Events{"loaded", "opening"}));
    EXPECT_FALSE(ad.IsLoaded()) << "seen once: the next show needs a new load";
}

TEST_F(ShownInterstitial, ClosesOnlyAfterThreeSeconds) {
    // Three ways to close are tried too early: a key, the close button and, after 2.5 s, the pad.
    Key(SDL_SCANCODE_ESCAPE);
    Key(SDL_SCANCODE_ESCAPE, false);
    ClickCenterOf(eng::ads::Layout().closeButton);
    Seconds(2.5f);
    PadB();
    world->RunFrames(1);
    EXPECT_TRUE(service().shown()) << "not closable before 3 s";
    // 150, 1 and 30 frames make 181 since the first key, just over the 180 of 3 s.
    Seconds(0.5f);
    Key(SDL_SCANCODE_ESCAPE);
    world->RunFrames(1);
    EXPECT_FALSE(service().shown());
    EXPECT_EQ(log.events, (Events{"loaded", "opening", "closed"}));
}

TEST_F(ShownInterstitial, PadBAndTheCloseButtonCloseItToo) {
    Seconds(3);
    Click(640, 360);  // the panel, not the button
    world->RunFrames(1);
    EXPECT_TRUE(service().shown());
    // Takes effect at once; shown() is empty before another frame runs.
    PadB();
    EXPECT_FALSE(service().shown());

    ad.LoadAd(TestRequest());
    world->RunFrames(1);
    ad.Show();
    Seconds(3);
    ClickCenterOf(eng::ads::Layout().closeButton);
    EXPECT_FALSE(service().shown());
}

TEST_F(ShownInterstitial, TheGameKeepsRunningButGetsNoInput) {
    // The press is kept from the game; the test presses the key again after closing to see input
    // come back.
    Key(SDL_SCANCODE_RIGHT);
    Click(100, 100);
    world->RunFrames(1);
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
    EXPECT_FALSE(eng::RawInput::GetMouseButton(0));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    auto* r = world->CreateGameObject("Game")->AddComponent<testing_support::Recorder>();
    // Cleared after the object exists, so the count starts with the 180 frames below; 150 leaves
    // some slack.
    testing_support::Journal().clear();
    Seconds(3);
    EXPECT_GT(std::count(testing_support::Journal().begin(), testing_support::Journal().end(),
                         r->m_Label + ".Update"),
              150);
    Key(SDL_SCANCODE_ESCAPE);
    world->RunFrames(1);
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT)) << "the game's input again once closed";
}

TEST_F(AdsTest, WhatWasHeldWhenAnAdOpensIsLetGo) {
    Simulate(0);
    InterstitialAd ad("unit");
    ad.LoadAd(TestRequest());
    world->RunFrames(1);
    Key(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
    // Showing drops the held keys itself; no frame runs before the check.
    ad.Show();
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT)) << "the character does not run on under the ad";
    Key(SDL_SCANCODE_RIGHT, false);  // a release still gets through
    EXPECT_FALSE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT));
}

TEST_F(ShownInterstitial, TheLinkLeavesForTheStorePage) {
    std::vector<std::string> opened;
    // Takes the place of the real opener until the test ends; returning true reports the page as
    // opened.
    eng::ScopedURLOpener opener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The link works from the start, with no 3 s wait as for closing.
    ClickCenterOf(eng::ads::Layout().link);
    world->RunFrames(1);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/purro"});
    EXPECT_EQ(log.events.back(), "left");
    EXPECT_TRUE(service().shown()) << "the ad stays open";
}

TEST_F(ShownInterstitial, ASecondAdWaitsItsTurn) {
    InterstitialAd other("unit");
    other.LoadAd(TestRequest());
    world->RunFrames(1);
    eng::LogCapture capture;
    // Refused with a log line; the loaded ad is not used up, so Show can be called again later.
    other.Show();
    EXPECT_TRUE(capture.Contains("another ad is on screen"));
    EXPECT_TRUE(other.IsLoaded()) << "still there for later";
}

TEST_F(ShownInterstitial, GoesAwayWithTheWorldThatShowedIt) {
    // The service lives on past the world, so the ad has to be dropped along with it, or it would
    // go on swallowing input in the next one.
    world.reset();
    EXPECT_FALSE(service().shown());
    world = std::make_unique<eng::World>();
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(eng::RawInput::GetKey(SDL_SCANCODE_RIGHT)) << "the next world gets its input";
}

TEST_F(AdsTest, ShowingBeforeTheLoadShowsNothing) {
    InterstitialAd ad("unit");
    eng::LogCapture log;
    ad.Show();
    EXPECT_FALSE(service().shown());
    EXPECT_TRUE(log.Contains("before it was loaded"));
}

TEST_F(ShownInterstitial, IsDrawnOverEverything) {
    testing_support::TempDir dir;
    const std::string file = (dir / "ad.png").string();
    ASSERT_TRUE(world->CaptureScreenshot(file));
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // In RGBA32 the bytes lie in the order red, green, blue, alpha on any machine, which pixel
    // relies on.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    auto pixel = [&](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(img->pixels) + y * img->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const SDL_FRect panel = eng::ads::Layout().panel;
    // The layout counts in 1280 by 720; a capture of 2560 by 1440 gives a scale of 2. The division
    // is whole, so the capture must be a whole multiple of that size.
    const int sx = img->w / 1280, sy = img->h / 720;
    // The panel's glowing cyan frame, and its dark inside.
    const auto edge = pixel(static_cast<int>(panel.x + panel.w / 2) * sx, static_cast<int>(panel.y) * sy);
    EXPECT_GT(edge[1], 150);
    EXPECT_GT(edge[2], 150);
    // Every fourth pixel each way is sampled: 57,600 points at 1280 by 720. Bright means a sum
    // over 400 of at most 765.
    int bright = 0;
    for (int y = 0; y < img->h; y += 4)
        for (int x = 0; x < img->w; x += 4) {
            const auto p = pixel(x, y);
            bright += (p[0] + p[1] + p[2] > 400) ? 1 : 0;
        }
    EXPECT_GT(bright, 200) << "neon lines, text and the hero";
    SDL_FreeSurface(img);
}

// ---------------------------------------------------------------- the rewarded video

class RewardedVideo : public AdsTest {
protected:
    // Watches before loading, so that the loaded event is in the log. Unlike the interstitial, the
    // unit is named with each load.
    RewardedVideo() {
        Simulate(0);
        log.Watch();
        video().LoadAd(TestRequest(), "unit");
        world->RunFrames(1);
    }
    static RewardBasedVideoAd& video() { return RewardBasedVideoAd::Instance(); }
    VideoLog log;
};

TEST_F(RewardedVideo, CountsDownFiveSecondsThenRewardsAndCloses) {
    ASSERT_TRUE(video().IsLoaded());
    video().Show();
    // 294 frames, with 6 more below to make the 300 of 5 s. Nobody closes the video: it ends by
    // itself, the reward before the close.
    Seconds(4.9f);
    EXPECT_EQ(log.events, (Events{"loaded", "opening", "started"}));
    EXPECT_TRUE(service().shown());
    Seconds(0.1f);
    EXPECT_EQ(log.events, (Events{"loaded", "opening", "started", "rewarded continue 1", "closed"}));
    EXPECT_FALSE(service().shown());
    EXPECT_FALSE(video().IsLoaded());
}

TEST_F(RewardedVideo, ClosedEarlyGivesNoReward) {
    video().Show();
    Seconds(2);
    EXPECT_TRUE(service().shown()->closable()) << "a video may be left at any time";
    Key(SDL_SCANCODE_ESCAPE);
    // Runs past the 5 s mark to show that no reward comes late.
    Seconds(5);
    EXPECT_EQ(log.events, (Events{"loaded", "opening", "started", "closed"}));
}

TEST_F(RewardedVideo, AFailingHandlerDoesNotStopTheOthers) {
    // Added after the log's handlers. The throw has to be caught and logged, or the started event
    // after it would not arrive.
    RewardBasedVideoAd::Instance().OnAdOpening.Subscribe([] { throw std::runtime_error("boom"); });
    eng::LogCapture capture;
    video().Show();
    world->RunFrames(1);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_EQ(log.events.back(), "started");
}

TEST_F(AdsTest, ContentCheckNamesBadAdSettings) {
    testing_support::TempDir dir;
    // The order of the entries matters: interstitial_unit stands on the fourth line of this text
    // and load_seconds on the sixth, as checked below.
    testing_support::WriteText(
        dir / "settings.yaml",
        "start_scene: S_Title\nads:\n  app_id: a\n  interstitial_unit: \"\"\n  rewarded_unit: r\n"
        "  load_seconds: -1\n  colour: red\n");
    // The lambda ends the switch of the assets folder as soon as the check has run; only the
    // errors leave it.
    const eng::ContentErrors errors = [&] {
        testing_support::ScopedAssetsDir assets(dir.path());
        return eng::Resources::CheckAll();
    }();
    // Gives the first error for a field, or null when there is none, as the valid app_id must.
    auto find = [&](const std::string& field) -> const eng::ContentError* {
        for (auto& e : errors)
            if (e.field == field) return &e;
        return nullptr;
    };
    ASSERT_NE(find("ads.interstitial_unit"), nullptr);
    EXPECT_EQ(find("ads.interstitial_unit")->line, 4);
    ASSERT_NE(find("ads.load_seconds"), nullptr);
    EXPECT_EQ(find("ads.load_seconds")->line, 6);
    ASSERT_NE(find("ads.colour"), nullptr);
    EXPECT_EQ(find("ads.app_id"), nullptr);
}

}  // namespace
