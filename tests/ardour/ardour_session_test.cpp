// The LV2 plug-ins in a real host: headless Ardour plays, automates, saves and reopens
// sessions with them, and the takes it records are measured.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/ardour/ardour_session.h"
#include "tests/plugin/audio_measure.h"

namespace {

constexpr double kRate = 48000;
constexpr int kNoteA4 = 69;

// The first frame above -120 dBFS: the instrument's silence is far below that.
int64_t onsetOf(const std::vector<float>& x) {
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-6f) return int64_t(i);
    return -1;
}

}  // namespace

// A note sent on a frame in the middle of Ardour's 1024-frame cycle starts on that very
// frame of the recording, after silence, at A = 440 Hz.
TEST_F(ArdourSession, InstrumentPlaysANoteOnItsFrameAtItsPitch) {
    const int64_t noteFrame = 24000, frames = 72000;
    ASSERT_TRUE(play("render_note", {"session=" + sessionFolder("render"), "frames=" + std::to_string(frames),
                                     "midi=" + midiAt(noteFrame, 0x90, kNoteA4, 100)}));
    RecordProperty("ardour_seconds", std::to_string(lastRunSeconds));
    const Take& take = takes["Clavi"];
    RecordProperty("recording_delay_frames", std::to_string(take.delay));
    ASSERT_GE(take.left.size(), size_t(frames));
    for (const std::vector<float>* side : {&take.left, &take.right}) {
        EXPECT_EQ(onsetOf(*side), noteFrame);
        EXPECT_GT(peakOf(*side), 0.05f);
    }
    double hz = measurePitch(take.left, size_t(noteFrame + 4800), 8192, kRate, 440);
    EXPECT_NEAR(cents(hz, 440), 0, 3) << hz << " Hz";
}
