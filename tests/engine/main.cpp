#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Processors and parameter trees want JUCE's singletons; no window is ever shown.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
