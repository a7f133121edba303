#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/MeshData.h"
#include "platform/render/ReferenceLayout.h"
#include "platform/render/RgbaImage.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TextCache.h"

namespace platform {

enum class CrossFadeLayer { WholePicture, UnderScreens };

// Draws a DrawList with OpenGL 3.3 core (or GL ES 3.0): background, lit meshes, particles,
// then the 2D pass on the reference canvas, with the list's screen layers drawn inside it. Construct it, use it and
// destroy it on the thread that owns the window's GL context, while that context is current (Window does that).
class Renderer {
public:
    // Throws std::runtime_error when a shader does not compile or link.
    Renderer();
    // With the sprite atlas painted already (PaintSpriteAtlas, on any thread, after the game's pictures are
    // registered), so that its painting can go on while the window opens.
    explicit Renderer(RgbaImage spriteAtlas);
    static RgbaImage PaintSpriteAtlas();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    ShaderDialect Dialect() const { return _dialect; }

    // Uploads a mesh; returns an empty handle when the mesh is malformed (see MeshData::Validate)
    // or has no triangles.
    MeshHandle Upload(const MeshData& mesh);
    // The mesh uploaded under key, building and uploading it on the first call.
    MeshHandle UploadCached(const std::string& key, const std::function<MeshData()>& build);
    // Frees the mesh; the handle and its copies read as not valid from then on.
    void Release(MeshHandle handle);
    bool IsValid(MeshHandle handle) const;
    std::size_t MeshCount() const;

    // Draws the whole frame into the back buffer; items with invalid handles are skipped.
    // The window's SwapBuffers shows it.
    void Render(const DrawList& list, const ReferenceLayout& layout);

    // The drawable as last rendered, top row first, opaque. Call after Render and before the
    // buffers are swapped.
    RgbaImage ReadPixels(const ReferenceLayout& layout) const;

    // Cross-fades (CrossFade has the timing): draws `old`, the last frame of the old picture, and
    // keeps it, whole or only its world (backdrop, meshes, particles) for a change that leaves
    // the screens as they are. Costs one frame's drawing and a copy.
    void CaptureCrossFade(const DrawList& old, const ReferenceLayout& layout, CrossFadeLayer layer);
    // The kept picture's opacity in the frames drawn from now on (0: none). Render lays a kept
    // world under the screens; DrawCrossFade, after Render, lays a whole picture over everything.
    void SetCrossFade(float opacity) { _fadeOpacity = opacity; }
    void DrawCrossFade(const ReferenceLayout& layout);
    // Samples per pixel the world (backdrop, meshes, particles) and the screens' models are drawn with, in a
    // multisampled framebuffer of the renderer's own that is resolved into the window once a frame; the 2D pass
    // after the last screen model is drawn at one sample over it. 0: none; more than the driver offers: none.
    // A window that is multisampled itself (a display that gave one) is drawn into directly.
    void SetSamples(int samples);
    // Samples per pixel the picture's edges get; 0 without multisampling.
    int Samples() const;

    // The graphics context was lost (a browser drops a background tab's graphics memory; a driver resets): every
    // GL object is gone. Forgets them all: meshes uploaded so far read as not valid from now on and must be
    // uploaded again, and until OnContextRestored, Render and Upload do nothing.
    void OnContextLost();
    // The context is back, empty: makes the shaders, buffers and textures anew (text lines are drawn again as
    // they are asked for). Throws std::runtime_error when a shader does not compile or link.
    void OnContextRestored();
    // False between OnContextLost and OnContextRestored.
    bool HasGpuResources() const { return _gpuReady; }
    // How often the GL side has been made anew after a lost context.
    int Restorations() const { return _restorations; }

    // Quads the last Render drew in its 2D pass (rectangles, sprites, text lines).
    std::size_t Quads2D() const { return _quads2D; }
    // How often the backdrop's pattern has been drawn. It is drawn at half the content rectangle's size into a
    // texture that is laid over the whole of it, and drawn again only when it changes.
    int BackdropDraws() const { return _backdropDraws; }

    // Makes one of the things the first frame with meshes and particles needs and the first frames need not (the
    // mesh and particle programs, and the driver's code for drawing with them); false once nothing is left. For
    // the frames of a loading wait, one call a frame, so that the first frame of play does not wait for them.
    // Render makes whatever is still missing itself.
    bool PrepareAhead();

    // Size of a text in reference units, as Render lays it out at that layout's scale.
    glm::vec2 MeasureText(const std::string& text, float size, FontWeight weight, const ReferenceLayout& layout);
    const TextCache& Text() const { return *_text; }

private:
    // Everything the renderer holds in GL but the meshes, which are uploaded one by one.
    void CreateGpuResources();
    // Deletes every GL object the renderer and its text cache hold, meshes included; harmless on a lost context,
    // where GL calls do nothing.
    void ReleaseGpuResources();

