// The bundle this build made, loaded through lilv.
#pragma once

#include <memory>
#include <string>

#include "host/lv2_instance.h"
#include "lv2/lv2_ports.h"

inline std::unique_ptr<Lv2Instance> loadQuiboLv2(bool effect, double rate) {
    std::string error;
    auto plugin = Lv2Instance::load(QUIBO_LV2_BUNDLES, effect ? kEffectUri : kInstrumentUri, rate, &error);
    if (!plugin) ADD_FAILURE() << error;
    return plugin;
}

// The label of the preset made from program `program` (0..7): "<number> <name>".
inline std::string presetLabelOf(const Lv2Instance& plugin, int program) {
    std::string prefix = std::to_string(program + 1) + " ";
    for (const std::string& label : plugin.presetLabels())
        if (label.compare(0, prefix.size(), prefix) == 0) return label;
    return {};
}
