#ifdef __EMSCRIPTEN__

#define FF_FIXED_GL_IMPLEMENTATION
#include "engine/view/FixedFunctionGl.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace {

// Lit per vertex as fixed-function GL lights (Gouraud), so the two builds shade alike.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uLit;
uniform bool uColorMaterial;
uniform vec3 uTowardsLight;
uniform vec3 uAmbient;
uniform vec3 uDiffuse;
out vec4 vColor;
void main() {
  gl_Position = uProjection * uModelView * vec4(aPosition, 1.0);
  if (!uLit) { vColor = aColor; return; }
  vec4 ambientMaterial = uColorMaterial ? aColor : vec4(0.2, 0.2, 0.2, 1.0);
  vec4 diffuseMaterial = uColorMaterial ? aColor : vec4(0.8, 0.8, 0.8, 1.0);
  vec3 n = uNormalMatrix * aNormal;
  n = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
  float facing = max(dot(n, uTowardsLight), 0.0);
  vec3 lit = ambientMaterial.rgb * uAmbient + facing * diffuseMaterial.rgb * uDiffuse;
  vColor = vec4(clamp(lit, 0.0, 1.0), diffuseMaterial.a);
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
  GLuint program = 0, vao = 0, vbo = 0;
  GLint uModelView = -1, uProjection = -1, uNormalMatrix = -1, uLit = -1, uColorMaterial = -1, uTowardsLight = -1,
        uAmbient = -1, uDiffuse = -1;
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
  s.uModelView = glGetUniformLocation(s.program, "uModelView");
  s.uProjection = glGetUniformLocation(s.program, "uProjection");
  s.uNormalMatrix = glGetUniformLocation(s.program, "uNormalMatrix");
  s.uLit = glGetUniformLocation(s.program, "uLit");
  s.uColorMaterial = glGetUniformLocation(s.program, "uColorMaterial");
  s.uTowardsLight = glGetUniformLocation(s.program, "uTowardsLight");
  s.uAmbient = glGetUniformLocation(s.program, "uAmbient");
  s.uDiffuse = glGetUniformLocation(s.program, "uDiffuse");
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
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
  if (s.triangles.empty() || !Ready()) return;
  GLint previousProgram = 0, previousVao = 0, previousBuffer = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
  glUseProgram(s.program);
  const glm::mat4& modelview = s.modelview.back();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(modelview)));
  glUniformMatrix4fv(s.uModelView, 1, GL_FALSE, glm::value_ptr(modelview));
  glUniformMatrix4fv(s.uProjection, 1, GL_FALSE, glm::value_ptr(s.projection.back()));
  glUniformMatrix3fv(s.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform1i(s.uLit, s.lighting ? 1 : 0);
  glUniform1i(s.uColorMaterial, s.colorMaterial ? 1 : 0);
  glUniform3fv(s.uTowardsLight, 1, glm::value_ptr(s.towardsLight));
  const glm::vec3 ambient = s.globalAmbient + (s.light0 ? s.lightAmbient : glm::vec3(0));
  const glm::vec3 diffuse = s.light0 ? s.lightDiffuse : glm::vec3(0);
  glUniform3fv(s.uAmbient, 1, glm::value_ptr(ambient));
  glUniform3fv(s.uDiffuse, 1, glm::value_ptr(diffuse));
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.triangles.size() * sizeof(Vertex)), s.triangles.data(),
               GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(s.triangles.size()));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
  glBindVertexArray(static_cast<GLuint>(previousVao));
  glUseProgram(static_cast<GLuint>(previousProgram));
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
  else if (!Ignored(cap)) glEnable(cap);
}

void Disable(GLenum cap) {
  if (bool* flag = Emulated(cap)) *flag = false;
  else if (!Ignored(cap)) glDisable(cap);
}

}  // namespace engine::fixedgl

#endif
