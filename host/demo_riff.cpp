#include "host/demo_riff.h"

#include <algorithm>
#include <vector>

namespace {

// One played note or chord on the sixteenth-note grid.
struct Hit {
    int bar;
    double step;    // sixteenth within the bar
    double length;  // in sixteenths; below 1 is staccato
    int velocity;
    std::vector<int> keys;
};

// E minor funk: a low single-note line answered by ninth-chord stabs, then the line
// climbs an octave, the chords chop on the offbeats, and an E9 rings out at the end.
const std::vector<Hit>& riff() {
    static const std::vector<Hit> hits = {
        // bar 1: the line, with ghosted repeats
        {0, 0, 0.6, 112, {52}}, {0, 2, 0.4, 48, {52}}, {0, 3, 0.6, 100, {55}},
        {0, 4, 0.8, 106, {57}}, {0, 6, 0.4, 52, {57}}, {0, 7, 0.5, 96, {59}},
        {0, 8, 0.5, 104, {57}}, {0, 9, 0.5, 90, {55}}, {0, 10, 1.6, 110, {52}},
        {0, 12, 0.3, 118, {56, 62, 66}}, {0, 14, 0.3, 96, {56, 62, 66}},
        {0, 15, 0.5, 60, {50}},
        // bar 2: the same line, answered higher
        {1, 0, 0.6, 112, {52}}, {1, 2, 0.4, 46, {52}}, {1, 3, 0.6, 102, {55}},
        {1, 4, 0.8, 108, {57}}, {1, 6, 0.5, 92, {59}}, {1, 7, 0.5, 98, {62}},
        {1, 8, 0.5, 106, {64}}, {1, 9, 0.4, 55, {64}}, {1, 10, 0.6, 100, {67}},
        {1, 11, 0.5, 94, {64}}, {1, 12, 3.0, 90, {62, 67, 71}},
        // bar 3: chord chops, sixteenths and offbeats, with soft ghost strums
        {2, 0, 0.3, 120, {56, 62, 66}}, {2, 1, 0.2, 40, {56, 62, 66}},
        {2, 3, 0.3, 110, {56, 62, 66}}, {2, 4, 0.2, 44, {56, 62, 66}},
        {2, 6, 0.3, 116, {55, 61, 66}}, {2, 8, 0.2, 42, {55, 61, 66}},
        {2, 10, 0.3, 112, {55, 61, 66}}, {2, 11, 0.3, 100, {57, 62, 67}},
        {2, 12, 1.8, 108, {48}}, {2, 14, 0.5, 96, {50}}, {2, 15, 0.5, 100, {51}},
        // bar 4: the line climbs to the top and an E9 rings out
        {3, 0, 0.6, 114, {52}}, {3, 1, 0.5, 86, {59}}, {3, 2, 0.5, 92, {64}},
        {3, 3, 0.5, 98, {67}}, {3, 4, 0.5, 104, {71}}, {3, 5, 0.5, 96, {69}},
        {3, 6, 0.5, 106, {74}}, {3, 7, 0.5, 112, {76}}, {3, 8, 0.4, 58, {74}},
        {3, 9, 0.5, 100, {71}}, {3, 10, 0.3, 118, {56, 62, 66, 71}},
        {3, 12, 8.0, 100, {52, 56, 62, 66, 71}},
    };
    return hits;
}

constexpr int kStepsPerBar = 16;

}  // namespace

MidiFile demoRiff(double tempo) {
    const double secondsPerStep = 60.0 / tempo / 4.0;
    MidiFile file;
    file.format = 0;
    file.trackCount = 1;
    for (const Hit& hit : riff()) {
        const double start = (hit.bar * kStepsPerBar + hit.step) * secondsPerStep;
        const double end = start + hit.length * secondsPerStep;
        for (int key : hit.keys) {
            file.events.push_back({start, 0x90, (uint8_t)key, (uint8_t)hit.velocity});
            file.events.push_back({end, 0x80, (uint8_t)key, 64});
            file.lengthSeconds = std::max(file.lengthSeconds, end);
        }
    }
    // Note-offs first where a key ends as it starts again, so a repeat is not cut short.
    std::stable_sort(file.events.begin(), file.events.end(),
                     [](const MidiFileEvent& a, const MidiFileEvent& b) {
                         if (a.seconds != b.seconds) return a.seconds < b.seconds;
                         return (a.status & 0xf0) == 0x80 && (b.status & 0xf0) == 0x90;
                     });
    return file;
}
