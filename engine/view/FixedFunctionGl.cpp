#ifdef __EMSCRIPTEN__

#define FF_FIXED_GL_IMPLEMENTATION
#include "engine/view/FixedFunctionGl.h"
#include "engine/view/PrimitiveIndices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

namespace {

// Vertices arrive transformed and lit (per vertex, as fixed-function GL lights them), so that
// draws of many objects go to GL as one.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() {
  gl_Position = aClip;
  vColor = aColor;
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
};

struct DrawnVertex {
  glm::vec4 clip;
  glm::vec4 color;
};

struct State {
  GLenum matrixMode = GL_MODELVIEW;
  std::vector<glm::mat4> modelview{glm::mat4(1)};
  std::vector<glm::mat4> projection{glm::mat4(1)};
  glm::vec3 normal{0, 0, 1};
  glm::vec4 color{1, 1, 1, 1};
  bool lighting = false, light0 = false, colorMaterial = false;
  glm::vec3 globalAmbient{0.2f, 0.2f, 0.2f};
  glm::vec3 lightAmbient{0, 0, 0};
  glm::vec3 lightDiffuse{1, 1, 1};
  glm::vec3 towardsLight{0, 0, 1};  // eye space
  GLenum primitive = 0;
  std::vector<Vertex> vertices;
  // Waiting for the next change of GL state: one draw of points, lines or triangles.
  engine::DrawnAs batchAs = engine::DrawnAs::Triangles;
  std::vector<DrawnVertex> batch;
  std::vector<uint32_t> indices;
  bool depthWrites = true;
  std::vector<std::pair<GLenum, bool>> switches;  // GLES capabilities as last set through here
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLsizeiptr vboBytes = 0, iboBytes = 0;
};

State& S() {
  static State state;
  return state;
}

std::vector<glm::mat4>& Stack() {
  State& s = S();
  return s.matrixMode == GL_PROJECTION ? s.projection : s.modelview;
}

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::fprintf(stderr, "fixed-function shader does not compile: %s\n", log.data());
  }
  return shader;
}

bool Ready() {
  State& s = S();
  if (s.program) return true;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  s.program = glCreateProgram();
  glAttachShader(s.program, vs);
  glAttachShader(s.program, fs);
  glLinkProgram(s.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "fixed-function shader does not link\n");
    return false;
  }
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glGenBuffers(1, &s.ibo);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);  // kept by the vertex array
  const auto stride = static_cast<GLsizei>(sizeof(DrawnVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawnVertex, clip)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawnVertex, color)));
  return true;
}

// Transformed and lit once per vertex, whatever the primitive shares it with.
void Transform(const State& s, std::vector<DrawnVertex>& out) {
  const glm::mat4& modelview = s.modelview.back();
  const glm::mat4 clip = s.projection.back() * modelview;
  out.reserve(out.size() + s.vertices.size());
  if (!s.lighting) {
    for (const Vertex& v : s.vertices) out.push_back({clip * glm::vec4(v.position, 1), v.color});
    return;
  }
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(modelview)));
  const glm::vec3 ambient = s.globalAmbient + (s.light0 ? s.lightAmbient : glm::vec3(0));
  const glm::vec3 diffuse = s.light0 ? s.lightDiffuse : glm::vec3(0);
  for (const Vertex& v : s.vertices) {
    const glm::vec4 ambientMaterial = s.colorMaterial ? v.color : glm::vec4(0.2f, 0.2f, 0.2f, 1);
    const glm::vec4 diffuseMaterial = s.colorMaterial ? v.color : glm::vec4(0.8f, 0.8f, 0.8f, 1);
    glm::vec3 n = normalMatrix * v.normal;
    n = glm::dot(n, n) > 0 ? glm::normalize(n) : glm::vec3(0, 0, 1);
    const float facing = std::max(glm::dot(n, s.towardsLight), 0.0f);
    const glm::vec3 lit = glm::vec3(ambientMaterial) * ambient + facing * glm::vec3(diffuseMaterial) * diffuse;
    out.push_back({clip * glm::vec4(v.position, 1), glm::vec4(glm::clamp(lit, 0.0f, 1.0f), diffuseMaterial.a)});
  }
}

// Into the buffer bound at `target`, which keeps the largest size asked of it.
void Upload(GLenum target, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
  if (bytes > capacity) {
    capacity = std::max(bytes, 2 * capacity);
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(target, 0, bytes, data);
}

GLenum DrawMode(engine::DrawnAs as) {
  switch (as) {
    case engine::DrawnAs::Points: return GL_POINTS;
    case engine::DrawnAs::Lines: return GL_LINES;
    default: return GL_TRIANGLES;
  }
}

}  // namespace

void glBegin(GLenum mode) {
  S().primitive = mode;
  S().vertices.clear();
}

