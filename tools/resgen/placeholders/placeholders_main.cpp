// zelvaro-placeholders --output <folder> --pictures <manifest> --sounds <list> [--font <source>=<target>]...
//                      [--label-font <font file>]
// Writes the placeholder pictures of every resource tier (with their names written on them in the
// label font), the sound files and the fonts.
#include <cstdio>
#include <cstring>
#include <string>

#include "PlaceholderGenerator.h"

// The exit status tells the caller what failed: 2 for a command line that cannot be used, 1 for an
// error reported by the generator, 0 once everything is written. The loop only collects strings,
// so a bad argument ends the run before any file is touched.
int main(int argc, char** argv) {
    std::string output, pictures, sounds, labelFont;
    std::vector<std::pair<std::string, std::string>> fonts;
    for (int i = 1; i < argc; ++i) {
        // Guards each argv[++i]: an option given last without a value matches no branch and ends
        // in the usage message.
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--output") == 0 && hasValue) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--pictures") == 0 && hasValue) {
            pictures = argv[++i];
        } else if (std::strcmp(argv[i], "--sounds") == 0 && hasValue) {
            sounds = argv[++i];
        } else if (std::strcmp(argv[i], "--label-font") == 0 && hasValue) {
            labelFont = argv[++i];
        } else if (std::strcmp(argv[i], "--font") == 0 && hasValue) {
            std::string spec = argv[++i];
            // Splits at the first '=', so "a.ttf=x=b.ttf" gives the source "a.ttf" and the target
            // "x=b.ttf"; a source path therefore cannot contain '='.
            auto eq = spec.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "zelvaro-placeholders: --font wants <source>=<target>\n");
                return 2;
            }
            fonts.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
        } else {
            std::fprintf(stderr,
                         "usage: %s --output <folder> --pictures <manifest> --sounds <list> "
                         "[--font <source>=<target>]... [--label-font <font file>]\n",
                         argv[0]);
            return 2;
        }
    }
    if (output.empty()) {
        std::fprintf(stderr, "zelvaro-placeholders: no --output given\n");
        return 2;
    }
    resgen::PlaceholderGenerator generator(output);
    // An option that was left out skips its step, and the first failing step stops the chain, so
    // getError describes that step.
    if ((!labelFont.empty() && !generator.setLabelFont(labelFont)) ||
        (!pictures.empty() && !generator.readPictureManifest(pictures)) ||
        (!sounds.empty() && !generator.readSoundManifest(sounds))) {
        std::fprintf(stderr, "zelvaro-placeholders: %s\n", generator.getError().c_str());
        return 1;
    }
    // Only queues the copies; they have to be queued before write, which does the work.
    for (const auto& [source, target] : fonts) generator.addFont(source, target);
    if (!generator.write(resgen::PlaceholderGenerator::defaultTiers())) {
        std::fprintf(stderr, "zelvaro-placeholders: %s\n", generator.getError().c_str());
        return 1;
    }
    return 0;
}
