#pragma once

// The fixed-function subset the painters use, on GLES3/WebGL2: immediate-mode primitives
// (quads, quad strips, fans, line strips), the modelview and projection stacks, one
// directional light with ambient + diffuse and colour material, and the capability switches
// that GLES lacks. Everything else is GLES3 itself. Only the web build includes this.
#include <GLES3/gl3.h>

#define GL_QUADS 0x0007
#define GL_QUAD_STRIP 0x0008
#define GL_LIGHTING 0x0B50
#define GL_LIGHT_MODEL_TWO_SIDE 0x0B52
#define GL_LIGHT_MODEL_AMBIENT 0x0B53
#define GL_COLOR_MATERIAL 0x0B57
#define GL_NORMALIZE 0x0BA1
#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_POSITION 0x1203
#define GL_AMBIENT_AND_DIFFUSE 0x1602
#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01
#define GL_LIGHT0 0x4000

void glBegin(GLenum mode);
void glEnd();
void glVertex2f(GLfloat x, GLfloat y);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void glMatrixMode(GLenum mode);
void glLoadMatrixf(const GLfloat* m);
void glLoadIdentity();
void glPushMatrix();
void glPopMatrix();
void glLightfv(GLenum light, GLenum name, const GLfloat* values);
void glLightModelfv(GLenum name, const GLfloat* values);
void glLightModeli(GLenum name, GLint value);
void glColorMaterial(GLenum face, GLenum mode);
void glShadeModel(GLenum mode);

namespace engine::fixedgl {
// Sends the primitives drawn since the last change of GL state as one draw.
void Flush();
// Switches the emulated capabilities; hands the others to GLES.
void Enable(GLenum cap);
void Disable(GLenum cap);
void DepthMask(GLboolean on);
void GetBooleanv(GLenum name, GLboolean* out);  // the depth mask without asking GL
}  // namespace engine::fixedgl

#ifndef FF_FIXED_GL_IMPLEMENTATION
// Every change of GL state the painters make first sends what was drawn before it.
#define glEnable engine::fixedgl::Enable
#define glDisable engine::fixedgl::Disable
#define glDepthMask engine::fixedgl::DepthMask
#define glGetBooleanv engine::fixedgl::GetBooleanv
#define glColorMask(...) (engine::fixedgl::Flush(), glColorMask(__VA_ARGS__))
#define glClear(...) (engine::fixedgl::Flush(), glClear(__VA_ARGS__))
#define glViewport(...) (engine::fixedgl::Flush(), glViewport(__VA_ARGS__))
#define glScissor(...) (engine::fixedgl::Flush(), glScissor(__VA_ARGS__))
#define glDepthFunc(...) (engine::fixedgl::Flush(), glDepthFunc(__VA_ARGS__))
#define glBlendFunc(...) (engine::fixedgl::Flush(), glBlendFunc(__VA_ARGS__))
#define glBindTexture(...) (engine::fixedgl::Flush(), glBindTexture(__VA_ARGS__))
#define glReadPixels(...) (engine::fixedgl::Flush(), glReadPixels(__VA_ARGS__))
#endif
