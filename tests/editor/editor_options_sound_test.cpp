// What the option choices do to the sound: a tuning choice rebuilds the voices at the
// new reference pitch, and the velocity and transpose choices release sounding keys.
#include "tests/plugin/audio_measure.h"
#include "host/midi_event_list.h"
#include "editor_fixture.h"

namespace {

constexpr double kRate = 48000;
constexpr uint8_t kNoteA = 81;  // key 69 with no transpose: the reference A

class OptionsSoundTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        resume();
        openEditor();
    }
    void midi(uint8_t status, uint8_t note, uint8_t velocity) {
        MidiEventList list;
        list.add(0, status, note, velocity);
        plugin->processEvents(list.events());
    }
    // Renders `seconds` of the left channel onto the end of `out`.
    void render(double seconds, std::vector<float>& out) {
        float left[512], right[512];
        float* outputs[2] = {left, right};
        float* inputs[2] = {left, right};
        for (int done = 0; done < int(seconds * kRate); done += 512) {
            plugin->processReplacing(inputs, outputs, 512);
            out.insert(out.end(), left, left + 512);
        }
    }
    void chooseOption(int32_t submenu, int32_t entry) {
        window->setMenuHook([=](COptionMenu& menu, CPoint) { return MenuChoice{menu.getSubMenu(submenu), entry}; });
        click(10, 10);
        window->setMenuHook(nullptr);
    }
};

}  // namespace

TEST_F(OptionsSoundTest, TuningChoicePlaysTheReferenceAAtTheChosenPitch) {
    for (int32_t entry : {0, 6, 3}) {
        chooseOption(2, entry);
        std::vector<float> out;
        midi(0x90, kNoteA, 100);
        render(0.5, out);
        midi(0x80, kNoteA, 0);
        render(1.0, out);
        double expected = 437.0 + entry;
        double measured = measurePitch(out, size_t(0.15 * kRate), size_t(0.3 * kRate), kRate, expected);
        EXPECT_NEAR(cents(measured, expected), 0.0, 4.0) << "A=" << expected;
    }
}

TEST_F(OptionsSoundTest, VelocityAndTransposeChoicesReleaseSoundingKeys) {
    // The level 0.5 s after the choice compared with the same note held on.
    auto levelAfter = [&](int32_t submenu, int32_t entry) {
        std::vector<float> out;
        midi(0x90, kNoteA, 100);
        render(0.2, out);
        if (submenu >= 0) chooseOption(submenu, entry);
        render(0.5, out);
        double level = rms(out, out.size() - size_t(0.05 * kRate), size_t(0.05 * kRate));
        midi(0x80, kNoteA, 0);
        render(1.5, out);
        return level;
    };
    double held = levelAfter(-1, 0);
    ASSERT_GT(held, 1e-3);
    EXPECT_LT(levelAfter(3, 2), held * 0.1) << "Hard velocity curve";
    EXPECT_LT(levelAfter(4, 1), held * 0.1) << "No Transpose";
}
