#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "playfield/LevelRecords.h"

// The level catalogue: the three level lists of the scene, published to the running game's state, and
// the current level of each mode as the save record names it.
class LevelManager : public platform::Cloneable<LevelManager> {
public:
    // Scene-authored lists; the game's state shares them.
    std::shared_ptr<std::vector<MarkLevel>> _markLevels = std::make_shared<std::vector<MarkLevel>>();
    std::shared_ptr<std::vector<CubeLevel>> _cubeLevels = std::make_shared<std::vector<CubeLevel>>();
    std::shared_ptr<std::vector<FlatLevel>> _flatLevels = std::make_shared<std::vector<FlatLevel>>();

    void Awake() override;
    void Start() override;

    static void NextMarkLevel();
    static void NextCubeLevel();
    static void NextFlatLevel();
    static MarkLevel CurrentMarkLevel() { return Own().currentMarkLevel; }
    static CubeLevel CurrentCubeLevel() { return Own().currentCubeLevel; }
    static FlatLevel CurrentFlatLevel() { return Own().currentFlatLevel; }

private:
    static void LoadLevel();
    static void Advance(int& savedIndex, int count);

    struct State {
        int markLevelCount = 0;
        int cubeLevelCount = 0;
        int flatLevelCount = 0;
        std::shared_ptr<std::vector<MarkLevel>> markLvls;
        std::shared_ptr<std::vector<CubeLevel>> cubeLvls;
        std::shared_ptr<std::vector<FlatLevel>> flatLvls;
        MarkLevel currentMarkLevel;
        CubeLevel currentCubeLevel;
        FlatLevel currentFlatLevel;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
