// The numbers the editor shows beside a control while it moves: a percentage, the
// triangle/square shares of the wah waveform, and an LFO rate next to the frequency of
// one cycle per quarter note at the host tempo, so a rate can be matched to the beat.
#pragma once

struct RateReadout {
    float rateHz;  // the knob's nominal rate, 10 v^2
    float beatHz;  // one cycle per quarter note at the host tempo
};

struct WaveMixReadout {
    float trianglePercent;
    float squarePercent;
};

RateReadout rateReadout(float v, double hostTempo);
WaveMixReadout waveMixReadout(float v);
float percentReadout(float v);
