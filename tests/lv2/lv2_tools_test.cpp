// The bundle as the standard LV2 tools see it: valid against the LV2 schemas, described
// as intended to lv2info, and binaries that show hosts nothing but their descriptors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lv2/lv2_ports.h"
#include "tests/support/run_command.h"

namespace {

// The trailing space lets each command string append the tool name directly, so the tool runs with
// the build's bundle folder searched before the system LV2 folder.
const std::string kEnvironment = std::string("LV2_PATH=") + QUIBO_LV2_BUNDLES + ":/usr/lib/lv2 ";

// Counts matches of `word` in `text`; the search restarts one character past each hit, so
// overlapping matches are counted too.
size_t occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(Lv2Tools, TheBundleIsValidAgainstTheLv2Schemas) {
    std::string bundle = std::string(QUIBO_LV2_BUNDLES) + "/Quibo.lv2";
    // The schema files come from the installed lv2-dev package's file list, filtered to names
    // ending in ttl; without that package the command finds no schemas and the test cannot pass.
    CommandResult result = runCommand("sord_validate -l $(dpkg -L lv2-dev | grep 'ttl$') " + bundle + "/*.ttl");
    EXPECT_EQ(result.status, 0) << result.output;
    // A zero exit status alone is not enough here; the validator's own summary must also report no
    // errors.
    EXPECT_NE(result.output.find("Found 0 errors"), std::string::npos) << result.output;
}

TEST(Lv2Tools, Lv2infoShowsThePortsAndPresetsOfBothPlugins) {
    const struct {
        const char* uri;
        size_t audioPorts;
    } plugins[] = {{kInstrumentUri, 2}, {kEffectUri, 4}};
    // Audio port counts differ by plugin: the instrument has only its 2 outputs, while the effect
    // adds 2 inputs for 4; both expose one control port per parameter and 2 atom ports.
    for (const auto& plugin : plugins) {
        CommandResult result = runCommand(kEnvironment + "lv2info " + plugin.uri);
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(occurrences(result.output, "#ControlPort"), size_t(kNumParams)) << plugin.uri;
        EXPECT_EQ(occurrences(result.output, "#AudioPort"), plugin.audioPorts) << plugin.uri;
        EXPECT_EQ(occurrences(result.output, "#AtomPort"), 2u) << plugin.uri;
        // The eighth factory program must be listed for each plugin under its one-based number.
        EXPECT_NE(result.output.find("8 Dynamic mute"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("Symbol:      phaser_manual"), std::string::npos);
    }
}

TEST(Lv2Tools, EachBinaryExportsOnlyItsDescriptor) {
    const std::string bundle = std::string(QUIBO_LV2_BUNDLES) + "/Quibo.lv2/";
    const struct {
        const char* binary;
        const char* descriptor;
    } binaries[] = {{"quibo_dsp.so", "lv2_descriptor"}, {"quibo_editor.so", "lv2ui_descriptor"}};
    for (const auto& b : binaries) {
        // The dynamic symbol table is reduced to the name column, so the expected output is
        // exactly one line: the descriptor followed by a newline.
        CommandResult result = runCommand("nm -D --defined-only " + bundle + b.binary + " | awk '{print $3}'");
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output, std::string(b.descriptor) + "\n") << b.binary;
    }
}
