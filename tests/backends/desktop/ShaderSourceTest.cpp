// Every shader must build for desktop GL 3.3 and for OpenGL ES 3.0 from the same file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/desktop/GlShader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(ShaderSource, EveryShaderCompilesAsGlsl330CoreAndEs300) {
    if (std::system("glslangValidator -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    fs::path dir = fs::path(DUSK_SOURCE_ROOT) / "data" / "shaders";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".vert" && ext != ".frag") continue;
        std::string source = Read(entry.path());
        EXPECT_EQ(source.find("#version"), std::string::npos)
            << entry.path() << ": the loader adds the version";
        for (GlslTarget target : {GlslTarget::Core330, GlslTarget::Es300}) {
            fs::path tmp = fs::temp_directory_path() / ("dusk_shader_check" + ext);
            std::ofstream(tmp) << GlslPrelude(target) << source;
            fs::path log = fs::temp_directory_path() / "dusk_shader_check.log";
            std::string cmd = "glslangValidator '" + tmp.string() + "' > '" + log.string() + "' 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0)
                << entry.path().filename() << (target == GlslTarget::Core330 ? " as 330 core" : " as 300 es")
                << ":\n"
                << Read(log);
        }
        ++checked;
    }
    EXPECT_GE(checked, 8) << "lit, lit_instanced, particle, ui and post stages";
}

// The variants fix at compile time what the plain shader reads from uniforms; each must build too.
TEST(ShaderSource, LitShaderVariantsCompileForBothTargets) {
    if (std::system("glslangValidator -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    fs::path dir = fs::path(DUSK_SOURCE_ROOT) / "data" / "shaders";
    const char* variants[] = {
        "#define LIGHT_COUNT 0\n#define TEX_MODE 0\n#define SHADOWED 0\n",
        "#define LIGHT_COUNT 1\n#define TEX_MODE 1\n#define SHADOWED 1\n#define SPECULAR 0\n",
        "#define LIGHT_COUNT 8\n#define TEX_MODE 2\n#define SHADOWED 0\n#define SPECULAR 1\n",
    };
    for (const char* stage : {"lit.vert", "lit.frag"})
        for (const char* defines : variants)
            for (GlslTarget target : {GlslTarget::Core330, GlslTarget::Es300}) {
                fs::path tmp = fs::temp_directory_path() / (std::string("dusk_variant_") + stage);
                std::ofstream(tmp) << GlslPrelude(target) << defines << Read(dir / stage);
                fs::path log = fs::temp_directory_path() / "dusk_variant.log";
                std::string cmd = "glslangValidator '" + tmp.string() + "' > '" + log.string() + "' 2>&1";
                EXPECT_EQ(std::system(cmd.c_str()), 0) << stage << " with\n" << defines << Read(log);
            }
}

TEST(ShaderSource, BrokenShaderIsRejectedByTheCheck) {
    // The check above would pass vacuously if the validator accepted anything.
    if (std::system("glslangValidator -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    fs::path tmp = fs::temp_directory_path() / "dusk_shader_broken.frag";
    std::ofstream(tmp) << GlslPrelude(GlslTarget::Es300) << "out vec4 c; void main() { c = vec3(1.0); }\n";
    EXPECT_NE(std::system(("glslangValidator '" + tmp.string() + "' > /dev/null 2>&1").c_str()), 0);
}

}  // namespace
