// The editor drawn offscreen by this build gives the very pixels the Linux build drew.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "platform/file_contents.h"
#include "platform/gui/png_codec.h"
#include "tests/editor/editor_scenes.h"

namespace {

// Reads whitespace-separated name and hexadecimal hash pairs from hashes.txt; an unreadable file
// gives an empty map, which the test reports as missing, and a repeated name keeps its later hash.
std::map<std::string, uint64_t> linuxHashes() {
    std::string text;
    std::map<std::string, uint64_t> hashes;
    if (!readFileContents(std::string(QUIBO_LINUX_SCENES) + "/hashes.txt", &text)) return hashes;
    std::istringstream lines(text);
    std::string name, hex;
    while (lines >> name >> hex) hashes[name] = std::stoull(hex, nullptr, 16);
    return hashes;
}

}  // namespace

TEST(LinuxEditorScenes, EverySceneHasTheLinuxBuildsPixels) {
    std::map<std::string, uint64_t> expected = linuxHashes();
    ASSERT_FALSE(expected.empty()) << "no hashes.txt in " << QUIBO_LINUX_SCENES;
    std::vector<EditorScene> scenes = drawEditorScenes();
    // Equal counts, with each scene's name found in the map, mean every listed hash was checked,
    // as long as no two scenes share a name.
    ASSERT_EQ(scenes.size(), expected.size());
    for (const EditorScene& scene : scenes) {
        ASSERT_EQ(expected.count(scene.name), 1u) << scene.name;
        uint64_t hash = hashPixels(scene.image);
        EXPECT_EQ(hash, expected[scene.name]) << scene.name;
        // The hash mismatch is reported above; the PNG only helps to see where the pixels differ.
        if (hash != expected[scene.name]) {
            // Beside the Linux picture, for looking at the difference.
            encodePngFile(scene.image, std::string(QUIBO_LINUX_SCENES) + "/" + scene.name + "-windows.png");
        }
    }
}
