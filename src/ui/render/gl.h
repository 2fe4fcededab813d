#pragma once

// OpenGL 3.3 core entry points, taken straight from libGL (Mesa exports every core function).
// Dear ImGui's OpenGL3 back-end keeps its own loader inside its translation unit.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