    struct MeshSlot {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        // The mesh's bounds, for the part of the screen it may cover.
        glm::vec3 low{0.0f}, high{0.0f};
    };
    // Device pixels, GL's rows from the bottom, `to` excluded.
    struct PixelBox {
        glm::ivec2 from{0}, to{0};
        bool Empty() const { return to.x <= from.x || to.y <= from.y; }
    };

    void DrawBackground(const Background& background, const ReferenceLayout& layout);
    // Whether the backdrop texture holds `background` at `size` already.
    bool BackdropHolds(const Background& background, glm::ivec2 size) const;
    // False when GL cannot draw into a texture of that size (the backdrop is then drawn in place).
    bool MakeBackdropTarget(glm::ivec2 size);
    void DrawBackdropPattern(const Background& background);
    // The mesh program of a material (0 to MaterialCount - 1).
    ShaderProgram& MeshProgram(int material);
    void EnsureParticleProgram();
    // Draws with the mesh programs (opaque and blended) and the particle program made since the last warm-up
    // over one pixel of the drawable, which the backdrop covers afterwards, so the driver makes their code now.
    void WarmUp(const ReferenceLayout& layout);
    void DrawMeshes(const DrawList& list, const glm::mat4& viewProjection);
    void DrawParticles(const DrawList& list, const glm::mat4& viewProjection);
    void Draw2D(const DrawList& list, const ReferenceLayout& layout);
    // The GL state of the 2D pass, set again after a screen layer.
    void Begin2D(const ReferenceLayout& layout);
    void Set2DUniforms(glm::vec2 referenceSize, float pixel);
    void DrawScreenLayer(const DrawList& list, const ScreenLayer& layer, const ReferenceLayout& layout);
    // Copies the window's `box` into _layerTexture, at the same place; false when GL refused.
    bool CopyUnderLayer(const ReferenceLayout& layout, const PixelBox& box);
    // True when the world and the screens' models are drawn multisampled in the renderer's own framebuffer.
    bool UsesWorldTarget() const;
    // The parts of the content rectangle the items (and particles) may cover, from their meshes' bounds, grown by
    // two pixels, as boxes that do not overlap; none when nothing is drawn, the whole rectangle when something
    // reaches behind the eye.
    std::vector<PixelBox> CoveredBoxes(const std::vector<DrawItem>& items, const std::vector<ParticleQuad>* particles,
                                       const Camera& view, const glm::mat4& viewProjection,
                                       const ReferenceLayout& layout) const;
    // The backdrop's texture (or its pattern, drawn in place) over the content rectangle.
    void LayBackdrop(const Background& background);
    // Draws the quads gathered since the last flush, in order, from one upload.
    void Flush2D();
    // Which program draws a piece of the 2D pass: the rounded edge, a flat colour (opaque: without blending), an
    // image.
    enum class Quad2D : std::uint8_t { Rounded, Flat, Opaque, Image };
    // `texture` 0 is a rounded rectangle (radius, softness); any other an image of that texture.
    void AddQuad2D(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec2& halfSize, float radius,
                   float softness, const glm::vec4& premultipliedColour, GLuint texture);
    // A piece of a quad centred on `centre` (so that the edge shader's distances are the whole quad's).
    void AddPiece2D(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec2& centre,
                    const glm::vec2& halfSize, float radius, float softness, const glm::vec4& premultipliedColour,
                    Quad2D kind, GLuint texture);
    // A rounded rectangle: its inside flat, only the ring round it with the edge shader. `pixel`: a device pixel
    // in reference units.
    void AddRect2D(const RectCommand& rect, float pixel);
    // The part of an opaque rectangle that AddRect2D draws flat, as two bars (a plus); empty bars otherwise.
    struct Inside {
        glm::vec2 wideFrom{0}, wideTo{0}, tallFrom{0}, tallTo{0};
    };
    static Inside OpaqueInside(const RectCommand& rect, float pixel);
    // Calls `add` with the parts of the rectangle from..to that no opaque inside of a later command hides
    // (_hiders from `hider` up to _hidersAfter); `cuts` counts how often it has been cut already.
    void AddVisibleParts(glm::vec2 from, glm::vec2 to, std::size_t hider, int cuts,
                         const std::function<void(glm::vec2, glm::vec2)>& add) const;
    void AddText(const TextCommand& command, const ReferenceLayout& layout);
    // Binds the multisampled world framebuffer for this frame, (re)made at the drawable's size; false when the
    // window is drawn into directly (no samples asked for, the window multisampled itself, GL refused the target).
    bool BeginWorldTarget(const ReferenceLayout& layout);
    // Resolves `box` of the world framebuffer into the window and draws on in the window from then on.
    void ResolveWorldTarget(const ReferenceLayout& layout, const PixelBox& box);
    void ReleaseWorldTarget();
    // Copies the drawable, resolved if multisampled, into a framebuffer of the same size; false
    // when GL refused (a format the picture cannot be copied into).
    bool CopyDrawable(GLuint framebuffer, glm::ivec2 size) const;
    void DrawFadeQuad(const ReferenceLayout& layout);
    // In Render, between the world and the screens.
    void DrawCrossFadeUnderScreens(const ReferenceLayout& layout);

