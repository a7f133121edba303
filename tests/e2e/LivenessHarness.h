#pragma once

// Random play that must never leave the game stuck: a seeded random driver script (taps at any
// rhythm down to every frame, presses of every documented name, pause and resume, clock jumps,
// scripted advertisement outcomes) is played one command at a time through the headless driver,
// and between commands the game is probed. It is stuck when, for longer than StuckSeconds with
// no advertisement on screen, no knife can be thrown and no button on screen takes a press.
// Shared by the liveness test of the suite and the longer soak.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/HeadlessDriver.h"
#include "driver/Script.h"
#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "playfield/KnifeHandler.h"

namespace liveness {

inline constexpr double StuckSeconds = 5;
// The loading scene hands over after about 5.5 s, or after the start-up advertisement.
inline constexpr double LoadingSeconds = 10;

struct RunSettings {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    std::string ads = "auto";
    std::uint64_t seed = 1;
    int commands = 300;
};

struct RunReport {
    std::string script;              // the script played, to replay a failure
    std::vector<std::string> stuck;  // one line per stuck state found, with the script line
    std::vector<std::string> errors;
    long frames = 0;
    int sessions = 0;  // main-scene activations
};

// Every name docs/driver.md lists as pressable: the first cells of its table of names.
inline std::vector<std::string> DocumentedNames(const std::filesystem::path& driverDoc) {
    std::ifstream doc(driverDoc);
    std::vector<std::string> names;
    bool inTable = false;
    // Scanned by hand: std::regex draws false -Wmaybe-uninitialized warnings from GCC 12 in the sanitizer build.
    const auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::string line; std::getline(doc, line);) {
        if (line.rfind("## ", 0) == 0) inTable = line.find("Names a script can press") != std::string::npos;
        if (!inTable || line.rfind("| `", 0) != 0) continue;
        const std::string firstCell = line.substr(1, line.find('|', 1) - 1);
        for (std::size_t open = firstCell.find('`'); open != std::string::npos;) {
            const std::size_t close = firstCell.find('`', open + 1);
            if (close == std::string::npos) break;
            const std::string name = firstCell.substr(open + 1, close - open - 1);
            if (!name.empty() && std::all_of(name.begin(), name.end(), isNameChar)) {
                names.push_back(name);
                open = firstCell.find('`', close + 1);
            } else {
                open = close;  // the closing quote may open the next name
            }
        }
    }
    return names;
}

class Probe {
public:
    explicit Probe(app::GameHost& host) : _host(host) {}

    bool AdOnScreen() const {
        bool shown = false;
        ForEachLiveObject([&](platform::GameObject& object) { shown = shown || object.Name() == "AdOverlay"; });
        return shown;
    }
    bool Loading() const { return _host.Engine().ActiveScene().Name() != "Main"; }

    bool KnifeCanBeThrown() const {
        platform::GameObject* handlers = _host.Engine().ActiveScene().Find("Handlers");
        auto* knives = handlers ? handlers->GetComponent<Project::Scripts::Handlers::KnifeHandler>() : nullptr;
        if (!knives || !knives->CanThrowKnife() || knives->KnifeAmount() <= 0) return false;
        platform::GameObject* area = _host.Engine().ActiveScene().Find(app::GameHost::PlayAreaName);
        return area && Reachable(*area);
    }

    bool ButtonTakesAPress() const {
        bool found = false;
        ForEachLiveObject([&](platform::GameObject& object) {
            if (found) return;
            auto* button = object.GetComponent<platform::Button>();
            if (!button || !button->Enabled() || !button->interactable) return;
            if (!platform::Panel::EffectiveInteractable(object) || platform::Panel::EffectiveAlpha(object) <= 0) return;
            found = Reachable(object);
        });
        return found;
    }

    // The documented names whose widget a press would reach now.
    std::vector<std::string> ReachableNames(const std::vector<std::string>& names) const {
        std::vector<std::string> reachable;
        for (const std::string& name : names) {
            bool found = false;
            ForEachLiveObject([&](platform::GameObject& object) {
                found = found ||
                        (object.Name() == name && platform::Panel::EffectiveAlpha(object) > 0 && Reachable(object));
            });
            if (found) reachable.push_back(name);
        }
        return reachable;
    }

private:
    template <class F>
    void ForEachLiveObject(F&& visit) const {
        platform::Engine& engine = _host.Engine();
        for (platform::Scene* scene : {&engine.PersistentScene(), &engine.ActiveScene()})
            scene->ForEachObject([&](platform::GameObject& object) {
                if (object.ActiveInHierarchy() && !object.IsDestroyed()) visit(object);
            });
    }
    // A press at the centre of the object's widget lands on it, as a player's would.
    bool Reachable(platform::GameObject& object) const {
        auto* widget = object.GetComponent<platform::Widget>();
        if (!widget) return false;
        _host.Input().ArrangeLayouts();
        platform::Widget* hit = _host.Input().HitTest(widget->Bounds().Center());
        return hit && (&hit->Owner() == &object || hit->Owner().IsDescendantOf(object));
    }

    app::GameHost& _host;
};

// Chooses the next command the way a restless player would: mostly taps at every rhythm and
// presses of what is on screen, sometimes any documented name, drags over what is on screen, pauses,
// clock jumps and, with manual advertisements, any outcome of the network.
class RandomPlayer {
public:
    RandomPlayer(std::uint64_t seed, const std::vector<std::string>& names, bool manualAds)
        : _random(seed), _names(names), _manualAds(manualAds) {}

