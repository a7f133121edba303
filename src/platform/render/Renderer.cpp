/*
 * Turns a draw list into one OpenGL or OpenGL ES frame: a backdrop, then lit meshes and particles,
 * then batched 2D rectangles, sprites and text, with 3D screen layers slotted between the 2D
 * commands. When a multisampled offscreen target is in use, only the pixel boxes that meshes and
 * particles may cover are drawn there and resolved back into the window. The passes share GL state
 * and hand it on, so each sets what it relies on and puts back the framebuffer, viewport, scissor
 * or depth mask the next one expects. Mesh programs and offscreen targets are made on first need,
 * and a failed target is remembered so that drawing falls back to a simpler path. Losing the
 * context drops all GPU objects and their flags; restoring it builds the base set again, while
 * meshes have to be uploaded anew.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/SpriteRasterizer.h"

namespace platform {

namespace {

// Material responses: diffuse wrap, specular strength, shininess; indexed by Material.
constexpr float MaterialTable[MaterialCount][3] = {
    {0.25f, 0.06f, 8.0f},   // wood
    {0.05f, 0.95f, 64.0f},  // metal
    {0.10f, 0.55f, 40.0f},  // fruit
    {0.45f, 0.02f, 4.0f},   // paper
    {0.20f, 0.05f, 6.0f},   // stone
    {0.15f, 0.80f, 90.0f},  // ice
};

// The attribute locations match the ten-float vertex that Upload and WarmUp lay out: position at
// 0, normal at 1, colour at 2. The untransformed position is passed on as well, so that grain and
// speckle stick to the mesh when it moves or turns.
constexpr const char* MeshVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vLocalPosition;
out vec3 vNormal;
out vec4 vColour;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vLocalPosition = aPosition;
    vNormal = uNormalMatrix * aNormal;
    vColour = aColour;
    gl_Position = uViewProjection * world;
}
)";

// One program a material (MATERIAL is defined in front of the source): a software rasteriser runs every branch
// of a shader for every fragment, so one program for all paid for the wood's grain, the stone's speckle, the
// metal's reflection and the ice's rim on every fragment of every mesh.
constexpr const char* MeshFragmentSource = R"(
in vec3 vWorldPosition;
in vec3 vLocalPosition;
in vec3 vNormal;
in vec4 vColour;
uniform vec4 uColour;
uniform vec3 uMaterialResponse;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
layout(location = 0) out vec4 outColour;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.11, 0.17, 0.13));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float Noise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 base = uColour.rgb * vColour.rgb;
    vec3 toLight = normalize(-uLightDirection);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    vec3 halfway = normalize(toLight + toEye);
    float wrap = uMaterialResponse.x;
    float specularStrength = uMaterialResponse.y;
    float shininess = uMaterialResponse.z;
    vec3 extra = vec3(0.0);
#if MATERIAL == 0
    float grain = Noise(vLocalPosition * vec3(2.0, 24.0, 2.0) + Noise(vLocalPosition * 3.0) * 3.0);
    base *= 0.9 + 0.16 * grain;
#elif MATERIAL == 1
    vec3 reflected = reflect(-toEye, n);
    base *= 0.55 + 0.55 * clamp(reflected.y * 0.5 + 0.5, 0.0, 1.0);
#elif MATERIAL == 4
    base *= 0.82 + 0.3 * Noise(vLocalPosition * 22.0);
#elif MATERIAL == 5
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    extra = vec3(0.55, 0.7, 0.85) * rim * 0.6;
#endif
    float diffuse = max((dot(n, toLight) + wrap) / (1.0 + wrap), 0.0);
    float specular = dot(n, toLight) > 0.0 ? pow(max(dot(n, halfway), 0.0), shininess) * specularStrength : 0.0;
    vec3 ambient = mix(uAmbient * 0.75, uAmbient * 1.15, n.y * 0.5 + 0.5);
    vec3 colour = base * (ambient + uLightColour * diffuse) + uLightColour * specular + extra;
    outColour = vec4(colour, uColour.a * vColour.a);
}
)";

// One triangle that covers the viewport without a vertex buffer. Vertex ids 0, 1 and 2 give
// corners (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3) in clip space. On the
// visible part vUv therefore runs from 0 to 1, with y upwards.
constexpr const char* BackgroundVertexSource = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Styles 1 to 3 add turning rays, a drifting checker or a floor grid below a horizon; with other
// values the plain gradient stays, and that one does not read uTime. The last step darkens towards
// the corners: there the dot product is 0.5, so the colour is scaled by 1 - 0.22 * 0.5 * 2 = 0.78.
constexpr const char* BackgroundFragmentSource = R"(
in vec2 vUv;
uniform int uStyle;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uAccent;
uniform float uTime;
uniform float uAspect;
layout(location = 0) out vec4 outColour;
void main() {
    vec3 colour = mix(uBottom, uTop, vUv.y);
    if (uStyle == 1) {
        vec2 d = vec2((vUv.x - 0.5) * uAspect, vUv.y - 0.68);
        float angle = atan(d.y, d.x) + uTime * 0.08;
        float ray = smoothstep(0.3, 0.7, 0.5 + 0.5 * sin(angle * 10.0));
        float glow = exp(-length(d) * 2.2);
        colour = mix(colour, uAccent, clamp(ray * 0.28 * (0.4 + glow) + glow * 0.35, 0.0, 1.0));
    } else if (uStyle == 2) {
        vec2 grid = vec2(vUv.x * uAspect, vUv.y) * 7.0;
        vec2 turned = vec2(grid.x + grid.y, grid.x - grid.y) + vec2(0.0, uTime * 0.05);
        float checker = mod(floor(turned.x) + floor(turned.y), 2.0);
        colour = mix(colour, uAccent, checker * 0.14);
    } else if (uStyle == 3) {
        float horizon = 0.4;
        if (vUv.y < horizon) {
            float depth = (horizon - vUv.y) / horizon;
            float distance = 1.0 / max(depth, 0.02);
            float across = (vUv.x - 0.5) * uAspect * distance;
            float lineX = abs(fract(across * 1.5) - 0.5);
            float lineZ = abs(fract(distance * 0.8 - uTime * 0.15) - 0.5);
            float line = 1.0 - smoothstep(0.0, 0.04 * distance, min(lineX, lineZ) * distance * 0.25 + 0.01);
            colour = mix(uBottom, uAccent, line * 0.45 * depth);
        } else {
            colour = mix(mix(uAccent, uTop, 0.6), uTop, (vUv.y - horizon) / (1.0 - horizon));
        }
    }
    colour *= 1.0 - 0.22 * dot(vUv - 0.5, vUv - 0.5) * 2.0;
    outColour = vec4(colour, 1.0);
}
)";

// The positions arrive in world space, already spread into camera-facing quads by DrawParticles,
// so only the projection is left. aCorner runs from -1 to 1 across the quad and gives the fragment
// shader its distance from the middle.
constexpr const char* ParticleVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProjection;
out vec4 vColour;
out vec2 vCorner;
void main() {
    vColour = aColour;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Makes a soft round dot from a square quad: full up to 0.55 of the half width, gone at 1.0, so
// the quad's corners (distance about 1.41) are fully transparent. The colour is not premultiplied,
// which is why particles blend with GL_SRC_ALPHA and not with the 2D pass's GL_ONE.
constexpr const char* ParticleFragmentSource = R"(
in vec4 vColour;
in vec2 vCorner;
layout(location = 0) out vec4 outColour;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    outColour = vec4(vColour.rgb, vColour.a * edge);
}
)";

// The 2D pass has two programs, so that a software rasteriser (which runs every branch of a
// shader for every pixel) pays for the rounded-rectangle distance only on rectangles and for a
// texture fetch only on images. Both read the same vertices; what is the same over a quad is flat.
constexpr const char* RectVertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalfSize;
layout(location = 3) in vec2 aShape;
layout(location = 5) in vec4 aColour;
uniform vec2 uReferenceSize;
uniform float uPixel;
out vec2 vLocal;
flat out vec3 vBox;
flat out float vInverseWidth;
flat out vec4 vColour;
void main() {
    float radius = min(aShape.x, min(aHalfSize.x, aHalfSize.y));
    vLocal = aLocal;
    vBox = vec3(aHalfSize - radius, radius);
    vInverseWidth = 1.0 / max(aShape.y, uPixel);
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uReferenceSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uReferenceSize.y * 2.0, 0.0, 1.0);
}
)";

// Colours are premultiplied by alpha, so rectangles, sprites and text blend alike.
constexpr const char* RectFragmentSource = R"(
in vec2 vLocal;
flat in vec3 vBox;
flat in float vInverseWidth;
flat in vec4 vColour;
layout(location = 0) out vec4 outColour;
void main() {
    vec2 q = abs(vLocal) - vBox.xy;
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vBox.z;
    outColour = vColour * clamp(0.5 - distance * vInverseWidth, 0.0, 1.0);
}
)";

// Reads the same overlay vertex as the rectangle shader but only position, uv and colour, so the
// locations skip 1 to 3. The canvas has y down and clip space has y up, hence the flip: y = 240 on
// a 960 high canvas becomes 1 - 0.25 * 2 = 0.5.
constexpr const char* ImageVertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec4 aColour;
uniform vec2 uReferenceSize;
out vec2 vUv;
flat out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uReferenceSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uReferenceSize.y * 2.0, 0.0, 1.0);
}
)";

// Texture and tint are both taken as premultiplied, so their plain product is premultiplied too
// and fits the blend function set by Begin2D.
constexpr const char* ImageFragmentSource = R"(
in vec2 vUv;
flat in vec4 vColour;
uniform sampler2D uTexture;
layout(location = 0) out vec4 outColour;
void main() {
    outColour = texture(uTexture, vUv) * vColour;
}
)";

// A rectangle's inside, where the rounded edge's coverage is whole: the colour alone. Under a software rasteriser
// this is most of a panel's or a veil's fragments. It shares the rectangle's vertex shader, so that the pieces of a
// rectangle meet on exactly the same lines.
constexpr const char* FlatFragmentSource = R"(
in vec2 vLocal;
flat in vec3 vBox;
flat in float vInverseWidth;
flat in vec4 vColour;
layout(location = 0) out vec4 outColour;
void main() {
    outColour = vColour;
}
)";

// The backdrop, drawn at half size into a texture, laid over the content rectangle.
constexpr const char* BackdropCopyFragmentSource = R"(
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 outColour;
void main() {
    outColour = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

// The cell's edge in pixels. Together with the column count it fixes the atlas width at 128 * 8 =
// 1024, the figure CreateGpuResources checks a ready-made atlas against.
constexpr int AtlasCell = 128;
// Draw2D derives a sprite's row and column from this number, so the painter and the uv arithmetic
// have to use the same one.
constexpr int AtlasColumns = 8;
// Position 2, offset from the centre 2, half size 2, radius and softness 2, uv 2, colour 4: 14 in
// all. The attribute offsets in CreateGpuResources and the array filled in AddPiece2D must change
// along with it, as Flush2D divides by it to count vertices.
constexpr int OverlayFloatsPerVertex = 14;

// Size, stride and offset are counted in floats and turned into bytes here: a stride of 9 and an
// offset of 3 become 36 and 12 bytes. The call records into the vertex array bound at the moment
// and takes its data from the buffer bound to GL_ARRAY_BUFFER, so both have to be bound first.
void SetAttribute(GLuint index, int size, int stride, int offset) {
    gl::EnableVertexAttribArray(index);
    gl::VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride * GLsizei(sizeof(float)),
                            reinterpret_cast<const void*>(std::uintptr_t(offset) * sizeof(float)));
}

// The program must be in use already, because glUniform calls write to the current program and not
// to the one whose location was looked up. glm stores matrices by column as GL expects, so no
// transpose is asked for.
void SetMatrix(const ShaderProgram& program, const char* name, const glm::mat4& matrix) {
    gl::UniformMatrix4fv(program.Uniform(name), 1, GL_FALSE, glm::value_ptr(matrix));
}

// As with SetMatrix, the program has to be the current one.
void SetVector(const ShaderProgram& program, const char* name, const glm::vec3& value) {
    gl::Uniform3f(program.Uniform(name), value.x, value.y, value.z);
}

// The next smaller level of a mipmap chain: each pixel the mean of two by two (premultiplied, so colours and
// coverage average alike); an odd last row or column is counted twice.
RgbaImage HalfSize(const RgbaImage& image) {
    // A side never falls below 1, so a long thin image keeps shrinking along its other side: 8 x 1
    // gives 4 x 1, then 2 x 1, then 1 x 1.
    RgbaImage half(std::max(image.width / 2, 1), std::max(image.height / 2, 1));
    for (int y = 0; y < half.height; ++y) {
        // The clamp matters once a side has shrunk to one pixel: with a height of 1, y0 and y1 are
        // both row 0 and that row simply counts twice.
        const int y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
        for (int x = 0; x < half.width; ++x) {
            const int x0 = std::min(2 * x, image.width - 1), x1 = std::min(2 * x + 1, image.width - 1);
            // The sum is taken in 32-bit components, since four bytes can reach 1020 and would
            // overflow a byte.
            const glm::uvec4 sum = glm::uvec4(image.At(x0, y0)) + glm::uvec4(image.At(x1, y0)) +
                                   glm::uvec4(image.At(x0, y1)) + glm::uvec4(image.At(x1, y1));
            // Adding 2 before the division rounds to the nearest value instead of down: a sum of
            // 10 gives 12 / 4 = 3, a sum of 9 gives 11 / 4 = 2.
            half.Set(x, y, glm::u8vec4((sum + 2u) / 4u));
        }
    }
    return half;
}

// The bound texture's filters, its edges clamped: every texture here is drawn whole or in parts, never tiled.
void SampleClamped(GLint minify, GLint magnify) {
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Returns a new texture that the caller owns and must delete; it is left bound on the active
// texture unit.
GLuint MakeTexture(const RgbaImage& image, bool mipmaps) {
    GLuint texture = 0;
    gl::GenTextures(1, &texture);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.pixels.data());
    // The levels are made here rather than by glGenerateMipmap: a software driver would first have to make the
    // code for that, which costs the first frame more than the averaging does.
    if (mipmaps) {
        RgbaImage level = image;
        // The chain has to run down to 1 x 1, or the texture is incomplete for the mipmap filter
        // chosen below. An image of 1024 x 256 gets levels 1 to 10, the last three being 4 x 1, 2
        // x 1 and 1 x 1.
        for (GLint index = 1; level.width > 1 || level.height > 1; ++index) {
            level = HalfSize(level);
            gl::TexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           level.pixels.data());
        }
    }
    // A mipmap filter is set only when the smaller levels exist; without them, a texture with such
    // a filter would not sample properly.
    SampleClamped(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR);
    return texture;
}

// Formats to resolve or copy the window's picture into, the one that worked last first: a
// multisampled picture copies only into its own format on GL ES, and that may lack alpha.
std::array<GLenum, 2> ResolveFormats(GLenum last) {
    // With no format known yet (any value other than GL_RGB8) RGBA8 comes first. Callers store the
    // format that worked in _resolveFormat, so later attempts usually succeed at the first try.
    return last == GL_RGB8 ? std::array<GLenum, 2>{GL_RGB8, GL_RGBA8} : std::array<GLenum, 2>{GL_RGBA8, GL_RGB8};
}

// Alpha is clamped to 0..1 before it scales the colour; the colour itself is not clamped. White at
// half opacity becomes (0.5, 0.5, 0.5, 0.5).
glm::vec4 Premultiplied(const glm::vec4& colour) {
    const float alpha = std::clamp(colour.w, 0.0f, 1.0f);
    return glm::vec4(glm::vec3(colour) * alpha, alpha);
}

}  // namespace

// Uses the same cell size and column count as CreateGpuResources and Draw2D, so an atlas painted
// here in advance can be passed to the constructor and is accepted as it is.
RgbaImage Renderer::PaintSpriteAtlas() { return SpriteRasterizer::Atlas(AtlasCell, AtlasColumns); }

// Needs a current GL context, as it queries the version and creates objects at once. The given
// atlas is kept only until CreateGpuResources has uploaded it.
Renderer::Renderer(RgbaImage spriteAtlas) : _paintedAtlas(std::move(spriteAtlas)) {
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    // An ES context names itself in its version string. The dialect has to be settled before
    // CreateGpuResources, because the programs are compiled for it; if no string comes back, the
    // default dialect stays.
    if (version != nullptr && std::strstr(version, "OpenGL ES") != nullptr) {
        _dialect = ShaderDialect::Es300;
    }
    _text = std::make_unique<TextCache>();
    CreateGpuResources();
}

// The same start without an atlas painted ahead: _paintedAtlas stays empty, so CreateGpuResources
// paints one itself.
Renderer::Renderer() {
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    if (version != nullptr && std::strstr(version, "OpenGL ES") != nullptr) {
        _dialect = ShaderDialect::Es300;
    }
    _text = std::make_unique<TextCache>();
    CreateGpuResources();
}

// Also fine after a lost context: OnContextLost has already set the object ids to zero, and GL's
// delete calls ignore zero.
Renderer::~Renderer() { ReleaseGpuResources(); }

// Run by the constructors and again by OnContextRestored. It expects the ids, sizes and failure
// flags as ReleaseGpuResources leaves them; otherwise old objects would be overwritten without
// being deleted.
void Renderer::CreateGpuResources() {
    // Only what the first frames (a loading screen) draw with; the mesh and particle programs come with
    // PrepareAhead or their first use.
    _backgroundProgram =
        std::make_unique<ShaderProgram>(_dialect, "background", BackgroundVertexSource, BackgroundFragmentSource);
    _backdropCopyProgram =
        std::make_unique<ShaderProgram>(_dialect, "backdrop", BackgroundVertexSource, BackdropCopyFragmentSource);
    _rectProgram = std::make_unique<ShaderProgram>(_dialect, "rectangle", RectVertexSource, RectFragmentSource);
    _imageProgram = std::make_unique<ShaderProgram>(_dialect, "image", ImageVertexSource, ImageFragmentSource);
    _flatProgram = std::make_unique<ShaderProgram>(_dialect, "flat", RectVertexSource, FlatFragmentSource);
    // Warmth belongs to the compiled programs of one context, so a new context starts cold.
    _meshWarm.fill(false);
    _particleWarm = _warmUpDue = false;

    // Has no attributes. The full-screen triangle makes its corners from the vertex id, yet a core
    // profile still requires some vertex array to be bound for a draw.
    gl::GenVertexArrays(1, &_emptyVertexArray);

    // The layout is recorded once here; DrawParticles later only replaces the buffer's contents.
    // Nine floats a vertex: position 3, colour 4, corner 2, hence the offsets 0, 3 and 7.
    gl::GenVertexArrays(1, &_particleVertexArray);
    gl::GenBuffers(1, &_particleBuffer);
    gl::BindVertexArray(_particleVertexArray);
    gl::BindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    SetAttribute(0, 3, 9, 0);
    SetAttribute(1, 4, 9, 3);
    SetAttribute(2, 2, 9, 7);

    // One layout for the rectangle, flat and image programs, each reading the attributes it needs.
    // That lets Flush2D put all batches into one buffer and switch programs without switching
    // vertex arrays.
    gl::GenVertexArrays(1, &_overlayVertexArray);
    gl::GenBuffers(1, &_overlayBuffer);
    gl::BindVertexArray(_overlayVertexArray);
    gl::BindBuffer(GL_ARRAY_BUFFER, _overlayBuffer);
    SetAttribute(0, 2, OverlayFloatsPerVertex, 0);
    SetAttribute(1, 2, OverlayFloatsPerVertex, 2);
    SetAttribute(2, 2, OverlayFloatsPerVertex, 4);
    SetAttribute(3, 2, OverlayFloatsPerVertex, 6);
    SetAttribute(4, 2, OverlayFloatsPerVertex, 8);
    SetAttribute(5, 4, OverlayFloatsPerVertex, 10);
    gl::BindVertexArray(0);

    // An atlas painted ahead serves once; a context made anew paints its own.
    const bool painted = _paintedAtlas && _paintedAtlas->width == AtlasCell * AtlasColumns;
    // An atlas of another width would not fit the uv arithmetic in Draw2D, so it is ignored and a
    // new one painted. Mipmaps are made because sprites are often drawn smaller than their cell.
    _spriteAtlas = MakeTexture(painted ? *_paintedAtlas : PaintSpriteAtlas(), true);
    _paintedAtlas.reset();
    // GL_SAMPLES describes the framebuffer bound for drawing, so the window's must be bound here.
    // Zeroing first gives a defined value should the query fail. A count above zero means the
    // window smooths edges itself and the offscreen target stays unused.
    _windowSamples = 0;
    gl::GetIntegerv(GL_SAMPLES, &_windowSamples);
}

// A count above what the driver supports turns smoothing off instead of being lowered: asking for
// 8 where 4 is the maximum gives 0. Negative counts become 0 as well.
void Renderer::SetSamples(int samples) {
    GLint most = 0;
    if (_gpuReady) gl::GetIntegerv(GL_MAX_SAMPLES, &most);
    const int wanted = samples > most ? 0 : std::max(samples, 0);
    if (wanted == _worldSamples) return;
    // Renderbuffers are tied to their sample count, so the target is dropped and made again by the
    // next BeginWorldTarget. This clears the failure flag too, which gives the new count its own
    // attempt.
    ReleaseWorldTarget();
    _worldSamples = wanted;
}

// The count in effect rather than the one asked for: the window's own if it has any, and 0 once
// making the offscreen target has failed.
int Renderer::Samples() const {
    if (_windowSamples > 0) return _windowSamples;
    return _worldTargetFailed ? 0 : _worldSamples;
}

// Clears _worldTargetFailed along with the ids, so a caller that wants to record a failure has to
// set the flag after this call.
void Renderer::ReleaseWorldTarget() {
    if (_worldFramebuffer != 0) gl::DeleteFramebuffers(1, &_worldFramebuffer);
    const GLuint renderbuffers[] = {_worldColour, _worldDepth};
    if (_worldColour != 0 || _worldDepth != 0) gl::DeleteRenderbuffers(2, renderbuffers);
    _worldFramebuffer = _worldColour = _worldDepth = 0;
    _worldSize = glm::ivec2(0);
    _worldTargetFailed = false;
    _inWorldTarget = false;
}

// Binds the multisampled framebuffer and returns true, or returns false with the window left as
// the place to draw. It does not set viewport or scissor. A true result must be followed by
// ResolveWorldTarget, or the drawing stays offscreen.
bool Renderer::BeginWorldTarget(const ReferenceLayout& layout) {
    _inWorldTarget = false;
    if (_worldSamples <= 0 || _windowSamples > 0 || _worldTargetFailed) return false;
    // As large as the drawable, so that the resolve copies the content rectangle onto itself: GL ES resolves
    // only between equal rectangles. The bars outside it are never drawn.
    const glm::ivec2 size = glm::max(layout.drawableSize, glm::ivec2(1));
    // On a change of size the existing names are kept and only their storage is redefined below.
    if (_worldFramebuffer == 0 || size != _worldSize) {
        if (_worldFramebuffer == 0) {
            gl::GenFramebuffers(1, &_worldFramebuffer);
            gl::GenRenderbuffers(1, &_worldColour);
            gl::GenRenderbuffers(1, &_worldDepth);
        }
        bool made = false;
        // GL ES resolves only into the window's own format: RGBA8, else RGB8. A pixel of the content rectangle
        // is resolved to find out; the frame draws over it.
        for (const GLenum format : ResolveFormats(_resolveFormat)) {
            // Empties the error queue, so that an error read further down belongs to this format
            // and not to an earlier call.
            while (gl::GetError() != GL_NO_ERROR) {}
            gl::BindRenderbuffer(GL_RENDERBUFFER, _worldColour);
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, _worldSamples, format, size.x, size.y);
            gl::BindRenderbuffer(GL_RENDERBUFFER, _worldDepth);
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, _worldSamples, GL_DEPTH_COMPONENT24, size.x, size.y);
            gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
            gl::BindFramebuffer(GL_FRAMEBUFFER, _worldFramebuffer);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _worldColour);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _worldDepth);
            // Storage may be refused or the framebuffer may be incomplete for this format; then
            // the next one is tried.
            if (gl::GetError() != GL_NO_ERROR || gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                continue;
            // The lower left pixel of the content rectangle, counted from the bottom as GL does.
            // With a drawable height of 965, a top offset of 2 and a content height of 960, y is
            // 965 - 2 - 960 = 3.
            const GLint x = layout.viewportOrigin.x;
            const GLint y = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
            // Blits obey the scissor test, so it is switched off for the trial and put back after
            // it.
            gl::Disable(GL_SCISSOR_TEST);
            gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Source and destination are the same rectangle and the filter is GL_NEAREST, as a
            // multisample resolve on GL ES demands. A format that does not match the window's
            // shows up as a GL error just below.
            gl::BlitFramebuffer(x, y, x + 1, y + 1, x, y, x + 1, y + 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            gl::Enable(GL_SCISSOR_TEST);
            if (gl::GetError() == GL_NO_ERROR) {
                // Remembered beyond this target: ResolveFormats puts it first for ReadPixels, for
                // CaptureCrossFade and for a later rebuild.
                _resolveFormat = format;
                made = true;
                break;
            }
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!made) {
            // Drawn straight into the window, without smoothing, rather than not at all.
            ReleaseWorldTarget();
            // Must come after ReleaseWorldTarget, which clears the flag. While it is set,
            // UsesWorldTarget is false and no further attempts are made each frame.
            _worldTargetFailed = true;
            return false;
        }
        // Recorded only after success, so a target that could not be made is not mistaken for one
        // of the right size.
        _worldSize = size;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, _worldFramebuffer);
    _inWorldTarget = true;
    return true;
}

// Ends what BeginWorldTarget began: copies the box into the window at the same coordinates, then
// binds the window again with the content viewport and scissor. An empty box copies nothing and
// only restores the state, which Render uses after a warm-up. Without an open target it does
// nothing.
void Renderer::ResolveWorldTarget(const ReferenceLayout& layout, const PixelBox& box) {
    if (!_inWorldTarget) return;
    _inWorldTarget = false;
    const GLint viewportY = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
    // A scissor narrowed to one box would otherwise limit the blit as well.
    gl::Disable(GL_SCISSOR_TEST);
    if (!box.Empty()) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, _worldFramebuffer);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl::BlitFramebuffer(box.from.x, box.from.y, box.to.x, box.to.y, box.from.x, box.from.y, box.to.x, box.to.y,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
    gl::Scissor(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
    gl::Enable(GL_SCISSOR_TEST);
}

// Deletes the GPU objects and sets ids, sizes and flags back to their starting values. Both
// matter: the code that makes targets on demand tests for id zero, and the destructor may run this
// a second time.
void Renderer::ReleaseGpuResources() {
    for (const MeshSlot& slot : _meshes.Values()) {
        gl::DeleteVertexArrays(1, &slot.vertexArray);
        gl::DeleteBuffers(1, &slot.vertexBuffer);
        gl::DeleteBuffers(1, &slot.indexBuffer);
    }
    _meshes.Clear();
    // The cached names go with the meshes, since a name must not lead to a handle whose buffers
    // are gone.
    _cachedMeshes.clear();
    const GLuint vertexArrays[] = {_emptyVertexArray, _particleVertexArray, _overlayVertexArray};
    gl::DeleteVertexArrays(3, vertexArrays);
    const GLuint buffers[] = {_particleBuffer, _overlayBuffer};
    gl::DeleteBuffers(2, buffers);
    const GLuint textures[] = {_spriteAtlas, _fadeTexture, _backdropTexture, _layerTexture};
    gl::DeleteTextures(4, textures);
    // Failure flags are cleared too: a new context may manage what the old one could not.
    _layerTexture = 0;
    _layerSize = glm::ivec2(0);
    _layerCopyFailed = false;
    const GLuint framebuffers[] = {_fadeFramebuffer, _backdropFramebuffer};
    gl::DeleteFramebuffers(2, framebuffers);
    ReleaseWorldTarget();
    _backdropTexture = _backdropFramebuffer = 0;
    _backdropSize = glm::ivec2(0);
    // The new backdrop texture will be empty, so the record of what the old one showed must go, or
    // DrawBackground would skip painting it.
    _backdropHeld.reset();
    _backdropTargetFailed = false;
    _emptyVertexArray = _particleVertexArray = _overlayVertexArray = 0;
    _particleBuffer = _overlayBuffer = 0;
    _spriteAtlas = 0;
    _fadeTexture = _fadeFramebuffer = 0;
    _fadeSize = glm::ivec2(0);
    _fadeFormat = 0;
    _fadeKept = false;
    _fadeOpacity = 0;
    _text->ReleaseTextures();
    for (auto& program : _meshPrograms) program.reset();
    _backgroundProgram.reset();
    _particleProgram.reset();
    _rectProgram.reset();
    _imageProgram.reset();
    _flatProgram.reset();
    _backdropCopyProgram.reset();
}

// Compiles the program on first use and keeps it. The material must lie in 0 to MaterialCount - 1,
// as it indexes both arrays unchecked. A newly made program is left in use, an existing one is not
// bound, so callers still call Use themselves.
ShaderProgram& Renderer::MeshProgram(int material) {
    auto& program = _meshPrograms[std::size_t(material)];
    if (!program) {
        // The define in front picks one #if branch of the shared source: 4 compiles only the
        // speckle. Materials 2 and 3 match no branch and get the common lighting alone, told apart
        // by their response values.
        const std::string fragment = "#define MATERIAL " + std::to_string(material) + "\n" + MeshFragmentSource;
        program = std::make_unique<ShaderProgram>(_dialect, "mesh", MeshVertexSource, fragment);
        // What is the same for every mesh of the material.
        program->Use();
        // Uniform values stay with their program, so setting these once at creation is enough.
        gl::Uniform3f(program->Uniform("uMaterialResponse"), MaterialTable[material][0], MaterialTable[material][1],
                      MaterialTable[material][2]);
    }
    return *program;
}

// Called both by PrepareAhead and by DrawParticles, so particles work even if nothing was prepared
// in advance.
void Renderer::EnsureParticleProgram() {
    if (!_particleProgram)
        _particleProgram =
            std::make_unique<ShaderProgram>(_dialect, "particle", ParticleVertexSource, ParticleFragmentSource);
}

// Meant to be called repeatedly, for instance once a frame, until it returns false. From a fresh
// start that is seven calls returning true, six materials and the particle program; programs
// already made by drawing are skipped. This spreads the compile time over several frames.
bool Renderer::PrepareAhead() {
    if (!_gpuReady) return false;
    // A program a call, each warmed up by the next Render.
    for (int material = 0; material < MaterialCount; ++material) {
        if (!_meshPrograms[std::size_t(material)]) {
            MeshProgram(material);
            // Compiling alone does not finish the work, so the next Render draws once with the new
            // program in WarmUp.
            _warmUpDue = true;
            return true;
        }
    }
    if (!_particleProgram) {
        EnsureParticleProgram();
        _warmUpDue = true;
        return true;
    }
    return false;
}

// Draws a throwaway pixel with each program that exists but has not yet drawn. Render calls it
// after binding the target the meshes will use and before the backdrop, which then covers the
// pixel.
void Renderer::WarmUp(const ReferenceLayout& layout) {
    _warmUpDue = false;
    // A software driver makes a shader's code for each state and vertex layout it is first drawn with, so both
    // are those of the mesh and particle passes. One pixel of the content rectangle is drawn, in clip space
    // (both windings, whatever is culled); the backdrop is laid over it.
    const GLint viewportY = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
    gl::Scissor(layout.viewportOrigin.x, viewportY, 1, 1);
    // Two triangles over the same area with opposite order of corners. Back-face culling removes
    // one of them and leaves the other, so fragments are produced whichever winding counts as
    // front.
    const glm::vec3 corners[6] = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}, {-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
    std::vector<float> vertices;
    for (const glm::vec3& corner : corners) {
        // The ten-float mesh vertex: position, a normal along -z and white.
        const float vertex[10] = {corner.x, corner.y, corner.z, 0, 0, -1, 1, 1, 1, 1};
        vertices.insert(vertices.end(), std::begin(vertex), std::end(vertex));
    }
    GLuint vertexArray = 0, buffer = 0;
    gl::GenVertexArrays(1, &vertexArray);
    gl::GenBuffers(1, &buffer);
    gl::BindVertexArray(vertexArray);
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    SetAttribute(0, 3, 10, 0);
    SetAttribute(1, 3, 10, 3);
    SetAttribute(2, 4, 10, 6);
    // The same depth and culling state as DrawMeshes; a different one could leave the driver with
    // work to do at the first real draw.
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);
    for (int material = 0; material < MaterialCount; ++material) {
        // Usually just the one program added since the last frame passes this test.
        if (!_meshPrograms[std::size_t(material)] || _meshWarm[std::size_t(material)]) continue;
        _meshWarm[std::size_t(material)] = true;
        ShaderProgram& program = MeshProgram(material);
        program.Use();
        // With identity matrices the corners above are clip positions as they stand, so no camera
        // is needed.
        SetMatrix(program, "uViewProjection", glm::mat4(1.0f));
        SetMatrix(program, "uModel", glm::mat4(1.0f));
        gl::BindVertexArray(vertexArray);
        gl::Enable(GL_CULL_FACE);
        // Drawn twice because DrawMeshes uses each program in two states: opaque with depth
        // writes, and blended without them.
        gl::Disable(GL_BLEND);
        gl::DepthMask(GL_TRUE);
        gl::DrawArrays(GL_TRIANGLES, 0, 6);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        gl::DrawArrays(GL_TRIANGLES, 0, 6);
    }
    if (_particleProgram && !_particleWarm) {
        _particleWarm = true;
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        _particleProgram->Use();
        SetMatrix(*_particleProgram, "uViewProjection", glm::mat4(1.0f));
        // Uses the particles' own vertex array and buffer, so that the layout is the real one too.
        // DrawParticles replaces the contents before it draws.
        gl::BindVertexArray(_particleVertexArray);
        gl::BindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
        std::vector<float> particle;
        for (const glm::vec3& corner : corners) {
            // The nine-float particle vertex: position, white, and a corner of (0,0), where the
            // dot is at full strength.
            const float vertex[9] = {corner.x, corner.y, corner.z, 1, 1, 1, 1, 0, 0};
            particle.insert(particle.end(), std::begin(vertex), std::end(vertex));
        }
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(particle.size() * sizeof(float)), particle.data(), GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, 6);
    }
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(0);
    gl::DeleteVertexArrays(1, &vertexArray);
    gl::DeleteBuffers(1, &buffer);
    // Depth writes must be on again before the clear, because glClear obeys the depth mask. The
    // clear removes the depth left by the opaque draw; the scissor still limits it to the one
    // pixel.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // Widens the scissor from the single pixel back to the content rectangle for the passes that
    // follow.
    gl::Scissor(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
}

// Repeated calls are harmless: the first one clears _gpuReady. From then on Render, Upload,
// PrepareAhead and the fade drawing return early until OnContextRestored.
void Renderer::OnContextLost() {
    if (!_gpuReady) return;
    ReleaseGpuResources();
    _gpuReady = false;
}

// Rebuilds programs, vertex arrays and the atlas, but no meshes: those were dropped on loss along
// with their cached names and have to be uploaded again.
void Renderer::OnContextRestored() {
    if (_gpuReady) return;
    CreateGpuResources();
    _gpuReady = true;
    ++_restorations;
}

// Packs the mesh into one interleaved buffer of ten floats a vertex and returns a handle to its
// slot. The result is an empty handle when the GPU is not ready, the mesh is malformed or it has
// no triangles.
MeshHandle Renderer::Upload(const MeshData& mesh) {
    // Validate comes first for a reason: it guarantees one normal, and one colour if there are
    // any, for each position. The loops below index on that basis. Valid indices that are not
    // empty also imply at least one position, which front() relies on.
    if (!_gpuReady || !mesh.Validate().empty() || mesh.indices.empty()) {
        return {};
    }
    std::vector<float> vertices;
    vertices.reserve(mesh.positions.size() * 10);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // A mesh without vertex colours gets white, which leaves the draw colour unchanged in the
        // shader's product.
        const glm::vec4 colour = mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i];
        const float vertex[10] = {mesh.positions[i].x,
                                  mesh.positions[i].y,
                                  mesh.positions[i].z,
                                  mesh.normals[i].x,
                                  mesh.normals[i].y,
                                  mesh.normals[i].z,
                                  colour.x,
                                  colour.y,
                                  colour.z,
                                  colour.w};
        vertices.insert(vertices.end(), std::begin(vertex), std::end(vertex));
    }

    MeshSlot slot;
    gl::GenVertexArrays(1, &slot.vertexArray);
    gl::GenBuffers(1, &slot.vertexBuffer);
    gl::GenBuffers(1, &slot.indexBuffer);
    gl::BindVertexArray(slot.vertexArray);
    gl::BindBuffer(GL_ARRAY_BUFFER, slot.vertexBuffer);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this must happen while
    // slot.vertexArray is bound. DrawMeshes then binds only the vertex array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.indexBuffer);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                   mesh.indices.data(), GL_STATIC_DRAW);
    SetAttribute(0, 3, 10, 0);
    SetAttribute(1, 3, 10, 3);
    SetAttribute(2, 4, 10, 6);
    // Unbinding keeps later buffer calls from altering this mesh's vertex array.
    gl::BindVertexArray(0);
    slot.indexCount = GLsizei(mesh.indices.size());
    // The box in the mesh's own space is kept because CoveredBoxes projects its corners every
    // frame, long after the positions themselves are out of reach.
    slot.low = slot.high = mesh.positions.front();
    for (const glm::vec3& position : mesh.positions) {
        slot.low = glm::min(slot.low, position);
        slot.high = glm::max(slot.high, position);
    }
    return _meshes.Insert(slot);
}

// The build function runs only when the key is unknown or its mesh is no longer valid, so a caller
// may pass an expensive generator each time. The key alone decides: a different generator under a
// known key has no effect.
MeshHandle Renderer::UploadCached(const std::string& key, const std::function<MeshData()>& build) {
    if (const auto found = _cachedMeshes.find(key); found != _cachedMeshes.end() && IsValid(found->second)) {
        return found->second;
    }
    const MeshHandle handle = Upload(build());
    // A failed upload is not stored, so the next call with this key builds again.
    if (!handle.IsEmpty()) {
        _cachedMeshes[key] = handle;
    }
    return handle;
}

// An empty or outdated handle is ignored, so releasing twice does no harm.
void Renderer::Release(MeshHandle handle) {
    if (!IsValid(handle)) {
        return;
    }
    // The slot is a reference into _meshes, so its ids have to be read before Erase.
    const MeshSlot& slot = *_meshes.Resolve(handle);
    gl::DeleteVertexArrays(1, &slot.vertexArray);
    gl::DeleteBuffers(1, &slot.vertexBuffer);
    gl::DeleteBuffers(1, &slot.indexBuffer);
    _meshes.Erase(handle);
    // Removes any cached names for the mesh as well; UploadCached then builds it afresh when one
    // of them is asked for.
    std::erase_if(_cachedMeshes, [handle](const auto& entry) { return entry.second == handle; });
}

bool Renderer::IsValid(MeshHandle handle) const { return _meshes.Contains(handle); }

std::size_t Renderer::MeshCount() const { return _meshes.Size(); }

// Draws the frame from back to front: black bars, backdrop, meshes and particles, an under-screens
// fade, then the 2D commands with their screen layers. It also serves CaptureCrossFade, which
// calls it with the old list.
void Renderer::Render(const DrawList& list, const ReferenceLayout& layout) {
    // Reset before the early return, so that a frame without a GPU counts no quads.
    _quads2D = 0;
    if (!_gpuReady) return;
    // glClear obeys both the scissor and the depth mask, so both are opened first. The clear then
    // reaches the bars outside the content rectangle, which nothing draws over.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, layout.drawableSize.x, layout.drawableSize.y);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // GL counts rows from the bottom; the layout counts them from the top.
    const GLint viewportY = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
    gl::Viewport(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
    gl::Scissor(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
    gl::Enable(GL_SCISSOR_TEST);

    // The multisampled framebuffer is made (and tried with a pixel's resolve) before anything is drawn in the
    // window; the mesh code is made for it, the state meshes are drawn in.
    if (_warmUpDue || UsesWorldTarget()) {
        const bool target = BeginWorldTarget(layout);
        if (_warmUpDue) WarmUp(layout);
        // The empty box resolves nothing; the call is there to bind the window again before the
        // backdrop.
        if (target) ResolveWorldTarget(layout, {});
    }
    const float aspect = ReferenceLayout::ReferenceWidth / ReferenceLayout::ReferenceHeight;
    const glm::mat4 viewProjection = list.view.Projection(aspect) * list.view.View();
    // Drawn over the whole content in the window even when boxes follow, as the area between the
    // boxes comes from here. It also fills the backdrop texture that LayBackdrop reuses in each
    // box.
    DrawBackground(list.backdrop, layout);
    // Only the parts of the picture the meshes and particles may cover get the samples: the backdrop is laid
    // again there, under them, and each part resolved into the window. Everything else is drawn at one sample.
    const std::vector<PixelBox> boxes =
        UsesWorldTarget() ? CoveredBoxes(list.Items(), &list.Particles(), list.view, viewProjection, layout)
                          : std::vector<PixelBox>{};
    bool multisampled = false;
    // Each box draws the complete lists again with the scissor cutting off the rest. The boxes do
    // not overlap, so no pixel is resolved twice.
    for (const PixelBox& box : boxes) {
        if (!BeginWorldTarget(layout)) break;
        multisampled = true;
        gl::Scissor(box.from.x, box.from.y, box.to.x - box.from.x, box.to.y - box.from.y);
        // Limited by the scissor to this box, so the cost follows the box and not the drawable.
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LayBackdrop(list.backdrop);
        DrawMeshes(list, viewProjection);
        // After the meshes, so that the depth test can hide particles behind them.
        DrawParticles(list, viewProjection);
        ResolveWorldTarget(layout, box);
    }
    // Reached when smoothing is off, when nothing is covered, or when the target could not be
    // made. The window still holds the backdrop and a cleared depth buffer, so the passes can draw
    // straight into it.
    if (!multisampled) {
        DrawMeshes(list, viewProjection);
        DrawParticles(list, viewProjection);
    }
    // At this point the old world covers the new one but not the screens, which are drawn next.
    DrawCrossFadeUnderScreens(layout);
    // For a fade under the screens the captured picture must hold the world alone, or the old
    // screens would show below the new ones.
    if (!_capturingWorld) Draw2D(list, layout);

    gl::Disable(GL_SCISSOR_TEST);
    gl::BindVertexArray(0);
    _text->EndFrame();
}

// True only if samples were asked for, the window has none of its own and making the target has
// not failed.
bool Renderer::UsesWorldTarget() const { return _worldSamples > 0 && _windowSamples == 0 && !_worldTargetFailed; }

// Finds the window pixels that the items and particles may touch, as boxes that do not overlap,
// with y counted from the bottom. Each item gives one box and the particles share one. The
// estimate may be too large but must not be too small, since nothing outside the boxes is drawn.
std::vector<Renderer::PixelBox> Renderer::CoveredBoxes(const std::vector<DrawItem>& items,
                                                       const std::vector<ParticleQuad>* particles, const Camera& view,
                                                       const glm::mat4& viewProjection,
                                                       const ReferenceLayout& layout) const {
    const GLint viewportY = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
    const PixelBox content{{layout.viewportOrigin.x, viewportY},
                           {layout.viewportOrigin.x + layout.viewportSize.x, viewportY + layout.viewportSize.y}};
    const glm::vec2 size(layout.viewportSize);
    std::vector<PixelBox> boxes;
    // Starts inside out, so that the first point sets both bounds and close can tell from high <
    // low that no point was added.
    glm::vec2 low(1e30f), high(-1e30f);
    bool whole = false;
    const auto cover = [&](const glm::vec4& clip) {
        // A point at or behind the eye has no place on the screen: the whole of it, to be safe.
        if (clip.w <= 1e-4f) {
            // Dividing by a w near or below zero would throw the point to the wrong side of the
            // screen, so no usable box exists for it.
            whole = true;
            return;
        }
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        low = glm::min(low, ndc);
        high = glm::max(high, ndc);
    };
    const auto close = [&] {
        // Takes the points gathered so far as one box and starts the next. With a content width of
        // 540 at x = 0, clip positions from -0.5 to 0.5 are pixels 135 to 405, and the margin
        // makes it 133 to 407.
        if (high.x >= low.x) {
            // Two pixels more each way for the edges' samples and rounding.
            const glm::ivec2 from = glm::ivec2(glm::floor((low * 0.5f + 0.5f) * size)) - 2 + content.from;
            const glm::ivec2 to = glm::ivec2(glm::ceil((high * 0.5f + 0.5f) * size)) + 2 + content.from;
            // Clamping a box that lies wholly off the screen squeezes it to nothing, and it is
            // then left out.
            const PixelBox box{glm::clamp(from, content.from, content.to), glm::clamp(to, content.from, content.to)};
            if (!box.Empty()) boxes.push_back(box);
        }
        low = glm::vec2(1e30f);
        high = glm::vec2(-1e30f);
    };
    for (const DrawItem& item : items) {
        // The same test as in DrawMeshes, so items that will not be drawn cost no box.
        if (!IsValid(item.mesh) || item.color.w <= 0.0f) continue;
        const MeshSlot& slot = *_meshes.Resolve(item.mesh);
        const glm::mat4 toClip = viewProjection * item.model;
        // The three bits of corner choose low or high for x, y and z: 5 is 101 in binary, so high
        // x, low y, high z. A projected box encloses the mesh inside it as long as no corner is
        // behind the eye.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? slot.high.x : slot.low.x, (corner & 2) ? slot.high.y : slot.low.y,
                                  (corner & 4) ? slot.high.z : slot.low.z);
            cover(toClip * glm::vec4(local, 1.0f));
        }
        close();
    }
    if (particles != nullptr) {
        // The quads are spread along the camera's right and up axes just as DrawParticles does, so
        // the box fits what will be drawn.
        const glm::vec3 right = view.Right(), up = view.Up();
        for (const ParticleQuad& particle : *particles) {
            const float half = particle.size * 0.5f;
            for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                cover(viewProjection * glm::vec4(particle.position + (right * corner.x + up * corner.y) * half, 1.0f));
        }
        close();
    }
    // GL ES and WebGL may resolve the whole framebuffer whatever rectangle a blit names (Chromium's does): there the
    // meshes' part is the whole picture, drawn and resolved once.
    if (whole || (!boxes.empty() && _dialect == ShaderDialect::Es300)) return {content};
    // Boxes that overlap become one, until none do: each is then drawn and resolved on its own.
    for (bool merged = true; merged;) {
        // Each merge starts the search over, because the grown box may now overlap one that was
        // passed already. It ends because a merge removes one box. (0,0)-(10,10) and (8,8)-(20,20)
        // become (0,0)-(20,20); boxes that only touch stay apart.
        merged = false;
        for (std::size_t a = 0; a < boxes.size() && !merged; ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                if (boxes[a].to.x <= boxes[b].from.x || boxes[b].to.x <= boxes[a].from.x ||
                    boxes[a].to.y <= boxes[b].from.y || boxes[b].to.y <= boxes[a].from.y)
                    continue;
                boxes[a] = {glm::min(boxes[a].from, boxes[b].from), glm::max(boxes[a].to, boxes[b].to)};
                boxes.erase(boxes.begin() + std::ptrdiff_t(b));
                merged = true;
                break;
            }
        }
    }
    return boxes;
}

// Tells whether the backdrop texture already shows this background at this size. The values are
// compared exactly, so any change of colour, or of time for a moving style, causes a new painting.
bool Renderer::BackdropHolds(const Background& background, glm::ivec2 size) const {
    if (!_backdropHeld || _backdropSize != size) return false;
    const Background& held = *_backdropHeld;
    // A plain gradient does not move.
    const bool sameTime =
        background.style == BackgroundStyle::Gradient || held.animationSeconds == background.animationSeconds;
    return held.style == background.style && held.top == background.top && held.bottom == background.bottom &&
           held.accent == background.accent && sameTime;
}

// Makes the texture and framebuffer, or keeps them if the size still fits. On return after a
// rebuild the window's framebuffer is bound, not the new one, so the caller binds it to paint. A
// failure sticks until the GPU resources are released.
bool Renderer::MakeBackdropTarget(glm::ivec2 size) {
    if (_backdropTargetFailed) return false;
    if (_backdropTexture != 0 && size == _backdropSize) return true;
    if (_backdropTexture == 0) gl::GenTextures(1, &_backdropTexture);
    gl::BindTexture(GL_TEXTURE_2D, _backdropTexture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SampleClamped(GL_LINEAR, GL_LINEAR);
    if (_backdropFramebuffer == 0) gl::GenFramebuffers(1, &_backdropFramebuffer);
    gl::BindFramebuffer(GL_FRAMEBUFFER, _backdropFramebuffer);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _backdropTexture, 0);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    _backdropSize = size;
    // New storage has undefined contents, so whatever was held before no longer counts.
    _backdropHeld.reset();
    _backdropTargetFailed = !complete;
    return complete;
}

// Paints into whichever framebuffer and viewport are set, so it serves the half-size texture as
// well as the direct fallback. The aspect is the reference canvas's, 540 / 960 = 0.5625, and does
// not depend on the target's size.
void Renderer::DrawBackdropPattern(const Background& background) {
    _backgroundProgram->Use();
    gl::Uniform1i(_backgroundProgram->Uniform("uStyle"), static_cast<int>(background.style));
    SetVector(*_backgroundProgram, "uTop", background.top);
    SetVector(*_backgroundProgram, "uBottom", background.bottom);
    SetVector(*_backgroundProgram, "uAccent", background.accent);
    gl::Uniform1f(_backgroundProgram->Uniform("uTime"), background.animationSeconds);
    gl::Uniform1f(_backgroundProgram->Uniform("uAspect"),
                  ReferenceLayout::ReferenceWidth / ReferenceLayout::ReferenceHeight);
    gl::BindVertexArray(_emptyVertexArray);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
}

// Brings the backdrop texture up to date when needed, then lays it over the content rectangle.
void Renderer::DrawBackground(const Background& background, const ReferenceLayout& layout) {
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    // The pattern is soft and fills the screen: at half size it costs a quarter of the fragments and looks the
    // same, and one that has not changed (a plain gradient, a paused game) is not drawn again.
    const glm::ivec2 size = glm::max((layout.viewportSize + 1) / 2, glm::ivec2(1));
    // Half the content size, rounded up: 541 x 960 gives 271 x 480. A changed size counts as not
    // held, so a resize repaints the texture.
    if (!BackdropHolds(background, size)) {
        if (!MakeBackdropTarget(size)) {
            // Without a texture the pattern goes straight into the current framebuffer at full
            // size, and is painted again each frame.
            DrawBackdropPattern(background);
            ++_backdropDraws;
            return;
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, _backdropFramebuffer);
        // The scissor is in window coordinates and could cut off part of the small texture.
        gl::Disable(GL_SCISSOR_TEST);
        gl::Viewport(0, 0, size.x, size.y);
        DrawBackdropPattern(background);
        gl::BindFramebuffer(GL_FRAMEBUFFER, _inWorldTarget ? _worldFramebuffer : 0);
        const GLint viewportY = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
        gl::Viewport(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
        gl::Enable(GL_SCISSOR_TEST);
        // Set only after the painting, since MakeBackdropTarget may have just cleared it.
        _backdropHeld = background;
        ++_backdropDraws;
    }
    LayBackdrop(background);
}

// Expects DrawBackground to have run earlier in the frame, so that the texture holds this
// background. It sets its own state because Render calls it again for each box, after meshes and
// particles have changed it. The linear filter smooths the enlargement to full size.
void Renderer::LayBackdrop(const Background& background) {
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    if (_backdropTargetFailed) {
        DrawBackdropPattern(background);
        return;
    }
    _backdropCopyProgram->Use();
    gl::Uniform1i(_backdropCopyProgram->Uniform("uTexture"), 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, _backdropTexture);
    gl::BindVertexArray(_emptyVertexArray);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
}

// Draws opaque items first in list order with depth writes, then translucent ones from far to near
// without them. It draws into the framebuffer, viewport and scissor in force, so Render and
// DrawScreenLayer can both use it, per box or for the whole content.
void Renderer::DrawMeshes(const DrawList& list, const glm::mat4& viewProjection) {
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // The view mirrors z (see Camera::View), so counter-clockwise meshes face us clockwise.
    gl::FrontFace(GL_CW);
    // Normalising a zero vector would give NaN and spoil all lighting, so a direction that is
    // nearly zero is replaced by straight down.
    const glm::vec3 lightDirection =
        glm::length(list.lighting.direction) > 1e-6f ? glm::normalize(list.lighting.direction) : glm::vec3(0, -1, 0);
    // Each material's program gets the frame's view and light when it is first used in this pass; items keep
    // their order (equal depths keep the later one), the program changing where the material does.
    std::array<bool, MaterialCount> set{};
    const ShaderProgram* current = nullptr;
    // Binds a program only when the material changes, and sets the view and light at its first use
    // in this call. `set` is local, so a call for another box or layer sends its own values again.
    const auto use = [&](int material) -> ShaderProgram& {
        ShaderProgram& program = MeshProgram(material);
        if (&program == current) return program;
        current = &program;
        program.Use();
        if (!set[std::size_t(material)]) {
            set[std::size_t(material)] = true;
            // A real draw does what WarmUp would have done, so the program is not drawn with a
            // second time.
            _meshWarm[std::size_t(material)] = true;
            SetMatrix(program, "uViewProjection", viewProjection);
            SetVector(program, "uLightDirection", lightDirection);
            SetVector(program, "uLightColour", list.lighting.color);
            SetVector(program, "uAmbient", list.lighting.ambient);
            SetVector(program, "uCameraPosition", list.view.position);
        }
        return program;
    };

    std::vector<const DrawItem*> opaque;
    std::vector<std::pair<float, const DrawItem*>> blended;
    const glm::vec3 forward = list.view.Forward();
    for (const DrawItem& item : list.Items()) {
        if (!IsValid(item.mesh) || item.color.w <= 0.0f) {
            continue;
        }
        // Almost full opacity counts as opaque, which avoids sorting and blending an item for a
        // difference too small to see.
        if (item.color.w < 0.999f) {
            // Depth is the distance along the view direction of the item's origin, taken from the
            // model matrix's last column. Sorting is by item, so large or interlocking translucent
            // meshes are ordered by their origins alone.
            blended.emplace_back(glm::dot(glm::vec3(item.model[3]) - list.view.position, forward), &item);
        } else {
            opaque.push_back(&item);
        }
    }
    // The greatest depth comes first, since blending needs what lies behind to be there already.
    // The stable sort keeps list order for equal depths, so such items do not swap from frame to
    // frame.
    std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    const auto draw = [this, &use](const DrawItem& item) {
        // The clamp keeps an out-of-range material from indexing past the program and response
        // tables.
        ShaderProgram& program = use(std::clamp(static_cast<int>(item.surface), 0, MaterialCount - 1));
        SetMatrix(program, "uModel", item.model);
        // Normals need the inverse transpose to stay at right angles to a surface scaled unevenly:
        // a scale of (2,1,1) scales normals by (0.5,1,1). The shader brings them back to length
        // one.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
        gl::UniformMatrix3fv(program.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        gl::Uniform4f(program.Uniform("uColour"), item.color.x, item.color.y, item.color.z, item.color.w);
        const MeshSlot& slot = *_meshes.Resolve(item.mesh);
        gl::BindVertexArray(slot.vertexArray);
        // The null pointer is an offset of zero into the index buffer stored in the vertex array.
        gl::DrawElements(GL_TRIANGLES, slot.indexCount, GL_UNSIGNED_INT, nullptr);
    };

    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    for (const DrawItem* item : opaque) {
        draw(*item);
    }
    if (!blended.empty()) {
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent items are still tested against the opaque depths but leave none of their
        // own, so they do not hide particles or each other.
        gl::DepthMask(GL_FALSE);
        for (const auto& [depth, item] : blended) {
            draw(*item);
        }
        // Must be on again for the next depth clear, which the mask would otherwise block.
        gl::DepthMask(GL_TRUE);
    }
}

// Builds two triangles a particle facing the camera and draws all of them in one call. The
// particles are not sorted; they blend in list order. The depth function is the one DrawMeshes has
// set just before.
void Renderer::DrawParticles(const DrawList& list, const glm::mat4& viewProjection) {
    if (list.Particles().empty()) {
        return;
    }
    const glm::vec3 right = list.view.Right();
    const glm::vec3 up = list.view.Up();
    std::vector<float> vertices;
    // Six vertices of nine floats each: 100 particles take 5400 floats and are drawn as 600
    // vertices.
    vertices.reserve(list.Particles().size() * 6 * 9);
    constexpr glm::vec2 Corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleQuad& particle : list.Particles()) {
        for (const glm::vec2& corner : Corners) {
            // The corners are ±1, so the offset is half the size each way: a size of 0.12 reaches
            // 0.06 from the middle and gives a quad 0.12 wide.
            const glm::vec3 position = particle.position + (right * corner.x + up * corner.y) * (particle.size * 0.5f);
            const float vertex[9] = {position.x,       position.y,       position.z, particle.color.x, particle.color.y,
                                     particle.color.z, particle.color.w, corner.x,   corner.y};
            vertices.insert(vertices.end(), std::begin(vertex), std::end(vertex));
        }
    }
    gl::Enable(GL_DEPTH_TEST);
    // Meshes hide particles, but particles do not hide each other; with depth writes the
    // transparent rim of a quad would cut holes in those behind it.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EnsureParticleProgram();
    _particleProgram->Use();
    SetMatrix(*_particleProgram, "uViewProjection", viewProjection);
    gl::BindVertexArray(_particleVertexArray);
    gl::BindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for a
    // draw that still reads the old one.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size() / 9));
    gl::DepthMask(GL_TRUE);
}

// Queues a sprite, a line of text or the fade quad, whole or not at all. Such a quad may be
// turned, so it is not cut along the hiders; it is dropped only if its bounding box is fully
// hidden. Nothing is drawn until Flush2D.
void Renderer::AddQuad2D(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec2& halfSize,
                         float radius, float softness, const glm::vec4& premultipliedColour, GLuint texture) {
    glm::vec2 low = corners[0], high = corners[0];
    for (const glm::vec2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    bool visible = false;
    AddVisibleParts(low, high, 0, 0, [&](glm::vec2, glm::vec2) { visible = true; });
    if (!visible) return;
    ++_quads2D;
    // The midpoint of two opposite corners is the centre for a turned quad as well.
    AddPiece2D(corners, uvs, (corners[0] + corners[2]) * 0.5f, halfSize, radius, softness, premultipliedColour,
               texture == 0 ? Quad2D::Rounded : Quad2D::Image, texture);
}

// Adds one piece to a batch, choosing the batch so that the visible order of overlapping pieces is
// kept. The centre is passed in and not derived, because a piece may be only a part of its
// rectangle.
void Renderer::AddPiece2D(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec2& centre,
                          const glm::vec2& halfSize, float radius, float softness, const glm::vec4& premultipliedColour,
                          Quad2D kind, GLuint texture) {
    glm::vec2 low = corners[0], high = corners[0];
    for (const glm::vec2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    // Draws that do not overlap may change places, so a piece joins the latest batch of its kind that nothing
    // drawn after it overlaps: fewer draws and state changes, each costly to a software driver. Pieces that
    // only touch do not overlap: each pixel belongs to one side of a shared edge.
    const auto overlaps = [&](const Piece2D& other) {
        return low.x < other.high.x && other.low.x < high.x && low.y < other.high.y && other.low.y < high.y;
    };
    Batch2D* batch = nullptr;
    // Searches from the newest batch back. With a rectangle A and then a text B, a further
    // rectangle C joins A's batch if it does not overlap B; if it does, it must come after B and
    // starts a new batch.
    for (std::size_t index = _batches2D.size(); index-- > 0;) {
        Batch2D& candidate = _batches2D[index];
        // Tested before the overlap: pieces within one batch are drawn in the order they were
        // added, so overlapping something in the same batch is no obstacle.
        if (candidate.kind == kind && candidate.texture == texture) {
            batch = &candidate;
            break;
        }
        if (std::any_of(candidate.pieces.begin(), candidate.pieces.end(), overlaps)) break;
    }
    if (batch == nullptr) {
        _batches2D.push_back({});
        // Taken after push_back, since growing the vector may move its elements.
        batch = &_batches2D.back();
        batch->kind = kind;
        batch->texture = texture;
    }
    batch->pieces.push_back({low, high});
    std::vector<float>& vertices = batch->vertices;
    // Corners in cyclic order become the triangles 0-1-2 and 0-2-3.
    for (int index : {0, 1, 2, 0, 2, 3}) {
        // Measured from the whole rectangle's centre, so each cut piece computes the same distance
        // to the rounded edge as the uncut rectangle would.
        const glm::vec2 local = corners[index] - centre;
        const float vertex[OverlayFloatsPerVertex] = {corners[index].x,
                                                      corners[index].y,
                                                      local.x,
                                                      local.y,
                                                      halfSize.x,
                                                      halfSize.y,
                                                      radius,
                                                      softness,
                                                      uvs[index].x,
                                                      uvs[index].y,
                                                      premultipliedColour.x,
                                                      premultipliedColour.y,
                                                      premultipliedColour.z,
                                                      premultipliedColour.w};
        vertices.insert(vertices.end(), std::begin(vertex), std::end(vertex));
    }
}

// Splits a rectangle into an inside of one flat colour and a ring that needs the edge shader, and
// leaves out parts that later opaque rectangles hide. pixel is the size of one device pixel in
// reference units.
void Renderer::AddRect2D(const RectCommand& rect, float pixel) {
    bool drawn = false;
    const glm::vec2 p = rect.area.position;
    // A negative size becomes empty, and the radius and softness cannot go below zero.
    const glm::vec2 s = glm::max(rect.area.size, glm::vec2(0.0f));
    const float radius = std::max(rect.cornerRadius, 0.0f), softness = std::max(rect.softness, 0.0f);
    const glm::vec4 colour = Premultiplied(rect.color);
    const glm::vec2 centre = p + s * 0.5f, half = s * 0.5f;
    const glm::vec2 noUvs[4] = {};
    // Cuts the piece by the hiders and queues what remains. However many parts result, the
    // rectangle counts once in _quads2D, and not at all if it is fully hidden.
    const auto piece = [&](glm::vec2 from, glm::vec2 to, Quad2D kind) {
        AddVisibleParts(from, to, 0, 0, [&](glm::vec2 partFrom, glm::vec2 partTo) {
            const glm::vec2 corners[4] = {partFrom, {partTo.x, partFrom.y}, partTo, {partFrom.x, partTo.y}};
            AddPiece2D(corners, noUvs, centre, half, radius, softness, colour, kind, 0);
            if (!drawn) ++_quads2D;
            drawn = true;
        });
    };
    // Grown by the softness so a soft edge has room to fade outside the rectangle.
    const float grow = softness * 0.5f + pixel;
    const glm::vec2 outerFrom = p - grow, outerTo = p + s + grow;
    // Where the edge shader's coverage is whole (see RectFragmentSource: the distance to the edge at most half
    // the edge's width inside): `edge` in from each side, and the corner's radius in from both sides at a corner.
    // The inside is a plus of three rectangles, drawn flat; the ring round it keeps the edge shader. All pieces
    // are axis-aligned and meet on shared lines, so every pixel is drawn once, as the whole quad drew it.
    const float used = std::min(radius, std::min(half.x, half.y));
    // Coverage in the edge shader is clamp(0.5 - distance / width), so it is whole from half the
    // width inwards. The width is at least one pixel, as in the vertex shader.
    const float edge = std::max(softness, pixel) * 0.5f;
    const float corner = std::max(used, edge);
    // For a 100 x 40 rectangle at the origin with radius 10, no softness and a pixel of 1, edge is
    // 0.5 and corner 10. The x cuts fall at 0.5, 10, 90 and 99.5, the y cuts at 0.5, 10, 30 and
    // 39.5.
    const float xa = p.x + edge, xb = p.x + corner, xc = p.x + s.x - corner, xd = p.x + s.x - edge;
    const float ya = p.y + edge, yb = p.y + corner, yc = p.y + s.y - corner, yd = p.y + s.y - edge;
    // No inside is left between the corners: an 18 x 18 rectangle with radius 10 uses 9 and has xb
    // = xc = 9. One quad with the edge shader then does for all.
    if (xb >= xc || yb >= yc) {
        piece(outerFrom, outerTo, Quad2D::Rounded);
        return;
    }
    // A fully opaque inside can be written without blending; Flush2D switches it off for that
    // kind.
    const Quad2D inside = colour.w >= 1.0f ? Quad2D::Opaque : Quad2D::Flat;
    // From here the eleven pieces tile the outer rectangle without gap or overlap: a strip on each
    // side, four corners and three inside pieces. An overlap would blend a translucent colour
    // twice and show as a darker or lighter line.
    piece({outerFrom.x, outerFrom.y}, {outerTo.x, ya}, Quad2D::Rounded);
    piece({outerFrom.x, ya}, {xa, yd}, Quad2D::Rounded);
    piece({xa, ya}, {xb, yb}, Quad2D::Rounded);
    piece({xb, ya}, {xc, yb}, inside);
    piece({xc, ya}, {xd, yb}, Quad2D::Rounded);
    piece({xa, yb}, {xd, yc}, inside);
    piece({xa, yc}, {xb, yd}, Quad2D::Rounded);
    piece({xb, yc}, {xc, yd}, inside);
    piece({xc, yc}, {xd, yd}, Quad2D::Rounded);
    piece({xd, ya}, {outerTo.x, yd}, Quad2D::Rounded);
    piece({outerFrom.x, yd}, {outerTo.x, outerTo.y}, Quad2D::Rounded);
}

// The part of a rectangle that surely covers what is below it, as the two overlapping bars of a
// plus. The arithmetic must stay in step with AddRect2D: if this area were larger than the one
// drawn solid, hidden parts would show through as gaps.
Renderer::Inside Renderer::OpaqueInside(const RectCommand& rect, float pixel) {
    // A translucent rectangle hides nothing. The empty result fails Draw2D's test of wideTo.x
    // against wideFrom.x, so no hider is added.
    if (rect.color.w < 1.0f) return {};
    const glm::vec2 p = rect.area.position, s = glm::max(rect.area.size, glm::vec2(0.0f)), half = s * 0.5f;
    const float used = std::min(std::max(rect.cornerRadius, 0.0f), std::min(half.x, half.y));
    const float edge = std::max(std::max(rect.softness, 0.0f), pixel) * 0.5f;
    const float corner = std::max(used, edge);
    // The same condition as xb >= xc or yb >= yc in AddRect2D, where the rectangle is drawn
    // without an inside.
    if (2.0f * corner >= s.x || 2.0f * corner >= s.y) return {};
    // The plus AddRect2D draws flat: its wide bar and its tall one.
    return {{p.x + edge, p.y + corner},
            {p.x + s.x - edge, p.y + s.y - corner},
            {p.x + corner, p.y + edge},
            {p.x + s.x - corner, p.y + s.y - edge}};
}

// Passes on the parts of a box that no hider covers, by cutting round the first hider it meets and
// treating each remaining part likewise. Only the first _hidersAfter entries count, which belong
// to commands drawn later than the current one. A fully covered box yields no call at all.
void Renderer::AddVisibleParts(glm::vec2 from, glm::vec2 to, std::size_t hider, int cuts,
                               const std::function<void(glm::vec2, glm::vec2)>& add) const {
    // Also ends the recursion for the empty parts that arise when a hider reaches past the box's
    // edge.
    if (to.x <= from.x || to.y <= from.y) return;
    // A piece is cut only a few times over; past that it is drawn whole rather than in slivers.
    for (; hider < _hidersAfter && cuts < 4; ++hider) {
        const Hider& h = _hiders[hider];
        // Touching is not overlapping, so a part that borders on a hider is not cut again.
        if (h.to.x <= from.x || h.from.x >= to.x || h.to.y <= from.y || h.from.y >= to.y) continue;
        // What lies outside the hider: above, below, then left and right of it in its rows.
        const float top = std::max(from.y, h.from.y), bottom = std::min(to.y, h.to.y);
        // A box (0,0)-(100,100) with a hider (20,30)-(80,60) leaves (0,0)-(100,30) above,
        // (0,60)-(100,100) below, (0,30)-(20,60) left and (80,30)-(100,60) right. The parts go on
        // from hider + 1, since the earlier hiders already missed the whole box.
        AddVisibleParts(from, {to.x, top}, hider + 1, cuts + 1, add);
        AddVisibleParts({from.x, bottom}, to, hider + 1, cuts + 1, add);
        AddVisibleParts({from.x, top}, {std::max(from.x, h.from.x), bottom}, hider + 1, cuts + 1, add);
        AddVisibleParts({std::min(to.x, h.to.x), top}, {to.x, bottom}, hider + 1, cuts + 1, add);
        return;
    }
    add(from, to);
}

// Uploads the queued batches in one go and draws them in order. It relies on the overlay vertex
// array being bound, the 2D uniforms being set and blending being on, as Begin2D and DrawFadeQuad
// arrange.
void Renderer::Flush2D() {
    if (_batches2D.empty()) return;
    _overlayVertices.clear();
    for (Batch2D& batch : _batches2D) {
        // Counted in vertices, not floats, because that is what glDrawArrays takes as its start.
        batch.first = _overlayVertices.size() / OverlayFloatsPerVertex;
        batch.count = batch.vertices.size() / OverlayFloatsPerVertex;
        _overlayVertices.insert(_overlayVertices.end(), batch.vertices.begin(), batch.vertices.end());
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, _overlayBuffer);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(_overlayVertices.size() * sizeof(float)), _overlayVertices.data(),
                   GL_STREAM_DRAW);
    const ShaderProgram* bound = nullptr;
    // Mirrors the GL state so that it is changed only where the kind requires it; the starting
    // value matches what the callers have enabled.
    bool blending = true;
    for (const Batch2D& batch : _batches2D) {
        const ShaderProgram* program = batch.kind == Quad2D::Rounded ? _rectProgram.get()
                                       : batch.kind == Quad2D::Image ? _imageProgram.get()
                                                                     : _flatProgram.get();
        if (program != bound) {
            program->Use();
            bound = program;
        }
        // Blending an opaque colour gives the colour: without it, the driver only writes.
        if ((batch.kind != Quad2D::Opaque) != blending) {
            blending = !blending;
            if (blending) {
                gl::Enable(GL_BLEND);
            } else {
                gl::Disable(GL_BLEND);
            }
        }
        if (batch.kind == Quad2D::Image) gl::BindTexture(GL_TEXTURE_2D, batch.texture);
        gl::DrawArrays(GL_TRIANGLES, GLint(batch.first), GLsizei(batch.count));
    }
    // Leaves blending on, which the next flush assumes.
    if (!blending) gl::Enable(GL_BLEND);
    _overlayVertices.clear();
    _batches2D.clear();
}

// Queues one textured quad a line, with the block centred vertically on the anchor and each line
// placed on its own by the alignment.
void Renderer::AddText(const TextCommand& command, const ReferenceLayout& layout) {
    // Text is rasterised at its final device size, so it is not rescaled: size 20 at scale 1.5
    // gives 30 pixels. The minimum of 1 covers tiny windows.
    const int pixelSize = std::max(1, int(std::lround(command.size * layout.scale)));
    std::vector<std::string> lines;
    std::stringstream stream(command.text);
    // An empty line in the middle is kept, while a single break at the end adds none: "a\n\nb"
    // gives three lines, "a\n" one and an empty text none.
    for (std::string line; std::getline(stream, line, '\n');) {
        lines.push_back(line);
    }
    // The line height is in device pixels and is divided by the scale to get back to reference
    // units. Three lines of 24 units then start 36 above the anchor.
    const float lineHeight = float(_text->LineSkip(pixelSize, command.weight)) / layout.scale;
    float top = command.anchor.y - lineHeight * float(lines.size()) * 0.5f;
    const glm::vec4 colour = Premultiplied(command.color);
    for (const std::string& line : lines) {
        const TextTexture* texture = _text->Line(line, pixelSize, command.weight);
        if (texture != nullptr) {
            const glm::vec2 size = glm::vec2(texture->pixelSize) / layout.scale;
            float left = command.anchor.x;
            if (command.align == TextAlign::Center) {
                left -= size.x * 0.5f;
            } else if (command.align == TextAlign::Right) {
                left -= size.x;
            }
            // Whole device pixels keep glyphs crisp.
            const glm::vec2 origin =
                glm::round(glm::vec2(left, top + (lineHeight - size.y) * 0.5f) * layout.scale) / layout.scale;
            const glm::vec2 corners[4] = {origin, origin + glm::vec2(size.x, 0), origin + size,
                                          origin + glm::vec2(0, size.y)};
            const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // The colour tints the line's texture, so the same text in another colour can share
            // it.
            AddQuad2D(corners, uvs, size * 0.5f, 0.0f, 0.0f, colour, texture->texture);
        }
        // Moves on even if the line has no texture, so a blank line keeps its space.
        top += lineHeight;
    }
}

// Draws the 3D models of one screen over the 2D picture so far. It leaves the GL state set up for
// meshes, so Draw2D calls Begin2D again before the next 2D command.
void Renderer::DrawScreenLayer(const DrawList& list, const ScreenLayer& layer, const ReferenceLayout& layout) {
    // The queued commands belong below the models and must reach the window first, both for the
    // order and because CopyUnderLayer reads them from there.
    Flush2D();
    // Wraps the items in a list of their own, so that DrawMeshes can be used as it is, with the
    // screens' camera and light in place of the world's.
    DrawList layerList;
    layerList.view = list.screenView;
    layerList.lighting = list.screenLighting;
    for (const DrawItem& item : layer.items) layerList.Add(item);
    const float aspect = ReferenceLayout::ReferenceWidth / ReferenceLayout::ReferenceHeight;
    const glm::mat4 viewProjection = layerList.view.Projection(aspect) * layerList.view.View();
    // The models' parts of the picture so far are copied into the multisampled framebuffer, the models drawn over
    // them there and those parts resolved back: only the models' boxes pay for the samples.
    const std::vector<PixelBox> boxes =
        UsesWorldTarget() ? CoveredBoxes(layerList.Items(), nullptr, layerList.view, viewProjection, layout)
                          : std::vector<PixelBox>{};
    bool multisampled = false;
    for (const PixelBox& box : boxes) {
        // The copy has to come first: it reads from the window, and BeginWorldTarget then binds
        // the other framebuffer. If either fails, the models are drawn below without smoothing.
        if (!CopyUnderLayer(layout, box) || !BeginWorldTarget(layout)) break;
        multisampled = true;
        gl::Scissor(box.from.x, box.from.y, box.to.x - box.from.x, box.to.y - box.from.y);
        // The copy is as large as the drawable, so the full-screen triangle must span all of it
        // for texels to meet their own pixels. The scissor limits the drawing to the box.
        gl::Viewport(0, 0, layout.drawableSize.x, layout.drawableSize.y);
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_BLEND);
        gl::Disable(GL_CULL_FACE);
        _backdropCopyProgram->Use();
        gl::Uniform1i(_backdropCopyProgram->Uniform("uTexture"), 0);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, _layerTexture);
        gl::BindVertexArray(_emptyVertexArray);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        const GLint viewportY = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
        gl::Viewport(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
        // A depth buffer of its own: the play field's depths must not hide a screen's model.
        gl::DepthMask(GL_TRUE);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        DrawMeshes(layerList, viewProjection);
        ResolveWorldTarget(layout, box);
    }
    if (!multisampled) {
        gl::DepthMask(GL_TRUE);
        // The scissor is the content rectangle here. Clearing the window's depth is harmless to
        // the world, whose drawing is finished.
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        DrawMeshes(layerList, viewProjection);
    }
}

// Copies the box from the window into a texture of the drawable's size, at the same coordinates.
// It returns false after any GL error, and from then on without trying until the GPU resources are
// released.
bool Renderer::CopyUnderLayer(const ReferenceLayout& layout, const PixelBox& box) {
    if (_layerCopyFailed) return false;
    const glm::ivec2 size = glm::max(layout.drawableSize, glm::ivec2(1));
    // Drops older errors, so that the check at the end speaks only for this copy.
    while (gl::GetError() != GL_NO_ERROR) {}
    gl::ActiveTexture(GL_TEXTURE0);
    if (_layerTexture == 0 || size != _layerSize) {
        if (_layerTexture == 0) gl::GenTextures(1, &_layerTexture);
        gl::BindTexture(GL_TEXTURE_2D, _layerTexture);
        // Without alpha: a window without it copies into this too (GL ES copies only to fewer channels).
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size.x, size.y, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        SampleClamped(GL_NEAREST, GL_NEAREST);
        _layerSize = size;
    }
    gl::BindTexture(GL_TEXTURE_2D, _layerTexture);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::CopyTexSubImage2D(GL_TEXTURE_2D, 0, box.from.x, box.from.y, box.from.x, box.from.y, box.to.x - box.from.x,
                          box.to.y - box.from.y);
    if (gl::GetError() == GL_NO_ERROR) return true;
    // The model is then drawn at one sample, rather than over a wrong picture.
    _layerCopyFailed = true;
    return false;
}

// Puts back all state the 2D pass needs, which is why it is called at the start of Draw2D and
// again after screen layers. The first blend factor is GL_ONE because the colours are
// premultiplied.
void Renderer::Begin2D(const ReferenceLayout& layout) {
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Set2DUniforms({ReferenceLayout::ReferenceWidth, ReferenceLayout::ReferenceHeight}, 1.0f / layout.scale);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(_overlayVertexArray);
}

// Uniforms belong to their program, so each has to be made current in turn; the image program is
// the one without uPixel. uPixel is the least edge width, which smooths even a hard-edged
// rectangle over one device pixel: at scale 2 that is 0.5 units.
void Renderer::Set2DUniforms(glm::vec2 referenceSize, float pixel) {
    _rectProgram->Use();
    gl::Uniform2f(_rectProgram->Uniform("uReferenceSize"), referenceSize.x, referenceSize.y);
    gl::Uniform1f(_rectProgram->Uniform("uPixel"), pixel);
    _imageProgram->Use();
    gl::Uniform2f(_imageProgram->Uniform("uReferenceSize"), referenceSize.x, referenceSize.y);
    gl::Uniform1i(_imageProgram->Uniform("uTexture"), 0);
    _flatProgram->Use();
    gl::Uniform2f(_flatProgram->Uniform("uReferenceSize"), referenceSize.x, referenceSize.y);
    gl::Uniform1f(_flatProgram->Uniform("uPixel"), pixel);
}

// Works in two passes over the commands: one from last to first to collect what hides what, then
// one in drawing order to queue them, with screen layers drawn at their places between.
void Renderer::Draw2D(const DrawList& list, const ReferenceLayout& layout) {
    Begin2D(layout);
    _overlayVertices.clear();
    _batches2D.clear();
    // An opaque rectangle's inside hides whatever was drawn there before it (a veil under a panel, a panel under
    // its buttons): those parts are left out. Only the 2D commands are cut; a screen's model is drawn whole.
    // _hiders runs from the last command back, so the ones of the commands after command i are the first
    // hidersAfter[i].
    const float pixel = 1.0f / layout.scale;
    _hiders.clear();
    std::vector<std::size_t> hidersAfter(list.Commands().size(), 0);
    for (std::size_t index = list.Commands().size(); index-- > 0;) {
        // Stored before the command's own hiders are added, so that it does not hide itself. With
        // three commands of which only the last is an opaque panel, the entries are 2, 2 and 0.
        hidersAfter[index] = _hiders.size();
        const auto* rect = std::get_if<RectCommand>(&list.Commands()[index]);
        const Inside inside = rect != nullptr ? OpaqueInside(*rect, pixel) : Inside{};
        if (inside.wideTo.x > inside.wideFrom.x) {
            // Both bars of the plus are added, as a hider is a plain box and the corners outside
            // the plus may be see-through.
            _hiders.push_back({inside.wideFrom, inside.wideTo});
            _hiders.push_back({inside.tallFrom, inside.tallTo});
        }
    }

    const std::vector<ScreenLayer>& layers = list.ScreenLayers();
    std::size_t nextLayer = 0;
    // Draws the layers whose place has come, given how many commands precede it. The loop stops at
    // the first layer that is not yet due, so it relies on the layers being stored in rising order
    // of afterCommands.
    const auto drawLayersDue = [&](std::size_t commandsDrawn) {
        bool drew = false;
        for (; nextLayer < layers.size() && layers[nextLayer].afterCommands <= commandsDrawn; ++nextLayer) {
            DrawScreenLayer(list, layers[nextLayer], layout);
            drew = true;
        }
        if (drew) Begin2D(layout);
    };
    for (std::size_t drawn = 0; drawn < list.Commands().size(); ++drawn) {
        drawLayersDue(drawn);
        const Command2D& command = list.Commands()[drawn];
        // Limits the cutting to hiders from later commands; an earlier rectangle lies below this
        // one and must not remove parts of it.
        _hidersAfter = hidersAfter[drawn];
        // Blending is premultiplied, so a command without opacity leaves every pixel as it was;
        // a full-screen one would still cost a whole screen of fragments.
        if (std::visit([](const auto& c) { return c.color.w <= 0.0f; }, command)) continue;
        if (const auto* rect = std::get_if<RectCommand>(&command)) {
            AddRect2D(*rect, 1.0f / layout.scale);
        } else if (const auto* sprite = std::get_if<SpriteCommand>(&command)) {
            // Keeps the index inside the atlas whatever value the image has.
            const int index = std::clamp(static_cast<int>(sprite->image), 0, SpriteCount - 1);
            // Division rounded up: 20 sprites in 8 columns would take (20 + 7) / 8 = 3 rows.
            const int rows = (SpriteCount + AtlasColumns - 1) / AtlasColumns;
            // The cell's top left corner in uv units. Index 10 is column 2 and row 1, so u starts
            // at 2 / 8 = 0.25.
            const glm::vec2 cell(float(index % AtlasColumns) / AtlasColumns, float(index / AtlasColumns) / float(rows));
            const glm::vec2 cellSize(1.0f / AtlasColumns, 1.0f / float(rows));
            const glm::vec2 centre = sprite->area.Center();
            const glm::vec2 half = sprite->area.size * 0.5f;
            const float angle = glm::radians(sprite->rotationDegrees);
            const auto turn = [&](glm::vec2 offset) {
                // y is down on the canvas, so this turns clockwise on screen.
                return centre + glm::vec2(offset.x * std::cos(angle) - offset.y * std::sin(angle),
                                          offset.x * std::sin(angle) + offset.y * std::cos(angle));
            };
            // In cyclic order from the top left, matching the uvs below, so the picture turns
            // along with the quad.
            const glm::vec2 corners[4] = {turn({-half.x, -half.y}), turn({half.x, -half.y}), turn({half.x, half.y}),
                                          turn({-half.x, half.y})};
            const glm::vec2 uvs[4] = {cell, cell + glm::vec2(cellSize.x, 0), cell + cellSize,
                                      cell + glm::vec2(0, cellSize.y)};
            AddQuad2D(corners, uvs, half, 0.0f, 0.0f, Premultiplied(sprite->color), _spriteAtlas);
        } else if (const auto* text = std::get_if<TextCommand>(&command)) {
            AddText(*text, layout);
        }
    }
    Flush2D();
    // Turns the cutting off before the function ends. Otherwise the fade quad, which uses other
    // units, would later be tested against this frame's hiders.
    _hidersAfter = 0;
    // Layers placed after the last command have had no loop step to draw them.
    drawLayersDue(list.Commands().size());
}

// Reads the window's picture as it stands, with the top row first. A multisampled window goes
// through a temporary framebuffer, which is deleted again here.
RgbaImage Renderer::ReadPixels(const ReferenceLayout& layout) const {
    RgbaImage image(layout.drawableSize.x, layout.drawableSize.y);
    std::vector<std::uint8_t> rows(image.pixels.size());
    // A multisampled back buffer is resolved into a plain one first: GL ES cannot read it directly.
    GLuint resolved = 0, colour = 0;
    if (_windowSamples > 0) {
        gl::GenFramebuffers(1, &resolved);
        gl::GenRenderbuffers(1, &colour);
        for (const GLenum format : ResolveFormats(_resolveFormat)) {
            gl::BindRenderbuffer(GL_RENDERBUFFER, colour);
            gl::RenderbufferStorage(GL_RENDERBUFFER, format, image.width, image.height);
            gl::BindFramebuffer(GL_FRAMEBUFFER, resolved);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
            // As elsewhere, the resolve works only if the format suits the window, so the two are
            // tried in turn and the good one is remembered.
            if (CopyDrawable(resolved, layout.drawableSize)) {
                _resolveFormat = format;
                break;
            }
        }
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    }
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (_windowSamples > 0) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::DeleteFramebuffers(1, &resolved);
        gl::DeleteRenderbuffers(1, &colour);
    }
    // GL returns the bottom row first while images start at the top, so the rows are copied in
    // reverse: with a height of 4, row 0 comes from row 3.
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.pixels[std::size_t(y) * rowBytes], &rows[std::size_t(image.height - 1 - y) * rowBytes],
                    rowBytes);
    }
    // The frame's blending leaves arbitrary alpha in the window, and a viewer would show that as
    // transparency, so the picture is made opaque.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image;
}

// Copies the whole window into the given framebuffer and tells by the GL error state whether that
// worked. It returns with the window bound and the scissor test off, which callers must allow for.
bool Renderer::CopyDrawable(GLuint framebuffer, glm::ivec2 size) const {
    while (gl::GetError() != GL_NO_ERROR) {}
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl::BlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return gl::GetError() == GL_NO_ERROR;
}

// Renders the old list once more into the window and keeps a copy in a texture for DrawFadeQuad.
// The next Render overwrites the window. Which layer is asked for decides whether the old screens
// are part of the copy.
void Renderer::CaptureCrossFade(const DrawList& old, const ReferenceLayout& layout, CrossFadeLayer layer) {
    if (!_gpuReady) {
        // Without a GPU there is no picture, and one kept from an earlier fade must not be shown
        // instead.
        _fadeKept = false;
        return;
    }
    const glm::ivec2 size = glm::max(layout.drawableSize, glm::ivec2(1));
    _fadeLayer = layer;
    // At zero opacity Render does not draw an under-screens fade, so the previous fade's picture
    // cannot get into the new copy.
    _fadeOpacity = 0;
    _capturingWorld = layer == CrossFadeLayer::UnderScreens;
    Render(old, layout);
    // Back to normal at once, as the flag would make later frames leave out their screens.
    _capturingWorld = false;
    for (const GLenum format : ResolveFormats(_resolveFormat)) {
        // Storage is made anew only for another size or format; otherwise the texture from an
        // earlier fade is used again.
        if (_fadeTexture == 0 || size != _fadeSize || format != _fadeFormat) {
            if (_fadeTexture == 0) gl::GenTextures(1, &_fadeTexture);
            gl::BindTexture(GL_TEXTURE_2D, _fadeTexture);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GLint(format), size.x, size.y, 0, format == GL_RGB8 ? GL_RGB : GL_RGBA,
                           GL_UNSIGNED_BYTE, nullptr);
            SampleClamped(GL_LINEAR, GL_LINEAR);
#if !defined(__EMSCRIPTEN__)
            // The old picture covers fully, whatever alpha the frame left behind. WebGL has no
            // swizzles; its canvas is opaque, so alpha is one there anyway.
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
#endif
            if (_fadeFramebuffer == 0) gl::GenFramebuffers(1, &_fadeFramebuffer);
            gl::BindFramebuffer(GL_FRAMEBUFFER, _fadeFramebuffer);
            gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _fadeTexture, 0);
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            _fadeSize = size;
            _fadeFormat = format;
        }
        // A format that does not suit the window fails here and the loop makes the texture again
        // in the other one.
        if (CopyDrawable(_fadeFramebuffer, size)) {
            _resolveFormat = format;
            _fadeKept = true;
            return;
        }
    }
    // No copy could be made: better no fade than a wrong picture.
    _fadeKept = false;
}

// For a fade over the whole picture, to be called after Render, since it covers what is already in
// the window. The under-screens kind is drawn within Render and is ignored here.
void Renderer::DrawCrossFade(const ReferenceLayout& layout) {
    if (_fadeLayer == CrossFadeLayer::WholePicture) DrawFadeQuad(layout);
}

// Left out while capturing, when the fade's texture is about to be replaced.
void Renderer::DrawCrossFadeUnderScreens(const ReferenceLayout& layout) {
    if (_fadeLayer != CrossFadeLayer::UnderScreens || _capturingWorld || _fadeOpacity <= 0.0f) return;
    DrawFadeQuad(layout);
    // Back to the content rectangle for the screens.
    const GLint viewportY = layout.drawableSize.y - layout.viewportOrigin.y - layout.viewportSize.y;
    // DrawFadeQuad has widened the viewport to the drawable and switched the scissor off. The
    // scissor's rectangle itself is unchanged, so enabling it is enough.
    gl::Viewport(layout.viewportOrigin.x, viewportY, layout.viewportSize.x, layout.viewportSize.y);
    gl::Enable(GL_SCISSOR_TEST);
}

// Lays the kept picture over the whole drawable, bars included, because it was copied at that
// size. It does nothing without opacity, a kept picture or a GPU. Viewport, scissor test and 2D
// uniforms are left changed.
void Renderer::DrawFadeQuad(const ReferenceLayout& layout) {
    if (_fadeOpacity <= 0.0f || !_fadeKept || !_gpuReady) return;
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Viewport(0, 0, layout.drawableSize.x, layout.drawableSize.y);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // One quad over the whole drawable, in units of the drawable; texture rows run bottom up.
    Set2DUniforms({1.0f, 1.0f}, 1.0f);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(_overlayVertexArray);
    // Anything still queued would use canvas units and be drawn wrongly with the uniforms just
    // set.
    _overlayVertices.clear();
    _batches2D.clear();
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // v runs from 1 at the top to 0 at the bottom, since the copied texture has its first row at
    // the bottom.
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The same value in all four components is white premultiplied by the opacity. At 0.25 the
    // result is a quarter of the old picture plus three quarters of the new one.
    AddQuad2D(corners, uvs, {0.5f, 0.5f}, 0.0f, 0.0f, glm::vec4(std::clamp(_fadeOpacity, 0.0f, 1.0f)), _fadeTexture);
    Flush2D();
}

// Measures with the same pixel rounding, line splitting and line height as AddText, so the result
// fits what will be drawn. It is in reference units: the width of the widest line and the height
// of all lines, or zero for an empty text.
glm::vec2 Renderer::MeasureText(const std::string& text, float size, FontWeight weight, const ReferenceLayout& layout) {
    const int pixelSize = std::max(1, int(std::lround(size * layout.scale)));
    glm::vec2 result(0.0f);
    std::stringstream stream(text);
    int lineCount = 0;
    for (std::string line; std::getline(stream, line, '\n');) {
        // Each line is measured in device pixels and divided by the scale; 150 pixels at scale 1.5
        // are 100 units.
        result.x = std::max(result.x, float(_text->Measure(line, pixelSize, weight).x) / layout.scale);
        ++lineCount;
    }
    result.y = float(lineCount * _text->LineSkip(pixelSize, weight)) / layout.scale;
    return result;
}

}  // namespace platform
