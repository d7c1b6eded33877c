// zelvaro-resgen --output <package.zip> --root <folder> [--root <folder>]...
// Packs every file of the roots under "assets/" and writes "assets/fileindex.txt".
#include <cstdio>
#include <cstring>
#include <string>

#include "ResourcePacker.h"

// Roots add up over repeated options, while a later --output replaces an earlier one. The exit
// code is 2 for a wrong command line, 1 when packing fails and 0 on success.
int main(int argc, char** argv) {
    resgen::ResourcePacker packer;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        // An option standing last has no value, so it matches neither branch and ends in the usage
        // message.
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--output") == 0 && hasValue) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--root") == 0 && hasValue) {
            packer.addRoot(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s --output <package.zip> --root <folder> [--root <folder>]...\n",
                         argv[0]);
            return 2;
        }
    }
    if (output.empty()) {
        std::fprintf(stderr, "zelvaro-resgen: no --output given\n");
        return 2;
    }
    if (!packer.write(output)) {
        std::fprintf(stderr, "zelvaro-resgen: %s\n", packer.getError().c_str());
        return 1;
    }
    return 0;
}