    std::string Next(const Probe& probe) {
        // Spells of careful play (a tap, then a wait while the target turns the knife away), which
        // win levels and reach the screens after them, between spells of anything at all.
        if (Pick(100) < (_careful ? 3 : 12)) _careful = !_careful;
        if (_careful) {
            _tapped = !_tapped;
            if (_tapped) return "tap";
            if (Pick(100) < 40) {
                std::vector<std::string> onScreen = probe.ReachableNames(_names);
                std::erase(onScreen, app::GameHost::PlayAreaName);
                if (!onScreen.empty()) return "press " + onScreen[std::size_t(Pick(int(onScreen.size())))];
            }
            return Wait(4 + Pick(4));
        }
        const int roll = Pick(100);
        if (roll < 30) return "tap";
        if (roll < 44) return "frames " + std::to_string(Pick(20));
        if (roll < 56) return Wait(1 + Pick(25));
        if (roll < 76) {
            const std::vector<std::string> onScreen = probe.ReachableNames(_names);
            if (!onScreen.empty()) return "press " + onScreen[std::size_t(Pick(int(onScreen.size())))];
        }
        if (roll < 84) return "press " + _names[std::size_t(Pick(int(_names.size())))];
        if (roll < 86) {
            // A swipe over whatever is on screen, short or long, either way.
            const std::vector<std::string> onScreen = probe.ReachableNames(_names);
            if (!onScreen.empty())
                return "drag " + onScreen[std::size_t(Pick(int(onScreen.size())))] + " " +
                       std::to_string(Pick(801) - 400);
        }
        if (roll < 87) return Pick(2) ? "pause" : "resume";
        if (roll < 89) return "clock +" + std::to_string(Pick(3 * 86400));
        if (roll < 92) return "dump";
        if (_manualAds) {
            static const char* kinds[] = {"interstitial", "rewarded"};
            static const char* outcomes[] = {"loaded", "failed-to-load", "failed-to-show", "earned", "closed"};
            return std::string("ad ") + kinds[Pick(2)] + " " + outcomes[Pick(5)];
        }
        return "tap";
    }

private:
    int Pick(int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(_random)); }
    static std::string Wait(int tenths) {
        char wait[32];
        std::snprintf(wait, sizeof wait, "wait %.1f", 0.1 * tenths);
        return wait;
    }

    std::mt19937_64 _random;
    const std::vector<std::string>& _names;
    bool _manualAds;
    bool _careful = true;
    bool _tapped = false;
};

// Plays one random session script, command by command, and reports what it found. The script
// played is kept in the report: it replays to the same run with `knife-game run --headless`.
// The caller owns the data folder.
inline RunReport Run(const RunSettings& settings, const std::vector<std::string>& names) {
    RunReport report;
    app::HostOptions options;
    options.dataDir = settings.dataDir;
    options.contentDir = settings.contentDir;
    options.ads = settings.ads;
    options.seed = settings.seed;
    {
        app::GameHost host(options);
        host.Engine().SetLogSink([&](const std::string& line) {
            if (line.rfind("error: ", 0) == 0) report.errors.push_back(line);
        });
        host.Engine().SetSceneListener([&](const std::string& name, const char* state) {
            if (name == "Main" && std::string(state) == "activated") ++report.sessions;
        });
        std::ostringstream contentErrors;
        if (!host.LoadContent(contentErrors)) {
            report.errors.push_back("content does not load: " + contentErrors.str());
            return report;
        }
        host.Start();
        std::ostringstream refusals;
        app::HeadlessDriver driver(host, "random.script", refusals);
        Probe probe(host);
        RandomPlayer player(settings.seed, names, settings.ads == "manual");
        long idleSince = -1;
        long loadingSince = -1;
        bool reported = false;
        std::ostringstream script;
        script << "#! --ads " << settings.ads << " --seed " << settings.seed << "\n";
        for (int line = 2; line < settings.commands + 2; ++line) {
            const std::string text = line == 2 ? "wait 6" : player.Next(probe);
            script << text << "\n";
            const app::ScriptParse parse = app::ParseScript(text, "random.script");
            if (!parse.Ok()) {
                report.errors.push_back("line " + std::to_string(line) + " does not parse: " + parse.error);
                break;
            }
            if (const int status = driver.Run(parse.commands); status != 0) {
                report.errors.push_back("line " + std::to_string(line) + " '" + text +
                                        "' stopped the run with status " + std::to_string(status) + ": " +
                                        refusals.str());
                break;
            }
            const long frame = long(platform::Time::FrameCount());
            if (probe.AdOnScreen()) {
                idleSince = loadingSince = -1;
                continue;
            }
            if (probe.Loading()) {
                if (loadingSince < 0) loadingSince = frame;
                if (!reported && double(frame - loadingSince) / 60.0 > LoadingSeconds) {
                    report.stuck.push_back("line " + std::to_string(line) + ": still loading after " +
                                           std::to_string(double(frame - loadingSince) / 60.0) + " s");
                    reported = true;
                }
                continue;
            }
            loadingSince = -1;
            if (probe.KnifeCanBeThrown() || probe.ButtonTakesAPress()) {
                idleSince = -1;
                continue;
            }
            if (idleSince < 0) idleSince = frame;
            if (!reported && double(frame - idleSince) / 60.0 > StuckSeconds) {
                report.stuck.push_back(
                    "line " + std::to_string(line) + ": for " + std::to_string(double(frame - idleSince) / 60.0) +
                    " s no knife could be thrown and no button took a press; state " + host.DumpState().dump());
                reported = true;
            }
        }
        report.script = script.str();
        report.frames = long(platform::Time::FrameCount());
    }
    return report;
}

}  // namespace liveness
