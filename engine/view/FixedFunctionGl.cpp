#ifdef __EMSCRIPTEN__

#define FF_FIXED_GL_IMPLEMENTATION
#include "engine/view/FixedFunctionGl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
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
  std::vector<Vertex> triangles;
  GLenum batchMode = GL_TRIANGLES;
  std::vector<DrawnVertex> batch;  // waiting for the next change of GL state
  bool depthWrites = true;
  GLuint program = 0, vao = 0, vbo = 0;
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
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  const auto stride = static_cast<GLsizei>(sizeof(DrawnVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawnVertex, clip)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawnVertex, color)));
  return true;
}

// Quads and quad strips become triangle lists; GLES draws the rest itself.
GLenum Triangulate(GLenum mode, const std::vector<Vertex>& in, std::vector<Vertex>& out) {
  out.clear();
  if (mode == GL_QUADS) {
    for (size_t i = 0; i + 3 < in.size(); i += 4)
      out.insert(out.end(), {in[i], in[i + 1], in[i + 2], in[i], in[i + 2], in[i + 3]});
    return GL_TRIANGLES;
  }
  if (mode == GL_QUAD_STRIP) {
    for (size_t i = 0; i + 3 < in.size(); i += 2)
      out.insert(out.end(), {in[i], in[i + 1], in[i + 3], in[i], in[i + 3], in[i + 2]});
    return GL_TRIANGLES;
  }
  out = in;
  return mode;
}

}  // namespace

void glBegin(GLenum mode) {
  S().primitive = mode;
  S().vertices.clear();
}

void glEnd() {
  State& s = S();
  const GLenum mode = Triangulate(s.primitive, s.vertices, s.triangles);
  s.vertices.clear();
  if (s.triangles.empty()) return;
  // Lines and strips do not join other draws; triangle lists do.
  if (mode != GL_TRIANGLES || s.batchMode != GL_TRIANGLES) engine::fixedgl::Flush();
  s.batchMode = mode;
  const glm::mat4& modelview = s.modelview.back();
  const glm::mat4 clip = s.projection.back() * modelview;
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(modelview)));
  const glm::vec3 ambient = s.globalAmbient + (s.light0 ? s.lightAmbient : glm::vec3(0));
  const glm::vec3 diffuse = s.light0 ? s.lightDiffuse : glm::vec3(0);
  for (const Vertex& v : s.triangles) {
    glm::vec4 color = v.color;
    if (s.lighting) {
      const glm::vec4 ambientMaterial = s.colorMaterial ? v.color : glm::vec4(0.2f, 0.2f, 0.2f, 1);
      const glm::vec4 diffuseMaterial = s.colorMaterial ? v.color : glm::vec4(0.8f, 0.8f, 0.8f, 1);
      glm::vec3 n = normalMatrix * v.normal;
      n = glm::dot(n, n) > 0 ? glm::normalize(n) : glm::vec3(0, 0, 1);
      const float facing = std::max(glm::dot(n, s.towardsLight), 0.0f);
      const glm::vec3 lit = glm::vec3(ambientMaterial) * ambient + facing * glm::vec3(diffuseMaterial) * diffuse;
      color = glm::vec4(glm::clamp(lit, 0.0f, 1.0f), diffuseMaterial.a);
    }
    s.batch.push_back({clip * glm::vec4(v.position, 1), color});
  }
  if (mode != GL_TRIANGLES) engine::fixedgl::Flush();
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
  if (s.batch.empty() || !Ready()) {
    s.batch.clear();
    return;
  }
  // Bound afresh each time and not restored: a query of GL state stalls a browser's GL, and the
  // only other user of programs and buffers, ImGui's backend, sets and restores its own.
  glUseProgram(s.program);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.batch.size() * sizeof(DrawnVertex)), s.batch.data(),
               GL_STREAM_DRAW);
  glDrawArrays(s.batchMode, 0, static_cast<GLsizei>(s.batch.size()));
  s.batch.clear();
  s.batchMode = GL_TRIANGLES;
}

void DepthMask(GLboolean on) {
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
}  // namespace

void Enable(GLenum cap) {
  if (bool* flag = Emulated(cap)) *flag = true;
  else if (!Ignored(cap)) Flush(), glEnable(cap);
}

void Disable(GLenum cap) {
  if (bool* flag = Emulated(cap)) *flag = false;
  else if (!Ignored(cap)) Flush(), glDisable(cap);
}

}  // namespace engine::fixedgl

#endif
