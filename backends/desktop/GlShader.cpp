/*
 * Builds linked OpenGL programs from shader files on disk. Each stage's text is assembled from a
 * version prelude, the caller's defines and the file with its includes expanded, then compiled and
 * linked. Read, compile and link failures are thrown as std::runtime_error, and a current GL
 * context is required for everything past text assembly.
 */
#include "backends/desktop/GlShader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

std::string GlslPrelude(GlslTarget target) {
    // ES fragment shaders have no default float precision, so it is declared here for every stage.
    if (target == GlslTarget::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read shader " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GLuint Compile(GLenum stage, const std::filesystem::path& file, GlslTarget target, const std::string& defines) {
    std::string source = ShaderSource(file, target, defines);
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(file.string() + ": " + log);
    }
    return s;
}

}  // namespace

std::string ShaderSource(const std::filesystem::path& file, GlslTarget target, const std::string& defines) {
    std::stringstream in(ReadFile(file));
    // #version must come first, so shader files must not carry their own; defines go in verbatim
    // and need their own newlines.
    std::string out = GlslPrelude(target) + defines, line;
    const std::string directive = "#include \"";
    while (std::getline(in, line)) {
        // Matches only at column zero with a non-empty name: #include "a.glsl" has 17 characters,
        // so substr(10, 6) gives a.glsl. Included text is not scanned for further includes.
        if (line.rfind(directive, 0) == 0 && line.size() > directive.size() + 1 && line.back() == '"')
            out += ReadFile(file.parent_path() / line.substr(directive.size(), line.size() - directive.size() - 1));
        else
            out += line + "\n";
    }
    return out;
}

GLuint LoadProgram(const std::filesystem::path& dir, const std::string& vertexName,
                   const std::string& fragmentName, GlslTarget target, const std::string& defines) {
    GLuint vs = Compile(GL_VERTEX_SHADER, dir / (vertexName + ".vert"), target, defines);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, dir / (fragmentName + ".frag"), target, defines);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only flagged here; GL frees them once the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error("linking " + vertexName + "/" + fragmentName + ": " + log);
    }
    return p;
}

}  // namespace engine
