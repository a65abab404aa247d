#pragma once
// The skinned people's vertex shader, without its #version line (see shader.h): the lit
// program's inputs and outputs, each vertex carried by its four joints' matrices (fetched from
// the joint texture by instance and joint), lit by the lit fragment shader.
namespace bl::render::shaders {

extern const char* const skinned_vertex;

}  // namespace bl::render::shaders
