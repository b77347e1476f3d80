#pragma once

// Display-only views of the play page: the tuning wheel, the oscilloscope and
// the envelope shapes. Each reads the processor afresh in paint; clicks pass
// through to what lies behind. Each remembers what its paints drew, so the
// editor's tick repaints it only when the picture would change.

#include "../engine/PluginProcessor.h"
#include "ChangeKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace brausewind
{

/** One period of the current tuning as a circle: steps, 100-cent ticks and held keys. */
class TuningWheel : public juce::Component
{
public:
    explicit TuningWheel (BrausewindProcessor&);
    ~TuningWheel() override;

    void paint (juce::Graphics&) override;

    /** Repaints when the tuning, the held keys or the size differ from what is on screen. */
    void refresh();

    /** A step the wheel marks: its number (a·N + r, period a ≥ 0) and its place in cents, unstretched. */
    struct ListedStep
    {
        std::int64_t number;
        double cents;
    };

    /** The steps whose places lie in the wheel's one turn, whatever their order
        in the scale, in step order; of more than 400, every k-th, spread over the turn. */
    static std::vector<ListedStep> listedSteps (const Tuning&);

private:
    std::uint64_t changeKey (const Tuning&, const std::bitset<128>& held) const;

    BrausewindProcessor& processor;
    changekey::Drawn<std::uint64_t> drawn { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningWheel)
};

/** Oscilloscope of the output, triggered on a rising zero crossing. */
class Scope : public juce::Component
{
public:
    explicit Scope (BrausewindProcessor&);
    ~Scope() override;

    void paint (juce::Graphics&) override;

    /** Repaints when new samples give a trace other than the one on screen. */
    void refresh();

    static constexpr int tracePoints = 1024;

private:
    /** The samples of the trace, clamped to ±1, and whether it is bright (not silence). */
    struct Trace
    {
        std::array<float, tracePoints> values {};
        bool bright = false;
        int width = -1, height = -1;

        bool operator== (const Trace&) const noexcept;
    };

    void readTrace (Trace&) const;

    BrausewindProcessor& processor;
    Trace latest;
    changekey::Drawn<Trace> drawn { *this };
    int lastWritePosition = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Scope)
};

/** The shape of an attack-decay-sustain-release envelope; ids in that order. */
class EnvelopeView : public juce::Component
{
public:
    EnvelopeView (BrausewindProcessor&, juce::StringArray ids);
    ~EnvelopeView() override;

    void paint (juce::Graphics&) override;

    /** Repaints when a parameter or the size differs from what is on screen. */
    void refresh();

private:
    /** The four values as paint uses them, then the width and height. */
    std::array<float, 6> inputs() const;

    BrausewindProcessor& processor;
    juce::StringArray parameterIds;
    changekey::Drawn<std::array<float, 6>> drawn { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeView)
};

} // namespace brausewind
