#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "playfield/LevelRecords.h"

// The level catalogue: the three level lists of the scene, published to static storage, and the
// current level of each mode as the save record names it.
class LevelManager : public platform::Cloneable<LevelManager> {
public:
    // Scene-authored lists; the static storage shares them.
    std::shared_ptr<std::vector<MarkLevel>> _markLevels = std::make_shared<std::vector<MarkLevel>>();
    std::shared_ptr<std::vector<CubeLevel>> _cubeLevels = std::make_shared<std::vector<CubeLevel>>();
    std::shared_ptr<std::vector<FlatLevel>> _flatLevels = std::make_shared<std::vector<FlatLevel>>();

    void Awake() override;
    void Start() override;

    static void NextMarkLevel();
    static void NextCubeLevel();
    static void NextFlatLevel();
    static MarkLevel CurrentMarkLevel() { return _currentMarkLevel; }
    static CubeLevel CurrentCubeLevel() { return _currentCubeLevel; }
    static FlatLevel CurrentFlatLevel() { return _currentFlatLevel; }

private:
    static void LoadLevel();
    static void Advance(int& savedIndex, int count);

    static inline int _markLevelCount = 0;
    static inline int _cubeLevelCount = 0;
    static inline int _flatLevelCount = 0;
    static inline std::shared_ptr<std::vector<MarkLevel>> _markLvls;
    static inline std::shared_ptr<std::vector<CubeLevel>> _cubeLvls;
    static inline std::shared_ptr<std::vector<FlatLevel>> _flatLvls;
    static inline MarkLevel _currentMarkLevel;
    static inline CubeLevel _currentCubeLevel;
    static inline FlatLevel _currentFlatLevel;
};
