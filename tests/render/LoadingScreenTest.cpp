// The shipped game's loading screens in a real window: the start-up bar follows the load and
// the wait it stands for, and an advertisement shown while a scene loads is drawn above everything.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/ContentLoader.h"
#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/AsyncLoader.h"
#include "game/GameLoader.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/ScratchFolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/Window.h"
#include "platform/ui/Slider.h"
#include "render/TestDisplay.h"
#include "render/WindowSuite.h"
#include "scenes/GameScenes.h"

using namespace platform;

namespace {

bool Gold(glm::u8vec4 c) { return c.x > 200 && c.y > 150 && c.z < 110; }
bool White(glm::u8vec4 c) { return c.x > 220 && c.y > 220 && c.z > 220; }

template <class Predicate>
int Count(const RgbaImage& image, int left, int top, int right, int bottom, Predicate is) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += is(image.At(x, y)) ? 1 : 0;
    return count;
}

class LoadingScreenTest : public WindowSuite<LoadingScreenTest> {
public:
    static constexpr const char* WindowTitle = "loading screen test";

protected:
    void TearDown() override {
        _drawer.reset();
        _host.reset();
    }

    // The game as the window runs it, on a fresh data folder.
    void Start(const char* ads) {
        app::HostOptions options;
        options.dataDir = _folder.Path();
        options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
        options.ads = ads;
        _host = std::make_unique<app::GameHost>(options);
        std::ostringstream errors;
        ASSERT_TRUE(_host->LoadContent(errors)) << errors.str();
        _host->Engine().SetLogSink([](const std::string&) {});
        _host->Start();
        _drawer = std::make_unique<platform::SceneDrawer>(*_renderer);
    }
    void Frame() { _host->Step(1.0 / 60); }
    double Seconds() { return _host->Engine().GetTime().unscaledTime; }

    RgbaImage Render() {
        _drawer->Fill(_host->Engine(), _host->Input(), _list);
        _renderer->Render(_list, _window->Layout());
        RgbaImage image = _renderer->ReadPixels(_window->Layout());
        _window->SwapBuffers();
        return image;
    }

    ScratchFolder _folder;
    std::unique_ptr<app::GameHost> _host;
    std::unique_ptr<platform::SceneDrawer> _drawer;
    DrawList _list;
};

TEST_F(LoadingScreenTest, StartUpBarFollowsTheLoadThenTheWaitAndNeverFalls) {
    Start("never");
    // As the window runs it: one stage of the main scene's load a frame.
    _host->Engine().SetLoadStagesPerFrame(1);
    ASSERT_TRUE(_window->DrawableSize() == glm::ivec2(540, 960));
    GameObject* musicPlayer = _host->Engine().PersistentScene().Find("MusicPlayer");
    ASSERT_NE(musicPlayer, nullptr);
    EXPECT_FALSE(musicPlayer->GetComponent<AudioSource>()->clip) << "the music is made behind the bar";
    struct Sample {
        double seconds;
        float value;
    };
    // Before the first frame nothing is done.
    std::vector<Sample> samples{
        {0.0, _host->Engine().ActiveScene().Find("GameLoader")->GetComponent<GameLoader>()->Progress()}};
    std::shared_ptr<AsyncOperation> load;
    RgbaImage halfway;
    while (!_host->IsMainSceneUp() && Seconds() < 10) {
        Frame();
        GameObject* loaderObject = _host->Engine().ActiveScene().Find("GameLoader");
        if (!loaderObject) continue;
        const auto* loader = loaderObject->GetComponent<GameLoader>();
        if (!load) load = loader->Operation();
        samples.push_back({Seconds(), loader->Progress()});
        if (halfway.width == 0 && Seconds() >= 2.75) halfway = Render();
    }
    ASSERT_TRUE(_host->IsMainSceneUp());
    ASSERT_GT(samples.size(), 300u) << "the loading scene stands for about 5.5 s";
    EXPECT_TRUE(musicPlayer->GetComponent<AudioSource>()->clip) << "made in a stage of the load";
    for (std::size_t i = 1; i < samples.size(); ++i)
        ASSERT_GE(samples[i].value, samples[i - 1].value) << "at " << samples[i].seconds << " s";
    // The stages of the load (the music, then the main scene) each move the bar in their frame.
    const float work = GameLoader::WorkShare;
    EXPECT_EQ(samples[0].value, 0.0f);
    EXPECT_GT(samples[1].value, samples[0].value + work * 0.4f) << "the music made";
    EXPECT_GT(samples[2].value, samples[1].value + work * 0.4f) << "the main scene built";
    // The rest of the bar is the wait for a start-up advertisement.
    for (std::size_t i = 3; i < samples.size(); ++i)
        EXPECT_NEAR(samples[i].value, work + (1 - work) * samples[i].seconds / 5.5, 0.02)
            << "at " << samples[i].seconds << " s";
    EXPECT_GT(samples.back().value, 0.99f) << "full as the main scene comes";
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(load->Progress(), 1.0f);

    // The loading scene's own bar shows it, seven tenths filled; nothing covers it.
    ASSERT_EQ(halfway.width, 540);
    EXPECT_GT(Count(halfway, 100, 676, 320, 684, Gold), 500) << "the filled part of the bar";
    EXPECT_EQ(Count(halfway, 370, 670, 450, 690, Gold), 0) << "the part still to come";
    EXPECT_GT(Count(halfway, 150, 320, 390, 400, White), 200) << "the loading scene's title";
}

