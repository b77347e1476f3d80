#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Components render into images; none is ever put on the desktop.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
