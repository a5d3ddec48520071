// The GL renderer: meshes, then one batched pass for the widgets.
#include "platform/render/GlRenderer.h"


#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/LabelLayout.h"
#include "platform/render/MeshDetail.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprites.h"

namespace lr {

namespace {

// Lighting is worked out at the vertices and blended across each triangle: the shapes are flat-sided or
// finely divided, and a software renderer pays for every instruction run at each pixel.
// Shader bodies follow the version line of the context's kind (GlApi.h). Every shader states its precision:
// ES fragment shaders have no default for floats, and desktop GL takes the statement and ignores it.
constexpr const char* MeshVertexShader = R"(precision highp float;
precision highp int;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// One instance a shape: its world matrix, the matrix for its normals and its colour.
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormalMatrix;
layout(location = 9) in vec4 iColour;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform float uAmbient;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uSpecular;
uniform float uShininess;
out vec4 vColour;
out float vFog;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(iNormalMatrix * aNormal);
  vec3 toCamera = uCameraPosition - world.xyz;
  // Thin shapes are seen from both sides; light the side that faces the camera.
  if (dot(n, toCamera) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vec3 ambient = uAmbient * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 lit = iColour.rgb * (ambient + (1.0 - uAmbient) * diffuse * uLightColour);
  if (uSpecular > 0.0 && diffuse > 0.0) {
    vec3 halfway = normalize(normalize(toCamera) - uLightDirection);
    lit += uSpecular * pow(max(dot(n, halfway), 0.0), uShininess) * uLightColour;
  }
  vColour = vec4(lit, iColour.a);
  vFog = uFog != 0 ? clamp((uFogEnd - length(toCamera)) / max(uFogEnd - uFogStart, 0.0001), 0.0, 1.0) : 1.0;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* MeshFragmentShader = R"(precision highp float;
precision highp int;
in vec4 vColour;
in float vFog;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
  fragColour = vec4(mix(uFogColour, vColour.rgb, vFog), vColour.a);
}
)";

constexpr const char* UiVertexShader = R"(precision highp float;
precision highp int;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aShape;   // position from the shape's centre, and its half size
layout(location = 5) in vec2 aCorner;  // corner radius, edge softness
uniform vec2 uViewport;
uniform float uDepth;
out vec2 vUv;
out vec4 vColour;
flat out int vMode;
out vec4 vShape;
out vec2 vCorner;
void main() {
  vUv = aUv;
  vColour = aColour;
  vMode = int(aMode + 0.5);
  vShape = aShape;
  vCorner = aCorner;
  gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, uDepth, 1.0);
}
)";

// Output is premultiplied (the blend is one, one minus source alpha), so colour glyphs and sprites, which are
// stored premultiplied, filter without dark fringes.
constexpr const char* UiFragmentShader = R"(precision highp float;
precision highp int;
in vec2 vUv;
in vec4 vColour;
flat in int vMode;
in vec4 vShape;
in vec2 vCorner;
uniform sampler2D uAtlas;
uniform sampler2D uColourAtlas;
out vec4 fragColour;
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + vec2(radius);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
  if (vMode == 1) {
    float a = texture(uAtlas, vUv).r * vColour.a;
    fragColour = vec4(vColour.rgb * a, a);
  } else if (vMode == 2) {
    fragColour = texture(uColourAtlas, vUv) * vec4(vColour.rgb * vColour.a, vColour.a);
  } else {
    // Distance to the rounded rectangle's edge: a pixel's coverage for sharp shapes, a blur for soft ones.
    float d = RoundedBox(vShape.xy, vShape.zw, vCorner.x);
    float a = vCorner.y > 0.0 ? 1.0 - smoothstep(-vCorner.y, vCorner.y, d) : clamp(0.5 - d, 0.0, 1.0);
    a *= vColour.a;
    fragColour = vec4(vColour.rgb * a, a);
  }
}
)";

