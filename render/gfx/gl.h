#pragma once
// The one place the OpenGL loader is included (libepoxy resolves entry points at first use).
#include <epoxy/gl.h>
