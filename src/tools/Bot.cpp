#include "tools/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/ContentData.h"
#include "content/PlayfieldLayout.h"
#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widget.h"
#include "playfield/Knife.h"
#include "playfield/KnifeHandler.h"
#include "playfield/Target.h"
#include "playfield/TargetBase.h"
#include "playfield/TargetHandler.h"
#include "playfield/TargetRotator.h"
#include "scenes/GameScenes.h"
#include "scenes/MainScene.h"

namespace app {

using platform::GameObject;
using platform::Quat;
using platform::Vec3;
using Project::Scripts::Handlers::KnifeHandler;
using Project::Scripts::Handlers::TargetHandler;

// The separating-axis test of the thrown knife's sweep (box a: the hand's axes, a half that grows along z with the
// step) against one obstacle knife where a pose puts it (box b). The 15 axes, their directions and every projection
// but the sweep's half change only with the pose, so they are worked out once a pose and obstacle; what the step
// changes is done at each test, in the same order and precision as the full test would do it.
struct SeparatingAxes {
    struct Axis {
        bool used = false;
        Vec3 n{0};
        float onA[3] = {0, 0, 0};  // |a's axis k . n|
        float rb = 0;              // b's half projected on n
    };
    Vec3 centre{0};
    bool prepared = false;
    Axis axis[15];

    // The axes and projections, once the box is near enough along the line to be tested at all.
    void Prepare(const Vec3* ba, const Vec3& bh, const Vec3* aa) {
        prepared = true;
        int next = 0;
        auto add = [&](const Vec3& along) {
            Axis& entry = axis[next++];
            entry.used = false;
            const float length = glm::length(along);
            if (length < 1e-6f) return;
            entry.used = true;
            entry.n = along / length;
            for (int k = 0; k < 3; ++k) entry.onA[k] = std::abs(glm::dot(aa[k], entry.n));
            entry.rb = bh.x * std::abs(glm::dot(ba[0], entry.n)) + bh.y * std::abs(glm::dot(ba[1], entry.n)) +
                       bh.z * std::abs(glm::dot(ba[2], entry.n));
        };
        for (int i = 0; i < 3; ++i) {
            add(aa[i]);
            add(ba[i]);
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) add(glm::cross(aa[i], ba[j]));
    }