GLuint CompileShader(GLenum kind, gl::ContextKind context, const char* body, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const char* parts[] = {gl::ShaderVersionLine(context), body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  error = "shader does not compile: " + log;
  glDeleteShader(shader);
  return 0;
}

GLuint LinkProgram(gl::ContextKind context, const char* vertex, const char* fragment, std::string& error) {
  const GLuint vs = CompileShader(GL_VERTEX_SHADER, context, vertex, error);
  if (!vs) return 0;
  const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, context, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  error = "shader program does not link: " + log;
  glDeleteProgram(program);
  return 0;
}

// The six planes of a view (Gribb and Hartmann's extraction from the view-projection matrix), for leaving out
// shapes whose bounding sphere lies wholly outside one of them.
struct Frustum {
  glm::vec4 Planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    Planes[0] = t[3] + t[0];
    Planes[1] = t[3] - t[0];
    Planes[2] = t[3] + t[1];
    Planes[3] = t[3] - t[1];
    Planes[4] = t[3] + t[2];
    Planes[5] = t[3] - t[2];
    for (glm::vec4& p : Planes) p /= std::max(glm::length(glm::vec3(p)), 1e-6f);
  }
  bool MayShow(const MeshDraw& draw) const {
    const Vec3 centre(draw.World[3]);
    // Half the box's diagonal, stretched by the largest scale of the world matrix.
    const float scale = std::max({glm::length(Vec3(draw.World[0])), glm::length(Vec3(draw.World[1])),
                                  glm::length(Vec3(draw.World[2]))});
    const float radius = 0.5f * glm::length(draw.Shape.Size) * scale + 1e-3f;
    for (const glm::vec4& p : Planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

// What the mesh shader reads for each shape drawn.
struct MeshInstance {
  float Model[16];
  float NormalMatrix[9];
  float Colour[4];
};

struct GpuMesh {
  GLuint Vao = 0, Vbo = 0, Ebo = 0;
  GLsizei IndexCount = 0;
};

struct UiVertex {
  float X, Y, U, V;
  float R, G, B, A;
  float Mode;  // 0: a shape, 1: a coverage glyph, 2: a colour glyph or sprite
  float LocalX, LocalY, HalfW, HalfH;
  float Radius, Soft;
};

enum UiMode { ShapeMode = 0, GlyphMode = 1, ColourMode = 2 };

// Everything a cached layout depends on besides the rectangle's position.
struct LayoutKey {
  std::string Text;
  float FontSize = 0, AutoMin = 0, AutoMax = 0, Width = 0, Height = 0, Scale = 1;
  bool AutoSize = false, RightToLeft = false, WordWrap = false;
  TextAlignment Alignment;
  bool operator==(const LayoutKey&) const = default;
};

// Compared field by field so that an unchanged label costs no copy of its text each frame.
bool Matches(const LayoutKey& key, const Label& label, const Rect& area, float scale) {
  return key.FontSize == label.FontSize() && key.AutoMin == label.AutoSizeMin() && key.AutoMax == label.AutoSizeMax() &&
         key.Width == area.width && key.Height == area.height && key.Scale == scale && key.AutoSize == label.AutoSize() &&
         key.RightToLeft == label.RightToLeft() && key.WordWrap == label.WordWrap() && key.Alignment == label.Alignment() &&
         key.Text == label.Text();
}

LayoutKey KeyOf(const Label& label, const Rect& area, float scale) {
  return {label.Text(),     label.FontSize(),   label.AutoSizeMin(), label.AutoSizeMax(), area.width,
          area.height,      scale,              label.AutoSize(),    label.RightToLeft(), label.WordWrap(),
          label.Alignment()};
}

// The atlases start this small and double in height when they fill, up to the largest; a full atlas of the
// largest size starts afresh. The game's texts and icons fit in the first size.
constexpr int AtlasWidth = 1024;
constexpr int AtlasFirstHeight = 256;
constexpr int AtlasMaxHeight = 1024;

// The key of a sprite's pixels in the colour atlas: apart from every glyph key by its face number.
constexpr std::uint32_t SpriteFaceBit = 0x80000000u;

// Sprites drawn by code are drawn again at the size they show, rounded up so that a size that moves a
// little does not redraw them every frame; large ones are drawn at most this big and stretched.
constexpr int SpriteSizeStep = 8;
constexpr int LargestSprite = 1024;
// Sprites larger than this on either side get a texture of their own: a few of them would fill the atlas, and
// an atlas that fills every frame draws all its sprites again every frame.
constexpr int LargestAtlasSprite = 256;
// A sprite texture not drawn for this many frames goes.
constexpr long long SpriteTextureFrames = 120;

int SpriteSizeFor(float pixels) {
  const int size = static_cast<int>(std::ceil(std::max(pixels, 1.0f) / SpriteSizeStep)) * SpriteSizeStep;
  return std::min(size, LargestSprite);
}

// Blinks once a second, shown in its first half, and shown at once whenever it moves.
constexpr double CaretPeriod = 1.0;

struct CachedLayout {
  LayoutKey Key;
  std::optional<LabelLayout> Layout;  // none: the text facility refused it (logged when it was made)
  long long LastUsed = 0;
};

}  // namespace

struct GlRenderer::Impl {
  GLuint meshProgram = 0, uiProgram = 0;
  std::map<MeshKey, GpuMesh> meshes;
  GLuint instanceVbo = 0;
  std::size_t instanceCapacity = 0;
  std::vector<MeshInstance> instances;  // kept, so each frame reuses its storage
  struct MeshRun {
    const GpuMesh* Mesh;
    std::size_t First, Count;
  };
  std::vector<MeshRun> runs;
  std::vector<std::pair<MeshKey, std::size_t>> opaqueOrder;
  std::vector<bool> visible;
  GLuint uiVao = 0, uiVbo = 0, atlasTexture = 0, colourTexture = 0;
  GlyphAtlas atlas{AtlasWidth, AtlasFirstHeight};
  GlyphAtlas colourAtlas{AtlasWidth, AtlasFirstHeight, 1, 4};
  std::vector<UiVertex> batch;
  std::size_t bufferCapacity = 0;  // vertices the GL buffer holds
  // The frame's batches go into the buffer one after another (uiUsed vertices so far), so its store is
  // replaced once a frame, not once a batch: a browser clears every new store it is given, in full.
  std::size_t uiUsed = 0;
  bool uiStoreFresh = false;  // the store was made this frame
  std::unordered_map<std::string, std::uint32_t> spriteIds;
  struct SpriteTexture {
    GLuint Texture = 0;
    long long LastUsed = 0;
  };
  std::map<GlyphAtlas::Key, SpriteTexture> spriteTextures;
  std::uint64_t caretVersion = 0;
  double caretShownSince = 0;

  std::unique_ptr<TextShaper> shaper;
  bool shaperFailed = false;
  std::unordered_map<const Label*, CachedLayout> layouts;
  long long frame = 0;

  // Uniform locations of the mesh program.
  GLint uViewProjection = -1, uLightDirection = -1,
        uLightColour = -1, uAmbient = -1, uCameraPosition = -1, uFog = -1, uFogColour = -1, uFogStart = -1,
        uFogEnd = -1, uViewport = -1, uDepth = -1, uAtlas = -1, uColourAtlas = -1, uAmbientSky = -1, uAmbientGround = -1,
        uSpecular = -1, uShininess = -1;

  ~Impl() {
    for (auto& [key, m] : meshes) {
      glDeleteVertexArrays(1, &m.Vao);
      glDeleteBuffers(1, &m.Vbo);
      glDeleteBuffers(1, &m.Ebo);
    }
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteTextures(1, &atlasTexture);
    glDeleteTextures(1, &colourTexture);
    for (auto& [key, t] : spriteTextures) glDeleteTextures(1, &t.Texture);
    glDeleteProgram(meshProgram);
    glDeleteProgram(uiProgram);
  }

  bool Build(gl::ContextKind context, std::string& error) {
    meshProgram = LinkProgram(context, MeshVertexShader, MeshFragmentShader, error);
    if (!meshProgram) return false;
    uiProgram = LinkProgram(context, UiVertexShader, UiFragmentShader, error);
    if (!uiProgram) return false;
    uViewProjection = glGetUniformLocation(meshProgram, "uViewProjection");
    uLightDirection = glGetUniformLocation(meshProgram, "uLightDirection");
    uLightColour = glGetUniformLocation(meshProgram, "uLightColour");
    uAmbient = glGetUniformLocation(meshProgram, "uAmbient");
    uCameraPosition = glGetUniformLocation(meshProgram, "uCameraPosition");
    uFog = glGetUniformLocation(meshProgram, "uFog");
    uFogColour = glGetUniformLocation(meshProgram, "uFogColour");
    uFogStart = glGetUniformLocation(meshProgram, "uFogStart");
    uFogEnd = glGetUniformLocation(meshProgram, "uFogEnd");
    uAmbientSky = glGetUniformLocation(meshProgram, "uAmbientSky");
    uAmbientGround = glGetUniformLocation(meshProgram, "uAmbientGround");
    uSpecular = glGetUniformLocation(meshProgram, "uSpecular");
    uShininess = glGetUniformLocation(meshProgram, "uShininess");
    uViewport = glGetUniformLocation(uiProgram, "uViewport");
    uDepth = glGetUniformLocation(uiProgram, "uDepth");
    uAtlas = glGetUniformLocation(uiProgram, "uAtlas");
    uColourAtlas = glGetUniformLocation(uiProgram, "uColourAtlas");

    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, U)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, R)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, Mode)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, LocalX)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, Radius)));
    glBindVertexArray(0);

    atlasTexture = MakeAtlasTexture(atlas, GL_R8, GL_RED);
    colourTexture = MakeAtlasTexture(colourAtlas, GL_RGBA8, GL_RGBA);
    return true;
  }

  static GLuint MakeAtlasTexture(const GlyphAtlas& source, GLint internalFormat, GLenum format) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    AllocateAtlas(source, texture, internalFormat, format);
    return texture;
  }

  // Storage without contents: each bitmap brings its own cleared frame (GlyphAtlas::Upload).
  static void AllocateAtlas(const GlyphAtlas& source, GLuint texture, GLint internalFormat, GLenum format) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, source.Width(), source.Height(), 0, format, GL_UNSIGNED_BYTE, nullptr);
  }

  // The bitmaps inserted since the last upload go to the GPU, each with its frame.
  static void Upload(GlyphAtlas& source, GLuint texture, GLenum format, GLenum unit) {
    if (!source.Dirty()) return;
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const GlyphAtlas::Upload& u : source.Pending())
      glTexSubImage2D(GL_TEXTURE_2D, 0, u.X, u.Y, u.Width, u.Height, format, GL_UNSIGNED_BYTE, u.Pixels.data());
    source.MarkClean();
    if (unit != GL_TEXTURE0) glActiveTexture(GL_TEXTURE0);
  }

  const GpuMesh& MeshFor(const MeshKey& key) {
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second;
    const MeshData data = BuildUnitMesh(key);
    GpuMesh m;
    m.IndexCount = static_cast<GLsizei>(data.Indices.size());
    glGenVertexArrays(1, &m.Vao);
    glGenBuffers(1, &m.Vbo);
    glGenBuffers(1, &m.Ebo);
    glBindVertexArray(m.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                 data.Vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.Ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint32_t)),
                 data.Indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint location = 2; location <= 9; ++location) {
      glEnableVertexAttribArray(location);
      glVertexAttribDivisor(location, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
    return meshes.emplace(key, m).first->second;
  }

  // The unit mesh a shape is drawn with at the size it shows in this frame's camera.
  static MeshKey KeyOnScreen(const MeshDraw& draw, const CameraView& camera, Vec2 viewport) {
    return MeshKeyFor(draw.Shape, DetailOnScreen(draw, camera, viewport.y));
  }

  // Points the bound mesh's instance attributes at the instance buffer from instance `first` on (there is
  // no base instance in OpenGL 3.3).
  void PointInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const std::size_t base = first * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(MeshInstance, Model) + column * 4 * sizeof(float)));
    for (GLuint column = 0; column < 3; ++column)
      glVertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(MeshInstance, NormalMatrix) + column * 3 * sizeof(float)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(MeshInstance, Colour)));
  }

  void AddInstance(const MeshDraw& draw) {
    const glm::mat4 model = draw.World * UnitMeshScale(draw.Shape);
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    MeshInstance& instance = instances.emplace_back();
    std::copy_n(glm::value_ptr(model), 16, instance.Model);
    std::copy_n(glm::value_ptr(normalMatrix), 9, instance.NormalMatrix);
    instance.Colour[0] = draw.Colour.r;
    instance.Colour[1] = draw.Colour.g;
    instance.Colour[2] = draw.Colour.b;
    instance.Colour[3] = draw.Colour.a;
  }

  void DrawMeshes(const DrawList& list, Vec2 viewport) {
    const CameraView& camera = *list.Camera;
    const RenderSettings& s = list.Settings;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(meshProgram);
    const glm::mat4 viewProjection = camera.Projection * camera.View;
    glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    Vec3 light = s.LightDirection;
    light = glm::length(light) > 1e-6f ? glm::normalize(light) : Vec3(0.0f, -1.0f, 0.0f);
    glUniform3f(uLightDirection, light.x, light.y, light.z);
    glUniform3f(uLightColour, s.LightColour.r, s.LightColour.g, s.LightColour.b);
    glUniform1f(uAmbient, std::clamp(s.Ambient, 0.0f, 1.0f));
    glUniform3f(uCameraPosition, camera.Position.x, camera.Position.y, camera.Position.z);
    glUniform1i(uFog, s.Fog ? 1 : 0);
    glUniform3f(uFogColour, s.FogColour.r, s.FogColour.g, s.FogColour.b);
    glUniform1f(uFogStart, s.FogStart);
    glUniform1f(uFogEnd, s.FogEnd);
    glUniform3f(uAmbientSky, s.AmbientSky.r, s.AmbientSky.g, s.AmbientSky.b);
    glUniform3f(uAmbientGround, s.AmbientGround.r, s.AmbientGround.g, s.AmbientGround.b);
    glUniform1f(uSpecular, std::max(s.Specular, 0.0f));
    glUniform1f(uShininess, std::max(s.Shininess, 1.0f));
    // Opaque shapes go in one instanced draw for each unit mesh (the depth test orders them); see-through ones
    // after them, one at a time in the order given, so each blends over what lies behind it.
    instances.clear();
    runs.clear();
    opaqueOrder.clear();
    visible.assign(list.Meshes.size(), false);
    const Frustum frustum(viewProjection);
    for (std::size_t i = 0; i < list.Meshes.size(); ++i) {
      // Shapes wholly outside the view cost a software renderer their vertices and set-up all the same.
      visible[i] = frustum.MayShow(list.Meshes[i]);
      if (visible[i] && list.Meshes[i].Colour.a >= 1.0f) opaqueOrder.emplace_back(KeyOnScreen(list.Meshes[i], camera, viewport), i);
    }
    std::sort(opaqueOrder.begin(), opaqueOrder.end());
    for (const auto& [key, index] : opaqueOrder) {
      const GpuMesh* mesh = &MeshFor(key);
      if (runs.empty() || runs.back().Mesh != mesh) runs.push_back({mesh, instances.size(), 0});
      AddInstance(list.Meshes[index]);
      ++runs.back().Count;
    }
    const std::size_t opaqueRuns = runs.size();
    for (std::size_t i = 0; i < list.Meshes.size(); ++i) {
      const MeshDraw& draw = list.Meshes[i];
      if (!visible[i] || draw.Colour.a >= 1.0f) continue;
      runs.push_back({&MeshFor(KeyOnScreen(draw, camera, viewport)), instances.size(), 1});
      AddInstance(draw);
    }
    if (instances.empty()) {
      glDisable(GL_DEPTH_TEST);
      DrawSky(list, viewport);
      return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (instances.size() > instanceCapacity) instanceCapacity = std::max<std::size_t>(instances.size(), instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data());
    // Blending reads back every pixel written; opaque shapes need none of it.
    glDisable(GL_BLEND);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const MeshRun& run = runs[i];
      if (i == opaqueRuns) {
        glBindVertexArray(0);
        DrawSky(list, viewport);
        glUseProgram(meshProgram);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
      }
      glBindVertexArray(run.Mesh->Vao);
      PointInstances(run.First);
      glDrawElementsInstanced(GL_TRIANGLES, run.Mesh->IndexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(run.Count));
    }
    glBindVertexArray(0);
    if (opaqueRuns == runs.size()) DrawSky(list, viewport);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
  }

  // One quad of the batch. top and bottom colour its upper and lower edge; the shape values are those of the
  // rounded box the fragment shader measures against (its centre, half size, corner radius, softness).
  void PushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Colour& top,
                const Colour& bottom, UiMode mode, Vec2 centre = Vec2(0.0f), Vec2 half = Vec2(0.0f), float radius = 0,
                float soft = 0) {
    const auto vertex = [&](float x, float y, float u, float v, const Colour& c) {
      return UiVertex{x, y, u, v, c.r, c.g, c.b, c.a, static_cast<float>(mode), x - centre.x, y - centre.y,
                      half.x, half.y, radius, soft};
    };
    // v0 belongs to the top edge (y1): atlas rows run from the top.
    const UiVertex a = vertex(x0, y0, u0, v1, bottom), b = vertex(x1, y0, u1, v1, bottom),
                   d = vertex(x1, y1, u1, v0, top), e = vertex(x0, y1, u0, v0, top);
    batch.insert(batch.end(), {a, b, d, a, d, e});
  }

  // A rectangle with rounded corners and a soft or sharp edge, coloured from top to bottom.
  void AddShape(const Rect& r, float radius, float soft, const Colour& top, const Colour& bottom) {
    if (r.width <= 0 || r.height <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2.0f);
    // Room for the edge's partial pixels (or the blur) beyond the rectangle.
    const float pad = soft > 0 ? soft + 1.0f : 1.0f;
    const float x0 = r.x - pad, y0 = r.y - pad, x1 = r.x + r.width + pad, y1 = r.y + r.height + pad;
    const float grow = pad / r.height;
    const Colour padTop = LerpColour(top, bottom, -grow), padBottom = LerpColour(top, bottom, 1.0f + grow);
    PushQuad(x0, y0, x1, y1, 0, 0, 0, 0, padTop, padBottom, ShapeMode, {r.x + r.width / 2, r.y + r.height / 2},
             {r.width / 2, r.height / 2}, radius, soft);
  }

  // Atlas slots: a colour one for colour glyphs and sprites, a coverage one for the other glyphs. When an
  // atlas is full, the batch so far is drawn and the atlas starts afresh.
  std::optional<GlyphAtlas::Slot> Place(GlyphAtlas& target, const GlyphAtlas::Key& key, int width, int height,
                                        const std::uint8_t* pixels, int left, int top) {
    if (auto slot = target.Insert(key, width, height, pixels, left, top)) return slot;
    FlushUi();
    if (target.Height() < AtlasMaxHeight) {
      // A full atlas that may still grow starts afresh at twice the height: its texture is given new storage.
      const bool colour = &target == &colourAtlas;
      target = GlyphAtlas(AtlasWidth, std::min(target.Height() * 2, AtlasMaxHeight), 1, target.Channels());
      glActiveTexture(colour ? GL_TEXTURE1 : GL_TEXTURE0);
      AllocateAtlas(target, colour ? colourTexture : atlasTexture, colour ? GL_RGBA8 : GL_R8, colour ? GL_RGBA : GL_RED);
      glActiveTexture(GL_TEXTURE0);
    } else {
      target.Clear();
    }
    return target.Insert(key, width, height, pixels, left, top);
  }

  std::optional<GlyphAtlas::Slot> SlotFor(const GlyphAtlas::Key& key, bool colour) {
    GlyphAtlas& target = colour ? colourAtlas : atlas;
    if (auto found = target.Find(key)) return found;
    auto bitmap = shaper->RasterizeGlyph(key.GlyphId, GlyphAtlas::PixelSizeOf(key), key.Face);
    if (!bitmap) {
      Log::Error("renderer: glyph not drawn: " + bitmap.Error().Message);
      target.Insert(key, 0, 0, nullptr);  // remembered as empty so the error is not logged every frame
      return std::nullopt;
    }
    const GlyphBitmap& b = bitmap.Value();
    const std::vector<std::uint8_t>& data = colour ? b.Rgba : b.Coverage;
    const auto needed = static_cast<std::size_t>(b.Width) * static_cast<std::size_t>(b.Height) * (colour ? 4u : 1u);
    if (b.Colour != colour || data.size() < needed) return Place(target, key, 0, 0, nullptr, b.Left, b.Top);
    return Place(target, key, b.Width, b.Height, data.data(), b.Left, b.Top);
  }

  GlyphAtlas::Key SpriteKey(const std::string& name, int width, int height) {
    auto [it, added] = spriteIds.try_emplace(name, static_cast<std::uint32_t>(spriteIds.size()));
    return {SpriteFaceBit | it->second, (static_cast<std::uint32_t>(width) << 16) | static_cast<std::uint32_t>(height),
            static_cast<int>(Sprites::Version(name) & 0x7FFFFFFFu)};
  }

  // A large sprite's own texture (made on first use), or 0 when it has no pixels.
  GLuint SpriteTextureFor(const std::string& name, int width, int height) {
    const GlyphAtlas::Key key = SpriteKey(name, width, height);
    auto it = spriteTextures.find(key);
    if (it == spriteTextures.end()) {
      SpriteTexture made;
      if (auto pixels = Sprites::Rasterize(name, width, height); pixels && pixels->Width > 0 && pixels->Height > 0) {
        glGenTextures(1, &made.Texture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, made.Texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->Width, pixels->Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels->Rgba.data());
        glBindTexture(GL_TEXTURE_2D, colourTexture);
        glActiveTexture(GL_TEXTURE0);
      }
      it = spriteTextures.emplace(key, made).first;
    }
    it->second.LastUsed = frame;
    return it->second.Texture;
  }

  std::optional<GlyphAtlas::Slot> SpriteSlot(const std::string& name, int width, int height) {
    const GlyphAtlas::Key key = SpriteKey(name, width, height);
    if (auto found = colourAtlas.Find(key)) return found;
    auto pixels = Sprites::Rasterize(name, width, height);
    if (!pixels || pixels->Width <= 0 || pixels->Height <= 0) return std::nullopt;
    auto slot = Place(colourAtlas, key, pixels->Width, pixels->Height, pixels->Rgba.data(), 0, 0);
    if (!slot || slot->Width == 0) {
      Log::Error("renderer: sprite \"" + name + "\" is too large for the atlas and is not drawn");
      colourAtlas.Insert(key, 0, 0, nullptr);
    }
    return slot;
  }

  void FlushUi() {
    if (batch.empty()) return;
    Upload(atlas, atlasTexture, GL_RED, GL_TEXTURE0);
    Upload(colourAtlas, colourTexture, GL_RGBA, GL_TEXTURE1);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // A new store at the frame's first batch, or when a batch does not fit after those before it (the
    // buffer then grows to hold the whole frame): a batch never overwrites vertices that an earlier draw
    // reads, which would make the GL wait for that draw.
    const bool fits = uiUsed + batch.size() <= bufferCapacity;
    if (!uiStoreFresh || !fits) {
      if (!fits) bufferCapacity = std::max(uiUsed + batch.size(), std::max<std::size_t>(bufferCapacity * 2, 6 * 512));
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
      uiUsed = 0;
      uiStoreFresh = true;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uiUsed * sizeof(UiVertex)),
                    static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)), batch.data());
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(uiUsed), static_cast<GLsizei>(batch.size()));
    uiUsed += batch.size();
    glBindVertexArray(0);
    batch.clear();
  }

  TextShaper* Shaper() {
    if (!shaper && !shaperFailed) {
      auto made = TextShaper::Create();
      if (made) {
        shaper = std::make_unique<TextShaper>(std::move(made).Value());
      } else {
        shaperFailed = true;
        Log::Error("renderer: no fonts for the labels, which are left out: " + made.Error().Message);
      }
    }
    return shaper.get();
  }

  const LabelLayout* LayoutFor(const Label& label, const Rect& area, float scale) {
    TextShaper* s = Shaper();
    if (!s) return nullptr;
    CachedLayout& cached = layouts[&label];
    if (cached.LastUsed == 0 || !Matches(cached.Key, label, area, scale)) {
      // Laid out at the origin, so moving the rectangle needs no new layout.
      auto made = LayOutLabel(*s, label, {0.0f, 0.0f, area.width, area.height}, scale);
      cached.Layout.reset();
      if (made) cached.Layout = std::move(made).Value();
      else Log::Error("renderer: label \"" + label.Text() + "\" not drawn: " + made.Error().Message);
      cached.Key = KeyOf(label, area, scale);
    }
    cached.LastUsed = frame;
    return cached.Layout ? &*cached.Layout : nullptr;
  }

  void AddLabel(const UiDraw& draw, RenderStats& stats) {
    const LabelLayout* layout = LayoutFor(*draw.Text, draw.Area, draw.Scale);
    if (!layout) return;
    for (const PlacedGlyph& g : layout->Glyphs) {
      const bool colour = shaper->IsColourFace(g.Face);
      const auto slot = SlotFor(GlyphAtlas::KeyFor(g.Face, g.GlyphId, layout->PixelSize), colour);
      if (!slot || slot->Width == 0) continue;
      const GlyphAtlas& source = colour ? colourAtlas : atlas;
      const float invW = 1.0f / static_cast<float>(source.Width()), invH = 1.0f / static_cast<float>(source.Height());
      // Whole pixels, so the coverage lands on the screen's pixels as FreeType drew it.
      const float x0 = std::round(draw.Area.x + g.Origin.x) + static_cast<float>(slot->Left);
      const float y1 = std::round(draw.Area.y + g.Origin.y) + static_cast<float>(slot->Top);
      // Colour glyphs keep their own colours; only the label's alpha fades them.
      const Colour tint = colour ? Colour{1, 1, 1, draw.Colour.a} : draw.Colour;
      PushQuad(x0, y1 - static_cast<float>(slot->Height), x0 + static_cast<float>(slot->Width), y1,
               static_cast<float>(slot->X) * invW, static_cast<float>(slot->Y) * invH,
               static_cast<float>(slot->X + slot->Width) * invW, static_cast<float>(slot->Y + slot->Height) * invH,
               tint, tint, colour ? ColourMode : GlyphMode);
      ++stats.Glyphs;
    }
  }

  void AddCaret(const UiDraw& draw, double time) {
    if (draw.CaretVersion != caretVersion) {
      caretVersion = draw.CaretVersion;
      caretShownSince = time;
    }
    if (std::fmod(time - caretShownSince, CaretPeriod) >= CaretPeriod / 2) return;
    const LabelLayout* layout = LayoutFor(*draw.Text, draw.Area, draw.Scale);
    if (!layout) return;
    const CaretPlace place = CaretPosition(*layout, static_cast<std::uint32_t>(draw.Caret));
    const float width = std::max(std::round(2.0f * draw.Scale), 1.0f);
    // As tall as the letters, not the line box: Arabic faces leave room above and below for stacked marks.
    const float height = std::min(place.Height, layout->PixelSize * 1.25f);
    const float bottom = place.Bottom + (place.Height - height) / 2;
    const float x = std::clamp(std::round(draw.Area.x + place.X - width / 2), draw.Area.x,
                               draw.Area.x + draw.Area.width - width);
    AddShape({x, std::round(draw.Area.y + bottom), width, std::round(height)}, 0, 0, draw.Colour, draw.Colour);
  }

  // The gradient's colours at the top and bottom of the part of an image shown, along its whole rectangle.
  static std::pair<Colour, Colour> GradientOver(const UiDraw& draw, const Rect& shown) {
    const Image& image = *draw.Picture;
    const Colour top = draw.Colour, bottom = image.BottomColour().value_or(draw.Colour);
    if (!image.BottomColour() || draw.Full.height <= 0) return {top, bottom};
    const float fullTop = draw.Full.y + draw.Full.height;
    return {LerpColour(top, bottom, (fullTop - (shown.y + shown.height)) / draw.Full.height),
            LerpColour(top, bottom, (fullTop - shown.y) / draw.Full.height)};
  }

  void AddImage(const UiDraw& draw) {
    const Image& image = *draw.Picture;
    if (!image.Sprite().empty() && Sprites::Has(image.Sprite())) {
      AddSprite(draw);
      return;
    }
    const float s = draw.Scale;
    const float radius = image.CornerRadius() * s;
    if (const auto& shadow = image.Shadow()) {
      const float spread = shadow->Spread * s;
      const Rect r{draw.Area.x + shadow->Offset.x * s - spread, draw.Area.y + shadow->Offset.y * s - spread,
                   draw.Area.width + 2 * spread, draw.Area.height + 2 * spread};
      AddShape(r, radius + spread, std::max(shadow->Blur * s / 2, 0.0f), shadow->Colour, shadow->Colour);
    }
    Rect inner = draw.Area;
    float innerRadius = radius;
    if (image.OutlineWidth() > 0) {
      const float w = std::min(image.OutlineWidth() * s, std::min(inner.width, inner.height) / 2);
      const Colour outline = image.OutlineColour();
      AddShape(draw.Area, radius, 0, outline, outline);
      inner = {inner.x + w, inner.y + w, inner.width - 2 * w, inner.height - 2 * w};
      innerRadius = std::max(radius - w, 0.0f);
    }
    const auto [top, bottom] = GradientOver(draw, inner);
    AddShape(inner, innerRadius, 0, top, bottom);
  }

  void AddSprite(const UiDraw& draw) {
    const Image& image = *draw.Picture;
    Rect whole = draw.Full;
    if (image.PreserveAspect()) {
      const float aspect = Sprites::Aspect(image.Sprite()).value_or(1.0f);
      if (whole.width / whole.height > aspect) {
        const float w = whole.height * aspect;
        whole = {whole.x + (whole.width - w) / 2, whole.y, w, whole.height};
      } else {
        const float h = whole.width / aspect;
        whole = {whole.x, whole.y + (whole.height - h) / 2, whole.width, h};
      }
    }
    // The fill's cut, within the picture.
    const float x0 = std::max(whole.x, draw.Area.x), x1 = std::min(whole.x + whole.width, draw.Area.x + draw.Area.width);
    const float y0 = std::max(whole.y, draw.Area.y), y1 = std::min(whole.y + whole.height, draw.Area.y + draw.Area.height);
    if (x1 <= x0 || y1 <= y0 || whole.width <= 0 || whole.height <= 0) return;
    const int width = SpriteSizeFor(whole.width), height = SpriteSizeFor(whole.height);
    if (width > LargestAtlasSprite || height > LargestAtlasSprite) {
      const GLuint texture = SpriteTextureFor(image.Sprite(), width, height);
      if (texture == 0) return;
      // Drawn on its own between the batch before and the batch after it, so the order holds.
      FlushUi();
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, texture);
      const auto u = [&](float x) { return (x - whole.x) / whole.width; };
      const auto v = [&](float y) { return (whole.y + whole.height - y) / whole.height; };
      PushQuad(x0, y0, x1, y1, u(x0), v(y1), u(x1), v(y0), draw.Colour, draw.Colour, ColourMode);
      FlushUi();
      glBindTexture(GL_TEXTURE_2D, colourTexture);
      glActiveTexture(GL_TEXTURE0);
      return;
    }
    const auto slot = SpriteSlot(image.Sprite(), width, height);
    if (!slot || slot->Width == 0) return;
    const float invW = 1.0f / static_cast<float>(colourAtlas.Width()), invH = 1.0f / static_cast<float>(colourAtlas.Height());
    const auto u = [&](float x) { return (static_cast<float>(slot->X) + (x - whole.x) / whole.width * static_cast<float>(slot->Width)) * invW; };
    // Rows run from the top of the picture.
    const auto v = [&](float y) {
      return (static_cast<float>(slot->Y) + (whole.y + whole.height - y) / whole.height * static_cast<float>(slot->Height)) * invH;
    };
    PushQuad(x0, y0, x1, y1, u(x0), v(y1), u(x1), v(y0), draw.Colour, draw.Colour, ColourMode);
  }

  void BeginUi(Vec2 viewport, float depth = 0.0f) {
    glUseProgram(uiProgram);
    glUniform2f(uViewport, viewport.x, viewport.y);
    glUniform1f(uDepth, depth);
    glUniform1i(uAtlas, 0);
    glUniform1i(uColourAtlas, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // Drawn after the opaque shapes at the far plane, so only the pixels they leave free are shaded (a
  // software renderer pays for every pixel it shades).
  void DrawSky(const DrawList& list, Vec2 viewport) {
    if (!list.Settings.SkyTop) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    BeginUi(viewport, 1.0f);
    Colour top = *list.Settings.SkyTop, horizon = list.Settings.ClearColour;
    top.a = horizon.a = 1.0f;
    AddShape({0, 0, viewport.x, viewport.y}, 0, 0, top, horizon);
    FlushUi();
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  void DrawUi(const DrawList& list, Vec2 viewport, RenderStats& stats) {
    BeginUi(viewport);
    for (const UiDraw& draw : list.Ui) {
      switch (draw.What) {
        case UiDraw::Kind::Image: AddImage(draw); break;
        case UiDraw::Kind::Label: AddLabel(draw, stats); break;
        case UiDraw::Kind::Caret: AddCaret(draw, list.Time); break;
      }
    }
    FlushUi();
    // Layouts of labels that were not drawn this frame go, so destroyed labels leave nothing behind.
    std::erase_if(layouts, [this](const auto& entry) { return entry.second.LastUsed != frame; });
    std::erase_if(spriteTextures, [this](const auto& entry) {
      if (frame - entry.second.LastUsed <= SpriteTextureFrames) return false;
      glDeleteTextures(1, &entry.second.Texture);
      return true;
    });
  }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> implementation) : impl(std::move(implementation)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error, std::unique_ptr<TextShaper> shaper) {
  gl::ContextKind context{};
  if (!gl::CurrentContext(context, error)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->shaper = std::move(shaper);
  if (!impl->Build(context, error)) return nullptr;
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::Draw(const DrawList& list, Vec2 viewport, RenderStats& stats) {
  ++impl->frame;
  impl->uiStoreFresh = false;
  const int w = std::max(static_cast<int>(viewport.x), 1), h = std::max(static_cast<int>(viewport.y), 1);
  glViewport(0, 0, w, h);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  const Colour& c = list.Settings.ClearColour;
  glClearColor(c.r, c.g, c.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Vec2 size(static_cast<float>(w), static_cast<float>(h));
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (list.Camera) impl->DrawMeshes(list, size);
  else impl->DrawSky(list, size);
  impl->DrawUi(list, size, stats);
}

void GlRenderer::Finish() const {
  // A browser may answer glFinish before its GPU process has drawn; reading a pixel back waits for the
  // drawing everywhere.
  glFinish();
  std::uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

PixelImage GlRenderer::ReadPixels(int width, int height) const {
  PixelImage image;
  if (width <= 0 || height <= 0) return image;
  image.Width = width;
  image.Height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.Rgba.resize(bottomUp.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row, &image.Rgba[static_cast<std::size_t>(y) * row]);
  for (std::size_t i = 3; i < image.Rgba.size(); i += 4) image.Rgba[i] = 255;
  return image;
}

}  // namespace lr
