/*
 * Renders a request through a plug-in, block by block, into an interleaved stereo buffer.
 * renderOffline walks the sorted event list with one cursor and gathers into a MidiEventList the
 * events that fall inside each block. It fills the input pins from the source audio with
 * fillInputs, calls processEvents and then processReplacing, and copies the first one or two
 * outputs into the result. Only the time spent in those two plug-in calls, measured as this
 * thread's CPU time, goes into cpuSeconds.
 */
#include "host/offline_render.h"

#include <time.h>

#include <algorithm>

#include "host/midi_event_list.h"

namespace {

// CPU time of the calling thread only, so waiting and other threads do not count.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// Input channel for a plug-in pin: a mono file feeds every pin, otherwise pins past
// the file's channels stay silent.
int sourceChannel(int pin, int fileChannels) {
    // Example: a stereo file with four pins feeds pins 0 and 1, and pins 2 and 3 get -1.
    if (fileChannels == 1) return 0;
    return pin < fileChannels ? pin : -1;
}

void fillInputs(const AudioBuffer* input, int64_t start, int32_t frames,
                std::vector<std::vector<float>>* pins) {
    for (size_t pin = 0; pin < pins->size(); ++pin) {
        std::vector<float>& buffer = (*pins)[pin];
        // Each pin is zeroed first, so pins without a source, and frames past the end of the
        // input, stay silent.
        std::fill(buffer.begin(), buffer.begin() + frames, 0.0f);
        if (!input) continue;
        const int channel = sourceChannel((int)pin, input->channels);
        if (channel < 0) continue;
        // Copies no further than the input's end; once start passes it, the count is zero or less
        // and nothing is copied.
        const int64_t available = std::min<int64_t>(frames, input->frames() - start);
        for (int64_t i = 0; i < available; ++i)
            buffer[i] = input->samples[(start + i) * input->channels + channel];
    }
}

}  // namespace

bool renderOffline(PluginInstance& plugin, const RenderRequest& request, ProgressBar* progress,
                   RenderResult* result, std::string* error) {
    AEffect* effect = plugin.effect();
    if (!effect || effect->numOutputs < 1) {
        *error = "the plug-in has no audio outputs";
        return false;
    }
    const int32_t block = request.blockSize;
    // A negative numInputs gives no input buffers, and a null input array is then passed to
    // processReplacing.
    std::vector<std::vector<float>> inputs(std::max(0, effect->numInputs), std::vector<float>(block));
    std::vector<std::vector<float>> outputs(effect->numOutputs, std::vector<float>(block));
    std::vector<float*> inputPointers, outputPointers;
    for (auto& buffer : inputs) inputPointers.push_back(buffer.data());
    for (auto& buffer : outputs) outputPointers.push_back(buffer.data());

    RenderResult rendered;
    rendered.output.channels = 2;
    rendered.output.sampleRate = request.sampleRate;
    rendered.output.samples.resize((size_t)request.frames * 2);

    MidiEventList blockEvents;
    size_t nextEvent = 0;
    for (int64_t start = 0; start < request.frames; start += block) {
        // The last block may be shorter than blockSize.
        const int32_t frames = (int32_t)std::min<int64_t>(block, request.frames - start);
        blockEvents.clear();
        while (nextEvent < request.events.size()) {
            const MidiFileEvent& event = request.events[nextEvent];
            // Events before zero are clamped to the first sample. Because events are sorted, the
            // first one at or past the block's end stops the scan and stays for the next block.
            const int64_t at = std::max<int64_t>(0, secondsToSample(event.seconds, request.sampleRate));
            if (at >= start + frames) break;
            blockEvents.add((int32_t)(at - start), event.status, event.data1, event.data2);
            ++nextEvent;
        }
        fillInputs(request.input, start, frames, &inputs);
        // Outputs are zeroed each block, so any channel the plug-in leaves unwritten comes out
        // silent.
        for (auto& buffer : outputs) std::fill(buffer.begin(), buffer.end(), 0.0f);

        VstEvents* events = blockEvents.events();
        const double before = threadCpuSeconds();
        plugin.processEvents(events);
        plugin.processReplacing(inputPointers.empty() ? nullptr : inputPointers.data(),
                                outputPointers.data(), frames);
        rendered.cpuSeconds += threadCpuSeconds() - before;

        const float* left = outputs[0].data();
        // A plug-in with one output has it copied to both channels.
        const float* right = outputs[effect->numOutputs > 1 ? 1 : 0].data();
        float* destination = rendered.output.samples.data() + start * 2;
        for (int32_t i = 0; i < frames; ++i) {
            destination[2 * i] = left[i];
            destination[2 * i + 1] = right[i];
        }
        if (progress) progress->update(start + frames, request.frames);
    }
    *result = std::move(rendered);
    return true;
}
