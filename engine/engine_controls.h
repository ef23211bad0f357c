// Values derived from the parameters. Any thread may set a parameter, so they are
// atomics that the audio thread copies at the start of each block. Changes that would
// touch what the audio thread itself is stepping (a filter state, a voice) are not
// made by the setting thread: it raises a request that the audio thread carries out
// before its next block or event.
#pragma once

#include <atomic>
#include <cstdint>

enum EngineRequest : uint32_t {
    kRequestReleaseAll = 1u << 0,
    kRequestDamper = 1u << 1,
    kRequestClearWah = 1u << 2,
    kRequestClearDrive = 1u << 3,
    kRequestDriveTone = 1u << 4,
    kRequestWahRate = 1u << 5,
    kRequestPhaserRate = 1u << 6,
};

struct EngineControls {
    std::atomic<float> brilliantGain{0}, trebleGain{0}, mediumGain{0}, softGain{0};
    std::atomic<float> rhythmPickupWeight{0}, treblePickupWeight{0};
    std::atomic<float> volumeTarget{0};
    std::atomic<float> damperAmount{0};

    std::atomic<float> wahOn{0}, wahPedal{0.058f}, wahMode{0}, wahLfoRate{0.001f};
    std::atomic<float> wahTriangleMix{1}, wahSquareMix{0}, wahSensitivity{0}, wahRange{0};

    std::atomic<float> driveOn{0}, driveGain{20}, driveToneCutoff{0.1f}, driveLevel{0};

    std::atomic<float> phaserOn{0}, phaserRate{0}, phaserDepth{0}, phaserCenter{0.9f};

    std::atomic<uint32_t> requests{0};

    void request(uint32_t r) { requests.fetch_or(r, std::memory_order_acq_rel); }
    uint32_t takeRequests() { return requests.exchange(0, std::memory_order_acq_rel); }
};
