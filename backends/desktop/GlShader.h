#pragma once
// Shader programs from data/shaders. The files carry no version line: the loader adds the desktop
// or the OpenGL ES one, so one source serves both.

#include <epoxy/gl.h>

#include <filesystem>
#include <string>

namespace engine {

enum class GlslTarget { Core330, Es300 };

// The first lines a shader of that target starts with.
std::string GlslPrelude(GlslTarget target);

// The text compiled for a stage file: the prelude, the defines, then the file with each line
// `#include "NAME"` replaced by the file NAME of the same folder. Throws std::runtime_error for a
// file that cannot be read.
std::string ShaderSource(const std::filesystem::path& file, GlslTarget target, const std::string& defines = {});

// Compiles and links `vertexName`.vert and `fragmentName`.frag; throws std::runtime_error with the
// compiler log. `defines` ("#define NAME VALUE" lines) follow the version line in both stages: they
// select a shader's variant.
GLuint LoadProgram(const std::filesystem::path& dir, const std::string& vertexName,
                   const std::string& fragmentName, GlslTarget target = GlslTarget::Core330,
                   const std::string& defines = {});

}  // namespace engine
