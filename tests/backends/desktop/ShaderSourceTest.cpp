// Every shader must build for desktop GL 3.3 and for OpenGL ES 3.0 from the same file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/desktop/GlShader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as text. A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the validator on a stage's text as the loader assembles it; returns the log, empty when it
// passes.
std::string Validate(const fs::path& stage, GlslTarget target, const std::string& defines) {
    // Named by process: the checks run side by side, from this build and from others on the machine.
    const std::string name = "dusk_shader_check_" + std::to_string(getpid());
    // The extension is kept because the validator tells the shader stage from it.
    fs::path tmp = fs::temp_directory_path() / (name + stage.extension().string());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the validator starts.
    std::ofstream(tmp) << ShaderSource(stage, target, defines);
    fs::path log = fs::temp_directory_path() / (name + ".log");
    std::string cmd = "glslangValidator '" + tmp.string() + "' > '" + log.string() + "' 2>&1";
    // The added word keeps the result from being empty when the validator fails without printing
    // anything, since empty means passed.
    const std::string result = std::system(cmd.c_str()) == 0 ? std::string() : Read(log) + "(failed)";
    // With an error code the removals do not throw, so a leftover file cannot fail the check.
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::remove(log, ec);
    return result;
}

TEST(ShaderSource, EveryShaderCompilesAsGlsl330CoreAndEs300) {
    if (std::system("glslangValidator -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    fs::path dir = fs::path(DUSK_SOURCE_ROOT) / "data" / "shaders";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".vert" && ext != ".frag" && ext != ".glsl") continue;
        // GLSL wants the version line first and the two targets need different ones, so the files
        // must leave it to the loader.
        EXPECT_EQ(Read(entry.path()).find("#version"), std::string::npos)
            << entry.path() << ": the loader adds the version";
        // Included files have passed the version check above, but they are not built alone and do
        // not count below.
        if (ext == ".glsl") continue;  // included by the stages
        for (GlslTarget target : {GlslTarget::Core330, GlslTarget::Es300})
            EXPECT_EQ(Validate(entry.path(), target, ""), "")
                << entry.path().filename() << (target == GlslTarget::Core330 ? " as 330 core" : " as 300 es");
        ++checked;
    }
    // Counts stage files, not builds. An empty directory or a wrong path pattern would otherwise
    // pass without checking anything.
    EXPECT_GE(checked, 10) << "lit, particle, ui, post, blur and shadow stages";
}

// The renderer draws with variants that fix at compile time what a draw needs; each must build.
TEST(ShaderSource, LitShaderVariantsCompileForBothTargets) {
    if (std::system("glslangValidator -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    fs::path dir = fs::path(DUSK_SOURCE_ROOT) / "data" / "shaders";
    // Each text is a block of defines that goes in ahead of the shader's own code. Five blocks for
    // two stages and two targets make 20 validator runs. A new compile-time switch in the lit
    // shader needs an entry here to be covered.
    const char* variants[] = {
        "#define TEX_MODE 0\n#define LIGHT_COUNT 0\n#define SHADOWED 0\n#define SPECULAR 0\n",
        "#define TEX_MODE 1\n#define LIGHT_COUNT 1\n#define SHADOWED 1\n#define SPECULAR 0\n",
        "#define TEX_MODE 2\n#define LIGHT_COUNT 8\n#define SHADOWED 0\n#define SPECULAR 1\n",
        "#define STATIC_BATCH 1\n#define BAKED 0\n#define LIGHT_COUNT 4\n#define SHADOWED 1\n#define SPECULAR 1\n",
        "#define STATIC_BATCH 1\n#define BAKED 1\n#define LIGHT_COUNT 0\n#define SHADOWED 0\n#define SPECULAR 0\n",
    };
    for (const char* stage : {"lit.vert", "lit.frag"})
        for (const char* defines : variants)
            for (GlslTarget target : {GlslTarget::Core330, GlslTarget::Es300})
                EXPECT_EQ(Validate(dir / stage, target, defines), "") << stage << " with\n" << defines;
}

TEST(ShaderSource, IncludedFilesAreSplicedIn) {
    fs::path dir = fs::temp_directory_path() / "dusk_include_check";
    // Creating the directory is no error when it already exists, so a second run works as well.
    fs::create_directories(dir);
    std::ofstream(dir / "part.glsl") << "float Half(float x) { return x * 0.5; }\n";
    std::ofstream(dir / "a.frag") << "#include \"part.glsl\"\nout vec4 c;\nvoid main() { c = vec4(Half(1.0)); }\n";
    std::string text = ShaderSource(dir / "a.frag", GlslTarget::Es300, "#define X 1\n");
    // Position 0 matters: the version has to come before the defines and the spliced code.
    EXPECT_EQ(text.find("#version 300 es"), 0u);
    // The defines must precede included code, or an included file could not depend on them.
    EXPECT_LT(text.find("#define X 1"), text.find("float Half"));
    EXPECT_EQ(text.find("#include"), std::string::npos);
    std::ofstream(dir / "b.frag") << "#include \"missing.glsl\"\n";
    // A missing include has to throw while the text is put together and not leave the directive
    // for the GL compiler to trip over.
    EXPECT_THROW(ShaderSource(dir / "b.frag", GlslTarget::Es300), std::runtime_error);
}

TEST(ShaderSource, BrokenShaderIsRejectedByTheCheck) {
    // The check above would pass vacuously if the validator accepted anything.
    if (std::system("glslangValidator -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "glslangValidator is not installed";
    fs::path tmp = fs::temp_directory_path() / "dusk_shader_broken.frag";
    // It starts with the loader's own prelude, so the fault left for the validator to find is the
    // vec3 assigned to a vec4.
    std::ofstream(tmp) << GlslPrelude(GlslTarget::Es300) << "out vec4 c; void main() { c = vec3(1.0); }\n";
    EXPECT_NE(std::system(("glslangValidator '" + tmp.string() + "' > /dev/null 2>&1").c_str()), 0);
}

}  // namespace