void glEnd() {
  State& s = S();
  const engine::DrawnAs as = engine::DrawnAsOf(s.primitive);
  if (as != s.batchAs) engine::fixedgl::Flush();
  s.batchAs = as;
  const size_t indexed = s.indices.size();
  engine::AppendPrimitiveIndices(s.primitive, static_cast<uint32_t>(s.vertices.size()),
                                 static_cast<uint32_t>(s.batch.size()), s.indices);
  if (s.indices.size() > indexed) Transform(s, s.batch);
  s.vertices.clear();
}

void glVertex2f(GLfloat x, GLfloat y) { glVertex3f(x, y, 0); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { S().vertices.push_back({{x, y, z}, S().normal, S().color}); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { S().normal = {x, y, z}; }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { S().color = {r, g, b, a}; }
void glMatrixMode(GLenum mode) { S().matrixMode = mode; }
void glLoadMatrixf(const GLfloat* m) { Stack().back() = glm::make_mat4(m); }
void glLoadIdentity() { Stack().back() = glm::mat4(1); }
void glPushMatrix() { Stack().push_back(Stack().back()); }
void glPopMatrix() {
  if (Stack().size() > 1) Stack().pop_back();
}

void glLightfv(GLenum light, GLenum name, const GLfloat* v) {
  if (light != GL_LIGHT0) return;
  State& s = S();
  if (name == GL_AMBIENT) s.lightAmbient = {v[0], v[1], v[2]};
  else if (name == GL_DIFFUSE) s.lightDiffuse = {v[0], v[1], v[2]};
  else if (name == GL_POSITION) {
    // Kept in eye space under the modelview of the moment, as GL does; a directional light.
    const glm::vec3 eye = glm::mat3(s.modelview.back()) * glm::vec3(v[0], v[1], v[2]);
    if (glm::dot(eye, eye) > 0) s.towardsLight = glm::normalize(eye);
  }
}

void glLightModelfv(GLenum name, const GLfloat* v) {
  if (name == GL_LIGHT_MODEL_AMBIENT) S().globalAmbient = {v[0], v[1], v[2]};
}

void glLightModeli(GLenum, GLint) {}     // one-sided is all the painters ask for
void glColorMaterial(GLenum, GLenum) {}  // ambient and diffuse follow the colour
void glShadeModel(GLenum) {}             // smooth: the shader interpolates

namespace engine::fixedgl {

void Flush() {
  State& s = S();
  if (!s.indices.empty() && Ready()) {
    // Bound afresh each time and not restored: a query of GL state stalls a browser's GL, and the
    // only other user of programs and buffers, ImGui's backend, sets and restores its own.
    glUseProgram(s.program);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    Upload(GL_ARRAY_BUFFER, s.vboBytes, s.batch.data(), static_cast<GLsizeiptr>(s.batch.size() * sizeof(DrawnVertex)));
    Upload(GL_ELEMENT_ARRAY_BUFFER, s.iboBytes, s.indices.data(),
           static_cast<GLsizeiptr>(s.indices.size() * sizeof(uint32_t)));
    glDrawElements(DrawMode(s.batchAs), static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_INT, nullptr);
  }
  s.batch.clear();
  s.indices.clear();
}

void DepthMask(GLboolean on) {
  if (S().depthWrites == (on == GL_TRUE)) return;
  Flush();
  S().depthWrites = on == GL_TRUE;
  glDepthMask(on);
}

void GetBooleanv(GLenum name, GLboolean* out) {
  if (name == GL_DEPTH_WRITEMASK) *out = S().depthWrites ? GL_TRUE : GL_FALSE;
  else glGetBooleanv(name, out);
}

namespace {
bool* Emulated(GLenum cap) {
  State& s = S();
  switch (cap) {
    case GL_LIGHTING: return &s.lighting;
    case GL_LIGHT0: return &s.light0;
    case GL_COLOR_MATERIAL: return &s.colorMaterial;
    default: return nullptr;
  }
}
bool Ignored(GLenum cap) { return cap == GL_NORMALIZE || cap == GL_TEXTURE_2D; }

// A switch set as it already is changes nothing drawn, so it need not end the batch. ImGui's
// backend sets GLES's switches directly, but puts them back as it found them.
void Switch(GLenum cap, bool on) {
  if (bool* flag = Emulated(cap)) {
    *flag = on;
    return;
  }
  if (Ignored(cap)) return;
  auto& switches = S().switches;
  auto known = std::find_if(switches.begin(), switches.end(), [cap](const auto& sw) { return sw.first == cap; });
  if (known != switches.end() && known->second == on) return;
  Flush();
  if (known != switches.end()) known->second = on;
  else switches.emplace_back(cap, on);
  on ? glEnable(cap) : glDisable(cap);
}
}  // namespace

void Enable(GLenum cap) { Switch(cap, true); }
void Disable(GLenum cap) { Switch(cap, false); }

}  // namespace engine::fixedgl

#endif
