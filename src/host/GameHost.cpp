#include "host/GameHost.h"

#include <iostream>

#include "assets/SoundLibrary.h"
#include "content/BuiltOnce.h"
#include "content/ContentLoader.h"
#include "content/TemplateBuilder.h"
#include "economy/DataManager.h"
#include "game/AsyncLoader.h"
#include "host/WebHook.h"
#include "platform/Analytics.h"
#include "platform/BackgroundWriter.h"
#include "platform/Haptics.h"
#include "platform/Services.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/audio/DeferredAudioDevice.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/physics/PhysicsSystem.h"
#include "scenes/GameScenes.h"

namespace app {

GameHost::GameHost(HostOptions options) : _options(std::move(options)) {
    _engine = std::make_unique<platform::Engine>(_options.seed);
    _input = std::make_unique<platform::InputRouter>(*_engine);
    _physics = std::make_unique<platform::PhysicsSystem>(_engine.get(), PlayfieldLayers());
    _storage = std::make_unique<platform::Storage>(_options.dataDir);
    _writer = std::make_unique<platform::BackgroundWriter>();
    if (_options.mode == RunMode::Headless || _options.virtualClock) {
        auto clock = std::make_unique<platform::VirtualClock>(_options.clockStart);
        _virtualClock = clock.get();
        _clock = std::move(clock);
    } else {
        _clock = std::make_unique<platform::SystemClock>();
    }
    platform::Services::SetStorage(_storage.get());
    platform::Services::SetWriter(_writer.get());
    platform::Services::SetClock(_clock.get());
    platform::Services::SetTrace(&_trace);
    platform::Services::SetInput(_input.get());
    platform::SimulatedAdNetwork::Install(
        platform::ParseAdNetworkMode(_options.ads).value_or(platform::AdNetworkMode::Auto), _options.seed);

    _trace.SetTimeSource([this] { return _engine->GetTime().frameCount; },
                         [this] { return _engine->GetTime().unscaledTime; });
    const bool headless = _options.mode == RunMode::Headless;
    // Nothing draws headless: a mesh is built only if something reads its geometry.
    built_once::SetMeshBuilding(headless ? built_once::MeshBuilding::OnFirstUse : built_once::MeshBuilding::AtLoad);
    _engine->SetLogSink([this, headless](const std::string& line) {
        _trace.Write("log", {{"text", line}});
        if (!headless) std::cerr << platform::PrintableText(line) << '\n';
    });
    platform::Services::SetAnalytics(std::make_shared<platform::JsonLinesAnalytics>(_options.dataDir, *_clock));
    if (headless) {
        platform::Services::SetAudio(std::make_shared<platform::NullAudioDevice>());
    } else {
        // Without a sound device the game still runs, silent, and says why once. The device is opened after the
        // first frame (Step), so that the window shows at once while the sound server answers.
        auto audio = std::make_shared<platform::DeferredAudioDevice>(
            [] { return platform::MixerAudioDevice::Open(SoundLibrary::SampleRate, std::cerr); });
        _deferredAudio = audio.get();
        platform::Services::SetAudio(std::move(audio));
        // A window plays its sounds: made in its first frames (Step), rather than on the frame that first plays
        // each, nor before the first frame.
        _soundsToMake = SoundLibrary::ClipCount();
        platform::Haptics::Install(platform::Haptics::Device());
    }
    _engine->SetSceneListener([this](const std::string& name, const char* state) {
        _trace.Write("scene", {{"name", name}, {"state", state}});
    });
    _engine->SetInputPhase([this] { _input->Deliver(); });
    // Space and Enter throw as a tap does; Escape leaves the game unless a screen takes it
    // through the input router's back handler.
    _input->SetKeyHandler([this](platform::Key key) {
        if (key == platform::Key::Space || key == platform::Key::Enter) TapPlayArea();
        if (key == platform::Key::Escape) _quitRequested = true;
    });
    _input->SetBackHandler([] { return scenes::CloseTopScreen(); });
    _engine->SetBuildList(scenes::GameScenes());
    web_hook::Attach(this);
}

GameHost::~GameHost() {
    // This game is the one taken down, even when a host made after it is the active one now.
    platform::GameContext::Scope own(*_context);
    web_hook::Attach(nullptr);
    // A run that ends without the quit notification still leaves its last save on disk.
    DataManager::FinishWrites();
    // The physics goes first, so the bodies leaving with the scene objects find no world to
    // leave; the scene objects go while the services they may use on the way out still exist.
    _physics.reset();
    _engine.reset();
    platform::SimulatedAdNetwork::Uninstall();
    platform::Haptics::Install(nullptr);
    platform::Services::SetAudio(nullptr);
    platform::Services::SetAnalytics(nullptr);
    platform::Services::SetInput(nullptr);
    platform::Services::SetTrace(nullptr);
    platform::Services::SetClock(nullptr);
    platform::Services::SetWriter(nullptr);
    _writer.reset();
    platform::Services::SetStorage(nullptr);
    _input.reset();
}

bool GameHost::LoadContent(std::ostream& errors) {
    ContentLoadResult loaded = ::LoadContent(_options.contentDir);
    if (!loaded.IsValid()) {
        errors << "knife-game: the content in " << _options.contentDir.string() << " is not valid:\n";
        for (const std::string& line : FormatErrors(loaded)) errors << "  " << line << '\n';
        return false;
    }
    scenes::SetContent(std::make_shared<const ContentData>(std::move(loaded.Content)));
    return true;
}

void GameHost::Start() { _engine->LoadScene(0); }

bool GameHost::IsMainSceneUp() {
    return !_engine->PendingSceneLoad() && _engine->ActiveScene().BuildIndex() == AsyncLoader::MainScene;
}

platform::GameObject* GameHost::FindWidget(std::string_view name) const {
    for (platform::Scene* scene : {&_engine->PersistentScene(), &_engine->ActiveScene()}) {
        // Stops at the first match: a tap looks its widget up, and walking the whole scene each time cost more
        // than the tap.
        platform::GameObject* found = scene->FindObject([&](platform::GameObject& object) {
            return object.Name() == name && object.ActiveInHierarchy() && !object.IsDestroyed() &&
                   object.GetComponent<platform::Widget>() != nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

void GameHost::TapPlayArea() {
    platform::GameObject* area = FindWidget(PlayAreaName);
    if (!area) {
        _engine->Log("tap: there is no play area on screen");
        return;
    }
    const platform::Vec2 point = area->GetComponent<platform::Widget>()->Bounds().Center();
    _input->PointerDown(point);
    _input->PointerUp(point);
}

void GameHost::Step(double seconds) {
    // The frame loop has drawn a frame by the second step.
    if (_deferredAudio && ++_steps > 1) {
        _deferredAudio->Open();
        _deferredAudio = nullptr;
    } else if (_soundsToMake > 0) {
        // A clip a frame (the music takes a few milliseconds, an effect less), during the loading wait.
        SoundLibrary::Make(SoundLibrary::ClipCount() - _soundsToMake--);
    }
    if (_virtualClock)
        _virtualClock->Advance(
            std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)));
    _engine->Step(seconds);
}

// A state that cannot be read (a broken index, say) is reported in the record; it never ends the run.
nlohmann::ordered_json GameHost::DumpState() const {
    try {
        return scenes::DumpState();
    } catch (const std::exception& error) {
        return {{"error", std::string("the state could not be read: ") + error.what()}};
    }
}

}  // namespace app