    // Separation of the boxes along the axis that separates them most: above 0 they do not touch, and no box grown
    // by less than half of it on every side would. Stops as soon as the separation reaches `enough` (the caller
    // keeps the least over many boxes, so a box already that far away cannot change it) and then returns at least
    // `enough`.
    double Separation(const Vec3& ac, const Vec3& ah, double enough) const {
        const Vec3 t = centre - ac;
        double best = -std::numeric_limits<double>::infinity();
        for (const Axis& entry : axis) {
            if (best >= enough) break;
            if (!entry.used) continue;
            const double ra = ah.x * entry.onA[0] + ah.y * entry.onA[1] + ah.z * entry.onA[2];
            best = std::max(best, std::abs(double(glm::dot(t, entry.n))) - ra - double(entry.rb));
        }
        return best;
    }
};

namespace {

// How far ahead a throw is looked for, in frames.
constexpr int LookAheadFrames = 150;
// A throw whose clearance is below this is not taken: the physics steps are not our arithmetic.
constexpr double MinClearance = 0.01;
// The exact bot packs knives this close: well above what the physics steps could disagree on.
constexpr double SafeClearance = 0.015;
// The recoil and swell of a hit move the knives on the body for this long; they are read after.
constexpr double SettleSeconds = TargetBase::PunchSeconds + 0.02;
// How often the bot looks again when no gap is in sight.
constexpr int ReplanFrames = 10;

GameMode Mode() {
    return static_cast<GameMode>(std::clamp(DataManager::GameData().ProgressData.CurrentGamemod, 0, GameModeCount - 1));
}

double DistanceToSegment(const Vec3& point, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float u = lengthSquared > 0 ? std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(point - (a + ab * u));
}

// Where the thrown knife's centre stops: its front meets the face (mark, cube) or the rim (flat).
double StopZ(const Target& target, GameMode mode) {
    const double centre = target.Owner().Position().z;
    const double half = layout::KnifeColliderLength / 2;
    if (mode == GameMode::Cube) return centre - layout::CubeColliderEdge / 2 - half;
    if (mode == GameMode::Flat) return centre - layout::FlatColliderRadius - half;
    return centre - layout::MarkColliderDepth / 2 - half;
}

}  // namespace

Bot::Bot(GameHost& host, BotSkill skill, std::uint64_t seed) : _host(host), _skill(skill), _random(seed) {}

Bot::~Bot() = default;

// Found by name once a scene: a walk over every object of the scene was a frame's worth of work of its own.
Bot::Handlers Bot::FindHandlers() {
    const std::uint64_t scene = _host.Engine().SceneActivations();
    if (scene != _handlersScene || !_knives || !_targets) {
        _handlersScene = scene;
        _knives.Reset();
        _targets.Reset();
        if (GameObject* object = _host.Engine().ActiveScene().Find(scenes::names::Handlers)) {
            if (auto* knives = object->GetComponent<KnifeHandler>()) _knives = platform::Ref<KnifeHandler>(knives);
            if (auto* targets = object->GetComponent<TargetHandler>()) _targets = platform::Ref<TargetHandler>(targets);
        }
    }
    return {_knives.Get(), _targets.Get()};
}

void Bot::Frame() { _host.Step(FrameSeconds); }

bool Bot::WaitForMainScene(double limitSeconds) {
    for (double t = 0; t < limitSeconds; t += FrameSeconds) {
        if (_host.IsMainSceneUp()) return true;
        Frame();
    }
    return _host.IsMainSceneUp();
}

std::optional<platform::Vec2> Bot::Reachable(const std::string& name) {
    GameObject* object = _host.FindWidget(name);
    if (!object) return std::nullopt;
    _host.Input().ArrangeLayouts();
    const platform::Vec2 point = object->GetComponent<platform::Widget>()->Bounds().Center();
    const platform::Widget* top = _host.Input().HitTest(point);
    if (!top || (&top->Owner() != object && !top->Owner().IsDescendantOf(*object))) return std::nullopt;
    return point;
}

bool Bot::Press(const std::string& name) {
    const auto point = Reachable(name);
    if (!point) return false;
    _host.Input().Queue([this, at = *point] { _host.Input().Click(at); });
    Frame();
    return true;
}

// The poses the target will have: index 0 now, index i after i more frames, as its rotator's
// tween would write them (the same curve, the same float steps, the next step made at the
// completion and first advanced in the following frame).
bool Bot::BuildPlan(Plan& plan, int frames) {
    plan.serial = ++_plans;
    const Handlers handlers = FindHandlers();
    if (!handlers.knives || !handlers.targets) return false;
    Target* target = handlers.targets->CurrentTarget().Get();
    Knife* knife = handlers.knives->CurrentKnife().Get();
    if (!target || !knife || !target->Base()) return false;
    const GameMode mode = Mode();
    GameObject& owner = target->Owner();
    plan.pivot = owner.Position();
    plan.hand = knife->Owner().Position();
    plan.handRotation = knife->Owner().Rotation();
    const auto* body = knife->Owner().GetComponent<platform::Rigidbody>();
    const double mass = body && body->Mass() > 0 ? body->Mass() : 1.0;
    const auto& time = _host.Engine().GetTime();
    plan.step = Knife::ThrowForce / mass * time.fixedDeltaTime;
    plan.stopZ = StopZ(*target, mode);

    plan.poses.assign(1, owner.Rotation());
    const TargetRotator* rotator = owner.GetComponent<TargetRotator>();
    const RotateProgramme programme = rotator ? rotator->Programme() : nullptr;
    const double delta = FrameSeconds * time.timeScale;
    if (rotator && rotator->IsTurning() && programme && !programme->empty()) {
        const Vec3 axis = mode == GameMode::Flat ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        std::size_t index = rotator->CurrentIndex() % programme->size();
        Vec3 from = rotator->StepFrom();
        Vec3 change = rotator->StepChange();
        double elapsed = rotator->StepElapsed();
        for (int i = 1; i <= frames; ++i) {
            const RotateDefinition& step = (*programme)[index];
            elapsed += delta;
            const double u = step.Duration > 0 ? std::min(1.0, elapsed / step.Duration) : 1.0;
            const bool finished = u >= 1.0 - 1e-9;
            const float eased = step.EaseCurve.Evaluate(finished ? 1.0f : float(u));
            const Quat pose = platform::EulerToQuat(from + change * eased);
            plan.poses.push_back(pose);
            if (finished) {
                index = (index + 1) % programme->size();
                from = platform::QuatToEuler(pose);
                const Vec3 to = from + axis * (*programme)[index].Angle;
                change = platform::Tween::RotationChange(from, to, platform::RotateMode::FullTurns);
                // Made at the completion, the next step's tween first runs in the next frame.
                elapsed = 0;
            }
        }
    } else {
        plan.poses.resize(std::size_t(frames) + 1, owner.Rotation());
    }

    plan.obstacles.clear();
    const Vec3 knifeHalf(layout::KnifeColliderWidth / 2, layout::KnifeColliderThickness / 2,
                         layout::KnifeColliderLength / 2);
    const int obstacleLayer = platform::PhysicsSystem::NameToLayer("Obstacle");
    for (Knife* stuck : target->Base()->Owner().GetComponentsInChildren<Knife>()) {
        if (stuck->Owner().Layer() != obstacleLayer) continue;
        Box box;
        box.centre = stuck->Owner().Position();
        const Quat rotation = stuck->Owner().Rotation();
        for (int a = 0; a < 3; ++a) {
            Vec3 unit(0);
            unit[a] = 1;
            box.axis[a] = rotation * unit;
        }
        box.half = knifeHalf;
        plan.obstacles.push_back(box);
    }
    return true;
}

// A tap delivered in the frame `framesAhead` from now throws in that frame's input phase; each
// physics step after it moves the knife one step on, against the target as the previous frame's
// tween left it.
double Bot::Clearance(const Plan& plan, int framesAhead, double floor) const {
    const Vec3 half(layout::KnifeColliderWidth / 2, layout::KnifeColliderThickness / 2,
                    layout::KnifeColliderLength / 2);
    Vec3 handAxis[3];
    for (int a = 0; a < 3; ++a) {
        Vec3 unit(0);
        unit[a] = 1;
        handAxis[a] = plan.handRotation * unit;
    }
    // The obstacles where each pose puts them, with their test axes; made the first time a pose is asked for, since
    // the plan's every start frame asks again for most of the same poses.
    const std::size_t count = plan.obstacles.size();
    if (_posedPlan != plan.serial) {
        _posedPlan = plan.serial;
        _posedReady.assign(plan.poses.size(), 0);
        // Only ever grown: every entry is set before it is read, and growing it back after a smaller plan cleared
        // thousands of entries each plan.
        if (_posed.size() < plan.poses.size() * count) _posed.resize(plan.poses.size() * count);
    }
    const Quat inverseNow = glm::inverse(plan.poses[0]);
    const auto turnAt = [&](std::size_t pose) { return plan.poses[pose] * inverseNow; };
    const auto posedAt = [&](std::size_t pose) -> SeparatingAxes* {
        SeparatingAxes* boxes = _posed.data() + pose * count;
        if (!_posedReady[pose]) {
            _posedReady[pose] = 1;
            const Quat turn = turnAt(pose);
            for (std::size_t b = 0; b < count; ++b) {
                boxes[b].centre = plan.pivot + turn * (plan.obstacles[b].centre - plan.pivot);
                boxes[b].prepared = false;
            }
        }
        return boxes;
    };
    double clearance = std::numeric_limits<double>::infinity();
    double z = plan.hand.z;
    for (int m = 1; z < plan.stopZ; ++m) {
        const double next = std::min(plan.stopZ, plan.hand.z + m * plan.step);
        const std::size_t pose = std::min(plan.poses.size() - 1, std::size_t(framesAhead + m - 1));
        // The sweep of this step as one box, long by the distance flown.
        const Vec3 sweepCentre(plan.hand.x, plan.hand.y, float((z + next) / 2));
        const Vec3 sweepHalf(half.x, half.y, float(half.z + (next - z) / 2));
        SeparatingAxes* boxes = posedAt(pose);
        for (std::size_t b = 0; b < count; ++b) {
            SeparatingAxes& box = boxes[b];
            const Box& obstacle = plan.obstacles[b];
            // Far along the line: nothing to test.
            if (std::abs(box.centre.z - sweepCentre.z) > sweepHalf.z + obstacle.half.z + 0.1f) continue;
            if (!box.prepared) {
                const Quat turn = turnAt(pose);
                const Vec3 axes[3] = {turn * obstacle.axis[0], turn * obstacle.axis[1], turn * obstacle.axis[2]};
                box.Prepare(axes, obstacle.half, handAxis);
            }
            clearance = std::min(clearance, box.Separation(sweepCentre, sweepHalf, clearance));
            if (clearance <= floor) return clearance;
        }
        z = next;
    }
    return clearance;
}

double Bot::ThrowClearance(int framesAhead) {
    Plan plan;
    if (!BuildPlan(plan, framesAhead + 64)) return -std::numeric_limits<double>::infinity();
    return Clearance(plan, framesAhead);
}

// Aims at a safe moment of the first gap that comes, as a player would, then adds the timing
// error of the skill. -1 when no gap is in sight.
int Bot::ChooseTapFrame(const std::vector<double>& scores) {
    const int count = int(scores.size());
    int start = 0;
    while (start < count && scores[start] <= MinClearance) ++start;
    if (start == count) return -1;
    int end = start;
    while (end + 1 < count && scores[end + 1] > MinClearance) ++end;
    int aim = start;
    if (_skill.reactionMs <= 0) {
        // Exact: the last safe moment of the gap. The knife then lands close behind the knife
        // the gap closes on, and the rest of the gap, where the throw would have swept through
        // the handles sticking out, stays open for the knives still to come. A gap with no end
        // in sight is taken at once.
        int widest = start;
        for (int j = start; j <= end; ++j)
            if (scores[j] > scores[widest] + 1e-6) widest = j;
        aim = widest;
        if (end == count - 1) {
            for (int j = start; j <= end; ++j)
                if (scores[j] >= SafeClearance) {
                    aim = j;
                    break;
                }
        } else {
            for (int j = end; j >= start; --j)
                if (scores[j] >= SafeClearance) {
                    aim = j;
                    break;
                }
        }
    } else {
        // With error: into the gap by about two spreads of it, or its middle when it is narrower.
        const int margin = std::max(1, int(std::lround(2 * _skill.reactionMs / (FrameSeconds * 1000))));
        const int middle = (start + end) / 2;
        aim = start == 0 ? std::min(middle, 1) : std::min(middle, start + margin);
        std::normal_distribution<double> error(0.0, _skill.reactionMs / 1000.0);
        aim += int(std::lround(error(_random) / FrameSeconds));
    }
    return std::max(aim, 0);
}

int Bot::TargetIndexForSticks(int sticks) const {
    int index = 0;
    for (int hits : _hitsPerTarget) {
        if (sticks < hits) return index;
        sticks -= hits;
        ++index;
    }
    return std::max(0, int(_hitsPerTarget.size()) - 1);
}

void Bot::LabelKnivesOnTarget(Target& target) {
    if (!target.Base()) return;
    for (Knife* knife : target.Base()->Owner().GetComponentsInChildren<Knife>()) {
        if (_labels.count(knife->Id().Key())) continue;
        _labels[knife->Id().Key()] = "obstacle knife " + std::to_string(++_obstacleNumber);
    }
}

std::string Bot::NearestKnifeLabel(const Vec3& point, Target& target) {
    if (!target.Base()) return "a knife";
    std::string best = "a knife";
    double bestDistance = std::numeric_limits<double>::infinity();
    const int obstacleLayer = platform::PhysicsSystem::NameToLayer("Obstacle");
    for (Knife* knife : target.Base()->Owner().GetComponentsInChildren<Knife>()) {
        if (knife->Owner().Layer() != obstacleLayer) continue;
        const Vec3 centre = knife->Owner().Position();
        const Vec3 along = knife->Owner().Rotation() * Vec3(0, 0, layout::KnifeColliderLength / 2);
        const double distance = DistanceToSegment(point, centre - along, centre + along);
        if (distance < bestDistance) {
            bestDistance = distance;
            const auto label = _labels.find(knife->Id().Key());
            best = label != _labels.end() ? label->second : "a knife";
        }
    }
    return best;
}

BotResult Bot::PlayLevel(double limitSeconds) {
    BotResult result;
    const GameMode mode = Mode();
    const int level = SavedLevel(DataManager::GameData().ProgressData, mode);
    _hitsPerTarget.clear();
    {
        const ContentData& content = scenes::Content();
        auto collect = [&](const auto& levels, auto member) {
            if (levels.empty()) return;
            const auto& chosen = levels[std::size_t(std::clamp(level, 0, int(levels.size()) - 1))];
            for (const TargetConfigData& target : chosen.*member) _hitsPerTarget.push_back(target.HitToBreak);
        };
        switch (mode) {
            case GameMode::Mark: collect(content.MarkLevels, &MarkLevelData::Marks); break;
            case GameMode::Cube: collect(content.CubeLevels, &CubeLevelData::Cubes); break;
            case GameMode::Flat: collect(content.FlatLevels, &FlatLevelData::Flats); break;
        }
    }

    const int bouncedLayer = platform::PhysicsSystem::NameToLayer("Bounced");
    const long rateFrames = long(std::ceil(_skill.minTapSeconds / FrameSeconds - 1e-9));
    long frame = 0;
    long tapFrame = -1;       // the frame a planned tap goes in
    long nextPlanFrame = 0;   // no plan before this frame
    long lastTap = -1000000;  // frame of the last tap
    long firstTap = -1;
    long noGapSince = -1;
    int sticks = 0;
    platform::Ref<Knife> flying;
    const long limitFrames = long(limitSeconds / FrameSeconds);

    auto finish = [&](bool won) {
        result.won = won;
        result.seconds = firstTap < 0 ? 0 : double(frame - firstTap) * FrameSeconds;
        return result;
    };

    for (; frame < limitFrames; ++frame) {
        const Handlers handlers = FindHandlers();
        if (!handlers.knives || !handlers.targets) {
            Frame();
            continue;
        }
        KnifeHandler& knives = *handlers.knives;
        TargetHandler& targets = *handlers.targets;
        Target* target = targets.CurrentTarget().Get();

        // What became of the knife in flight.
        if (Knife* knife = flying.Get()) {
            if (knives.CurrentKnife() == flying) {
                // The tap did not throw it (nothing to throw at just then): plan again.
                flying.Reset();
                --result.knivesThrown;
            } else if (knife->Owner().Layer() == bouncedLayer) {
                result.failedTarget = TargetIndexForSticks(sticks);
                result.failedBy = target ? NearestKnifeLabel(knife->Owner().Position(), *target) : "a knife";
                flying.Reset();
            } else if (knife->IsCollided()) {
                ++sticks;
                _labels[knife->Id().Key()] = "knife " + std::to_string(++_thrownNumberOnTarget);
                flying.Reset();
                nextPlanFrame = frame + long(std::ceil(SettleSeconds / FrameSeconds));
            }
        }
        if (knives.IsAttemptOver()) {
            if (result.failedTarget < 0) result.failedTarget = TargetIndexForSticks(sticks);
            if (result.failedBy.empty()) result.failedBy = "a knife";
            return finish(false);
        }
        if (firstTap >= 0 && targets.Targets().empty()) return finish(true);

        // A new target or face: name what is on it before anything is thrown.
        if (target) {
            const int index = TargetIndexForSticks(sticks);
            if (target->Id() != _labelledTarget || index != _labelledIndex) {
                _labelledTarget = target->Id();
                _labelledIndex = index;
                _obstacleNumber = 0;
                _thrownNumberOnTarget = 0;
                LabelKnivesOnTarget(*target);
                noGapSince = -1;
            }
        }

        const bool ready = target && !flying && knives.CurrentKnife() && knives.CanThrowKnife() &&
                           knives.KnifeAmount() > 0 && frame >= nextPlanFrame;
        if (ready && tapFrame < 0) {
            Plan plan;
            if (BuildPlan(plan, LookAheadFrames + 64)) {
                std::vector<double> scores(LookAheadFrames);
                for (int j = 0; j < LookAheadFrames; ++j) scores[std::size_t(j)] = Clearance(plan, j, MinClearance);
                const int ahead = ChooseTapFrame(scores);
                if (ahead >= 0) {
                    tapFrame = std::max(frame + ahead, lastTap + rateFrames);
                    noGapSince = -1;
                } else {
                    if (noGapSince < 0) noGapSince = frame;
                    nextPlanFrame = frame + ReplanFrames;
                    if (double(frame - noGapSince) * FrameSeconds > GiveUpSeconds) {
                        result.failedTarget = TargetIndexForSticks(sticks);
                        result.failedBy = "no free gap";
                        return finish(false);
                    }
                }
            }
        }
        if (tapFrame >= 0 && frame >= tapFrame && ready) {
            flying = knives.CurrentKnife();
            _host.Input().Queue([this] { _host.TapPlayArea(); });
            tapFrame = -1;
            lastTap = frame;
            if (firstTap < 0) firstTap = frame;
            ++result.knivesThrown;
        } else if (tapFrame >= 0 && !ready) {
            tapFrame = -1;
        }
        Frame();
    }
    result.failedTarget = TargetIndexForSticks(sticks);
    result.failedBy = "out of time";
    return finish(false);
}

bool Bot::FinishScreens(double limitSeconds) {
    const Handlers before = FindHandlers();
    const platform::Ref<TargetHandler> old(before.targets);
    static const char* const buttons[] = {"GiftContinue", "RewardClose",    "WinContinue",   "LoseNoThanks",
                                          "LoseRestart",  "LotteryCollect", "DailyGiftClose"};
    long lastTap = -1000;
    const long limitFrames = long(limitSeconds / FrameSeconds);
    for (long frame = 0; frame < limitFrames; ++frame) {
        if (!old && _host.IsMainSceneUp()) {
            // Back on the start screen of a fresh main scene.
            const Handlers now = FindHandlers();
            if (now.targets) return true;
        }
        if (frame % 10 == 0) {
            bool pressed = false;
            for (const char* name : buttons)
                if ((pressed = Press(name))) break;
            if (pressed) continue;
            // The lottery wheel takes knives from taps on the play area.
            if (Reachable(scenes::names::PlayArea) && frame - lastTap >= 20) {
                _host.Input().Queue([this] { _host.TapPlayArea(); });
                lastTap = frame;
            }
        }
        Frame();
    }
    return false;
}

}  // namespace app
