// A build without an editor (Windows, until its window back end lands) answers the
// editor requests as a plug-in without one: no flag, no rectangle, no window. A host
// that asks anyway gets those answers, and the plug-in plays on.
#include <algorithm>
#include <cmath>

#include "tests/plugin/plugin_fixture.h"

TEST(NoEditor, EditorRequestsAreRefusedAndThePluginPlaysOn) {
    for (Build build : {Build::Instrument, Build::Effect}) {
        PluginCopy copy(build);
        auto plugin = copy.load();
        ASSERT_TRUE(plugin);
        EXPECT_EQ(plugin->effect()->flags & effFlagsHasEditor, 0);
        ERect* rect = reinterpret_cast<ERect*>(0x1);  // must be left alone
        EXPECT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 0);
        EXPECT_EQ(rect, reinterpret_cast<ERect*>(0x1));
        char parentWindow[64] = {};  // stands for the host's window handle
        EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, parentWindow), 0);
        EXPECT_EQ(plugin->dispatch(effEditIdle), 0);
        plugin->dispatch(effEditClose);
        EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'a', 0, nullptr), 0);

        plugin->resume();
        sendMidi(*plugin, 0x90, 60, 100);
        StereoBuffer out = render(*plugin, 4800);
        float peak = 0;
        for (float v : out.left) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.01f) << "a struck key sounds after the editor requests";
    }
}
