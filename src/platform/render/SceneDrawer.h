#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ads/AdOverlay.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace platform {

class Engine;
class InputRouter;
class GameObject;
class Widget;
struct MeshData;

// Turns the engine's loaded scenes into a frame: the camera from the object with a SceneCamera,
// a draw item for every active MeshRenderer, particles for every ParticleBurst, the backdrop
// chosen by the background canvas (negative sort order) and the widgets on top, in the input
// router's drawing order. While a scene load is pending, a loading screen with a progress bar
// covers the scene, unless a LoadingIndicator in it shows the progress (the loading scene's bar);
// canvases from OverlaySortOrder up (the advertisement on show) stay above it. Screen models
// (MeshLayer::Screen) go into the 2D pass right after the widget they sit under.
//
// Meshes are uploaded the first time they are drawn, keyed by the shared MeshData, and released
// once no renderer holds that data any more (or it has gone undrawn for a while), so loading the
// scene again and again does not pile up GPU memory; a mesh the renderer forgot with a lost graphics
// context is uploaded again when next drawn. Use it on the thread of the GL context.
class SceneDrawer {
public:
    explicit SceneDrawer(Renderer& renderer) : _renderer(renderer) {}
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Clears the list and fills it with what the scenes show now. Arranges the layouts first.
    void Fill(Engine& engine, const InputRouter& input, DrawList& list);

    // Meshes this drawer holds on the GPU.
    std::size_t UploadedMeshCount() const { return _meshes.size(); }

    // Frames a mesh may go undrawn before it is released although its data still exists.
    static constexpr std::uint64_t UnusedFramesBeforeRelease = 600;
    // Canvases of this sort order and above are drawn over the loading screen.
    static constexpr int OverlaySortOrder = AdOverlay::SortOrder;

private:
    struct UploadedMesh {
        std::weak_ptr<const MeshData> data;
        MeshHandle handle;
        std::uint64_t lastDrawnFrame = 0;
    };

    MeshHandle MeshFor(const std::shared_ptr<const MeshData>& mesh);
    void ReleaseUnused();
    void AddWorld(Engine& engine, DrawList& list);
    // `loadingProgress`, when given, puts the loading screen under the overlay canvases.
    void AddWidgets(const InputRouter& input, std::optional<float> loadingProgress, DrawList& list);
    static void AddLoadingScreen(float progress, DrawList& list);
    // The screen models that follow this widget in the 2D pass.
    void AddScreenModels(const Widget& anchor, float opacity, DrawList& list);

    Renderer& _renderer;
    std::unordered_map<const MeshData*, UploadedMesh> _meshes;
    std::uint64_t _frame = 0;
    // This frame's screen models by the widget they follow.
    std::unordered_map<const Widget*, std::vector<DrawItem>> _screenItems;
};

}  // namespace platform
