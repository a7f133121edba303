#include "content/TemplateBuilder.h"

#include <gtest/gtest.h>

#include "content/BuiltOnce.h"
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

// Headless, nothing draws: a knife's meshes wait until something reads them, and are then the very meshes a
// window's build made at load, for the knife and its preview alike.
TEST(TemplateBuilderTest, AHeadlessBuildMakesAKnifesMeshesOnlyWhenAskedAndTheyAreTheWindowsOnes) {
    const ContentData& content = Shipped();
    platform::Engine engine;
    const auto build = [&](built_once::MeshBuilding building, const char* name) {
        built_once::SetMeshBuilding(building);
        platform::GameObject& holder = engine.CreateObject(name);
        holder.SetActive(false);
        return BuildPlayfieldTemplates(content, engine.ActiveScene(), holder);
    };
    const PlayfieldTemplates headless = build(built_once::MeshBuilding::OnFirstUse, "Headless");
    const PlayfieldTemplates window = build(built_once::MeshBuilding::AtLoad, "Window");
    built_once::SetMeshBuilding(built_once::MeshBuilding::AtLoad);
    const auto renderers = [](platform::GameObject& root) {
        std::vector<const MeshRenderer*> found;
        root.ForEachInHierarchy([&](platform::GameObject& object) {
            if (const auto* renderer = object.GetComponent<MeshRenderer>()) found.push_back(renderer);
        });
        return found;
    };
    for (std::size_t k = 0; k < content.Knives.size(); ++k) {
        const auto lazy = renderers(headless.knives[k].Get()->Owner());
        const auto eager = renderers(window.knives[k].Get()->Owner());
        ASSERT_EQ(lazy.size(), 2u) << "knife " << k;
        ASSERT_EQ(eager.size(), 2u) << "knife " << k;
        for (std::size_t r = 0; r < 2; ++r) {
            EXPECT_TRUE(eager[r]->mesh.IsBuilt()) << "knife " << k;
            EXPECT_FALSE(lazy[r]->mesh.IsBuilt()) << "knife " << k << ": built before anything asked";
            EXPECT_EQ(lazy[r]->material, eager[r]->material) << "knife " << k;
        }
        // The preview shares the knife's recipe: asking either builds both once.
        const auto preview = renderers(*headless.knifePreviews[k].Get());
        ASSERT_EQ(preview.size(), 2u);
        for (std::size_t r = 0; r < 2; ++r) {
            ASSERT_NE(preview[r]->mesh.get(), nullptr);
            EXPECT_FALSE(preview[r]->mesh->positions.empty()) << "knife " << k;
            EXPECT_TRUE(lazy[r]->mesh.IsBuilt()) << "knife " << k;
            EXPECT_EQ(lazy[r]->mesh.get(), eager[r]->mesh.get()) << "knife " << k;
            EXPECT_EQ(preview[r]->mesh.get(), eager[r]->mesh.get()) << "knife " << k;
        }
    }
}

}  // namespace
