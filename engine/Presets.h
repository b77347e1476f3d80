#pragma once

// Factory presets ("Werksklänge"): shared, read-only, built on first use.

#include <vector>

namespace brausewind
{

struct PresetValue
{
    const char* parameterId;
    float value; // plain value in the parameter's units
};

struct Preset
{
    const char* name; // UTF-8
    std::vector<PresetValue> values;
};

constexpr int factoryPresetCount = 18;

const std::vector<Preset>& getFactoryPresets();

} // namespace brausewind
