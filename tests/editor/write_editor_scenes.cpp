// Writes the editor's offscreen scenes into a folder: <name>.png to look at and
// hashes.txt ("<name> <hash>" per line) for other builds to compare with.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "platform/atomic_file.h"
#include "platform/gui/png_codec.h"
#include "tests/editor/editor_scenes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_editor_scenes FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!makeFolders(folder)) {
        std::fprintf(stderr, "cannot make %s\n", folder.c_str());
        return 1;
    }
    std::string hashes;
    for (const EditorScene& scene : drawEditorScenes()) {
        char line[128];
        std::snprintf(line, sizeof line, "%s %016" PRIx64 "\n", scene.name.c_str(), hashPixels(scene.image));
        hashes += line;
        if (!encodePngFile(scene.image, folder + "/" + scene.name + ".png")) {
            std::fprintf(stderr, "cannot write %s/%s.png\n", folder.c_str(), scene.name.c_str());
            return 1;
        }
    }
    if (!replaceFileAtomically(folder + "/hashes.txt", hashes)) return 1;
    std::fputs(hashes.c_str(), stdout);
    return 0;
}
