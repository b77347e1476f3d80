#include "PluginEditor.h"

#include "BinaryData.h"

namespace brausewind
{

//==============================================================================
BrausewindEditor::Content::Content()
{
    // A badge that does not parse leaves the header without it.
    const auto svgText = juce::String::fromUTF8 (BinaryData::morvikbadge_svg, BinaryData::morvikbadge_svgSize);

    if (auto svg = juce::parseXML (svgText))
        badge = juce::Drawable::createFromSVG (*svg);
}

BrausewindEditor::Content::~Content() = default;

//==============================================================================
BrausewindEditor::BrausewindEditor (BrausewindProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p)
{
    setLookAndFeel (&polkaLookAndFeel);
    addAndMakeVisible (content);
}

BrausewindEditor::~BrausewindEditor()
{
    setLookAndFeel (nullptr);
}

void BrausewindEditor::paint (juce::Graphics&) {}

} // namespace brausewind

juce::AudioProcessorEditor* brausewind::BrausewindProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
