// Writes a program's manual page from what its --help prints.
//   dusk_make_manpage PROGRAM OUT NAME SECTION VERSION SUMMARY MANUAL

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/manpage/ManPage.h"

int main(int argc, char** argv) {
    if (argc != 8) {
        std::cerr << "usage: dusk_make_manpage PROGRAM OUT NAME SECTION VERSION SUMMARY MANUAL\n";
        return 2;
    }
    // A sanitizer build of the program may run here; its exit-time leak check is not this tool's business.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    std::string command = std::string("'") + argv[1] + "' --help";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        std::cerr << "dusk_make_manpage: cannot run " << argv[1] << "\n";
        return 1;
    }
    std::string help;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) help.append(buf, n);
    int status = pclose(pipe);
    if (status != 0 || help.empty()) {
        std::cerr << "dusk_make_manpage: " << argv[1] << " --help failed\n";
        return 1;
    }
    std::ofstream out(argv[2]);
    out << ManPageFromHelp(help, ManPageInfo{argv[3], argv[4], argv[5], argv[6], argv[7]});
    if (!out) {
        std::cerr << "dusk_make_manpage: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