TEST_F(LoadingScreenTest, AnAdvertisementShownWhileASceneLoadsIsDrawnOnTop) {
    struct Case {
        const char* when;
        bool betweenSessions;
    };
    const Case cases[] = {{"at start-up", false}, {"between sessions", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Start("auto");
        if (c.betweenSessions) {
            while (!_host->IsMainSceneUp() && Seconds() < 20) Frame();
            ASSERT_TRUE(_host->IsMainSceneUp());
            // The fresh interstitial requested after the start-up one loads a second later.
            while (!AdManager::Interstitial()->IsLoaded() && Seconds() < 30) Frame();
            // As a session's end does: the next main scene loads, held back for the advertisement.
            AsyncLoader::PrepareScene();
            ASSERT_TRUE(AdManager::ShowInterstitial());
        }
        while (!_host->Engine().PersistentScene().Find("AdOverlay") && Seconds() < 30) Frame();
        for (int i = 0; i < 30; ++i) Frame();  // into the countdown
        ASSERT_TRUE(_host->Engine().PersistentScene().Find("AdOverlay")) << "the advertisement is on show";
        ASSERT_TRUE(_host->Engine().PendingSceneLoad()) << "a scene load waits under it";

        const RgbaImage image = Render();
        ASSERT_EQ(image.width, 540);
        EXPECT_GT(Count(image, 220, 430, 320, 530, White), 150) << "the countdown in the middle";
        EXPECT_EQ(Count(image, 0, 0, 540, 960, Gold), 0) << "no loading bar shows through";
        _drawer.reset();
        _host.reset();
    }
}

// The window draws its first frame without the multisampled framebuffer when nothing in it has edges to smooth, so
// that the driver's code for that framebuffer is made in the loading wait: the loading screen must look the same
// either way, in its first frame and later ones (the spinner turned, the bar moved).
TEST_F(LoadingScreenTest, TheLoadingScreenLooksTheSameWithoutMultisampling) {
    ASSERT_GT(_window->Samples(), 0) << "a window with multisampling to leave out";
    Start("never");
    for (const int frames : {0, 40}) {
        SCOPED_TRACE(frames);
        for (int i = 0; i < frames; ++i) Frame();
        _drawer->Fill(_host->Engine(), _host->Input(), _list);
        EXPECT_TRUE(_list.Items().empty() && _list.Particles().empty() && _list.ScreenLayers().empty())
            << "no meshes nor particles";
        _renderer->SetSamples(0);
        const RgbaImage single = Render();
        _renderer->SetSamples(_window->Samples());
        const RgbaImage multisampled = Render();
        ASSERT_EQ(single.width, multisampled.width);
        ASSERT_EQ(single.height, multisampled.height);
        int differing = 0;
        for (int y = 0; y < single.height; ++y)
            for (int x = 0; x < single.width; ++x) differing += single.At(x, y) != multisampled.At(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "pixels that differ";
    }
}

}  // namespace
