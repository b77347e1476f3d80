#pragma once

// Display-only views of the play page: the tuning wheel, the oscilloscope and
// the envelope shapes. Each reads the processor afresh in paint and keeps no
// state; clicks pass through to what lies behind.

#include "../engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brausewind
{

/** One period of the current tuning as a circle: steps, 100-cent ticks and held keys. */
class TuningWheel : public juce::Component
{
public:
    explicit TuningWheel (BrausewindProcessor&);
    ~TuningWheel() override;

    void paint (juce::Graphics&) override;

private:
    BrausewindProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningWheel)
};

/** Oscilloscope of the output, triggered on a rising zero crossing. */
class Scope : public juce::Component
{
public:
    explicit Scope (BrausewindProcessor&);
    ~Scope() override;

    void paint (juce::Graphics&) override;

private:
    BrausewindProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Scope)
};

/** The shape of an attack-decay-sustain-release envelope; ids in that order. */
class EnvelopeView : public juce::Component
{
public:
    EnvelopeView (BrausewindProcessor&, juce::StringArray ids);
    ~EnvelopeView() override;

    void paint (juce::Graphics&) override;

private:
    BrausewindProcessor& processor;
    juce::StringArray parameterIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeView)
};

} // namespace brausewind
