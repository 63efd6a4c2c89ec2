// quillmap-make-demo OUTDIR: writes the demo game's files into OUTDIR.
#include <cstdio>
#include <exception>
#include <string>

#include "demo_game.h"

// Exits with 2 for a wrong argument count and 1 when writing fails, whether WriteDemoGame returns
// false or an encoder throws; both failures print their reason to stderr.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmap-make-demo OUTDIR\n");
        return 2;
    }
    try {
        std::string error;
        if (!WriteDemoGame(argv[1], error)) {
            std::fprintf(stderr, "quillmap-make-demo: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmap-make-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
