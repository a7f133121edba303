#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/GameHost.h"
#include "platform/Math.h"
#include "platform/Object.h"

class Knife;
class Target;
namespace Project::Scripts::Handlers {
class KnifeHandler;
class TargetHandler;
}  // namespace Project::Scripts::Handlers

namespace app {

// How well the bot plays. A human cannot tap faster than about eight times a second, and taps
// a little before or after the moment aimed at.
struct BotSkill {
    // Standard deviation of the tap's timing error; 0 taps exactly at the moment aimed at.
    double reactionMs = 0;
    // Shortest time between two taps.
    double minTapSeconds = 0.125;
};

// How one level went.
struct BotResult {
    bool won = false;
    int knivesThrown = 0;
    // Game seconds from the first tap to the win or the loss.
    double seconds = 0;
    // When lost: the target (a face of a cube) that was not beaten, counted from 0, and what
    // stopped the knife: "obstacle knife 2", "knife 3" (one thrown at it earlier), or "no free gap"
    // when no gap came round for the bot to throw into.
    int failedTarget = -1;
    std::string failedBy;
};

// Plays the level on screen through the play area, as a player does. It reads the target's
// rotation programme and the knives on it, predicts where the knife in hand would land for
// each of the coming frames, and taps where the knife finds a free gap.
// One obstacle knife as a pose of the target puts it, ready for the test against the thrown knife (Bot.cpp).
struct SeparatingAxes;

class Bot {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    // A target that shows no free gap for this long is given up.
    static constexpr double GiveUpSeconds = 20.0;

    Bot(GameHost& host, BotSkill skill, std::uint64_t seed);
    ~Bot();

    // Runs frames until the main scene is up; false when it does not come within the limit.
    bool WaitForMainScene(double limitSeconds = 60.0);
    // Plays the level of the saved mode from the start screen until it is won or lost.
    BotResult PlayLevel(double limitSeconds = 900.0);
    // After a level: presses through the screens that follow it (gift, win, rewards, lottery,
    // lose), never for an advertisement, until the main scene has loaded again. False when it
    // does not within the limit.
    bool FinishScreens(double limitSeconds = 120.0);

    // Clearance (world units) of a throw delivered `framesAhead` frames from now: above 0 when
    // the knife reaches the target without touching another knife. Exposed for tests.
    double ThrowClearance(int framesAhead);

private:
    struct Box {
        platform::Vec3 centre{0};
        platform::Vec3 axis[3];
        platform::Vec3 half{0};
    };
    struct Plan {
        std::vector<platform::Quat> poses;  // the target's rotation now and after each coming frame
        std::vector<Box> obstacles;         // the knives on it now
        platform::Vec3 pivot{0};
        platform::Vec3 hand{0};
        platform::Quat handRotation{1, 0, 0, 0};
        double step = 0;           // distance the thrown knife flies each physics step
        double stopZ = 0;          // knife centre where it meets the target
        std::uint64_t serial = 0;  // tells Clearance's kept obstacles of one plan from another's
    };

    struct Handlers {
        Project::Scripts::Handlers::KnifeHandler* knives = nullptr;
        Project::Scripts::Handlers::TargetHandler* targets = nullptr;
    };
    // The scene's knife and target handlers (null while the main scene is not up).
    Handlers FindHandlers();
    void Frame();
    bool BuildPlan(Plan& plan, int frames);
    // Stops at the first box that brings the clearance to `floor` or below and returns that: a caller that only
    // tells such throws apart from the others needs no closer figure.
    double Clearance(const Plan& plan, int framesAhead, double floor = -std::numeric_limits<double>::infinity()) const;
    int ChooseTapFrame(const std::vector<double>& scores);
    void LabelKnivesOnTarget(Target& target);
    std::string NearestKnifeLabel(const platform::Vec3& point, Target& target);
    int TargetIndexForSticks(int sticks) const;
    // The centre of the named widget when a press there lands on it.
    std::optional<platform::Vec2> Reachable(const std::string& name);
    bool Press(const std::string& name);

    GameHost& _host;
    BotSkill _skill;
    std::mt19937_64 _random;
    // Clearance's obstacles where each pose of the latest plan puts them, pose by pose (`_posedReady`), made as it
    // asks for them; the storage is kept from plan to plan.
    std::uint64_t _plans = 0;
    mutable std::uint64_t _posedPlan = 0;
    mutable std::vector<SeparatingAxes> _posed;
    mutable std::vector<char> _posedReady;
    std::vector<int> _hitsPerTarget;
    std::map<std::uint64_t, std::string> _labels;  // by object key
    int _obstacleNumber = 0;
    int _thrownNumberOnTarget = 0;
    platform::ObjectId _labelledTarget{};
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knives;
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targets;
    std::uint64_t _handlersScene = ~std::uint64_t(0);
    int _labelledIndex = -1;
};

}  // namespace app
