#include "content/TemplateBuilder.h"

#include <gtest/gtest.h>

#include "content/ContentLoader.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "playfield/Knife.h"
#include "playfield/TargetBase.h"
#include "playfield/TargetConfig.h"

namespace {

using platform::MeshRenderer;

const ContentData& Shipped() {
    static const ContentData content = LoadContent(KNIFE_SOURCE_CONTENT_DIR).Content;
    return content;
}

// The meshes of a template and its descendants, in hierarchy order.
std::vector<const platform::MeshData*> Meshes(platform::GameObject& root) {
    std::vector<const platform::MeshData*> meshes;
    root.ForEachInHierarchy([&](platform::GameObject& object) {
        if (const auto* renderer = object.GetComponent<MeshRenderer>()) meshes.push_back(renderer->mesh.get());
    });
    return meshes;
}

// The main scene is built anew at every load: its templates' meshes are built the first time only, and shared with
// every later build, while knives or bodies of another look keep meshes of their own.
TEST(TemplateBuilderTest, ASecondBuildSharesTheFirstBuildsMeshesAndLooksApartStayApart) {
    const ContentData& content = Shipped();
    ASSERT_GE(content.Knives.size(), 2u);
    platform::Engine engine;
    std::vector<PlayfieldTemplates> builds;
    for (int i = 0; i < 2; ++i) {
        platform::GameObject& holder = engine.CreateObject("Templates" + std::to_string(i));
        holder.SetActive(false);
        builds.push_back(BuildPlayfieldTemplates(content, engine.ActiveScene(), holder));
    }
    for (std::size_t k = 0; k < content.Knives.size(); ++k) {
        const auto first = Meshes(builds[0].knives[k].Get()->Owner());
        ASSERT_EQ(first.size(), 2u) << "knife " << k << ": the metal and the grip";
        EXPECT_EQ(first, Meshes(builds[1].knives[k].Get()->Owner())) << "knife " << k;
        EXPECT_EQ(first, Meshes(*builds[1].knifePreviews[k].Get())) << "preview " << k;
    }
    EXPECT_NE(Meshes(builds[0].knives[0].Get()->Owner()), Meshes(builds[0].knives[1].Get()->Owner()));

    TargetBase* firstBody = builds[0].markLevels->at(0).Marks->at(0)->Base().Get();
    TargetBase* secondBody = builds[1].markLevels->at(0).Marks->at(0)->Base().Get();
    ASSERT_NE(firstBody, nullptr);
    ASSERT_NE(firstBody, secondBody) << "each build has objects of its own";
    const auto bodyMeshes = Meshes(firstBody->Owner());
    EXPECT_FALSE(bodyMeshes.empty());
    EXPECT_EQ(bodyMeshes, Meshes(secondBody->Owner()));
    // The boss body of the level (its last target) has a colour of its own.
    TargetBase* boss = builds[0].markLevels->at(0).Marks->back()->Base().Get();
    if (boss != firstBody) {
        EXPECT_NE(Meshes(boss->Owner()), bodyMeshes);
    }
}

}  // namespace