    ShaderDialect _dialect = ShaderDialect::DesktopCore330;
    std::array<std::unique_ptr<ShaderProgram>, MaterialCount> _meshPrograms;
    std::unique_ptr<ShaderProgram> _backgroundProgram;
    std::unique_ptr<ShaderProgram> _particleProgram;
    std::unique_ptr<ShaderProgram> _rectProgram;
    std::unique_ptr<ShaderProgram> _imageProgram;
    std::unique_ptr<ShaderProgram> _flatProgram;
    std::unique_ptr<ShaderProgram> _backdropCopyProgram;
    std::unique_ptr<TextCache> _text;
    std::optional<RgbaImage> _paintedAtlas;

    SlotMap<MeshSlot, MeshHandle> _meshes;
    std::unordered_map<std::string, MeshHandle> _cachedMeshes;

    GLuint _emptyVertexArray = 0;
    GLuint _particleVertexArray = 0;
    GLuint _particleBuffer = 0;
    GLuint _overlayVertexArray = 0;
    GLuint _overlayBuffer = 0;
    GLuint _spriteAtlas = 0;
    std::vector<float> _overlayVertices;
    // Batches of quads of one kind and texture, in drawing order; at the flush, from a vertex of _overlayVertices and a
    // count.
    struct Piece2D {
        glm::vec2 low{0}, high{0};
    };
    struct Batch2D {
        std::size_t first = 0;
        std::size_t count = 0;
        Quad2D kind = Quad2D::Rounded;
        GLuint texture = 0;
        // Its vertices until the flush, and the bounds of its pieces.
        std::vector<float> vertices;
        std::vector<Piece2D> pieces;
    };
    std::vector<Batch2D> _batches2D;
    // Opaque insides of this frame's rectangles, the last command's first; the first _hidersAfter of them belong
    // to the commands after the one being added.
    struct Hider {
        glm::vec2 from{0}, to{0};
    };
    std::vector<Hider> _hiders;
    std::size_t _hidersAfter = 0;
    std::size_t _quads2D = 0;

    GLuint _backdropTexture = 0;
    GLuint _backdropFramebuffer = 0;
    glm::ivec2 _backdropSize{0};
    std::optional<Background> _backdropHeld;
    bool _backdropTargetFailed = false;
    int _backdropDraws = 0;
    // Programs the driver has made code for (drawn with in WarmUp or in a frame).
    std::array<bool, MaterialCount> _meshWarm{};
    bool _particleWarm = false;
    // Set for the next Render by PrepareAhead, once it has made a program.
    bool _warmUpDue = false;

    // Samples of the window's own framebuffer (0 for a plain one) and those asked for the world framebuffer.
    int _windowSamples = 0;
    int _worldSamples = 0;
    GLuint _worldFramebuffer = 0;
    GLuint _worldColour = 0;
    GLuint _worldDepth = 0;
    glm::ivec2 _worldSize{0};
    bool _worldTargetFailed = false;
    // True while this frame draws into the world framebuffer (until it is resolved).
    bool _inWorldTarget = false;
    // The window's picture under a screen's model, laid into the multisampled framebuffer before the model.
    GLuint _layerTexture = 0;
    glm::ivec2 _layerSize{0};
    bool _layerCopyFailed = false;
    GLuint _fadeTexture = 0;
    GLuint _fadeFramebuffer = 0;
    glm::ivec2 _fadeSize{0};
    GLenum _fadeFormat = 0;
    bool _fadeKept = false;
    mutable GLenum _resolveFormat = GL_RGBA8;
    float _fadeOpacity = 0;
    CrossFadeLayer _fadeLayer = CrossFadeLayer::WholePicture;
    bool _capturingWorld = false;
    bool _gpuReady = true;
    int _restorations = 0;
};

}  // namespace platform
