// The parameter controls' own layout rules, with the numbers they are built
// from: button widths from their texts, captions that squeeze before they cut.

#include "editor_testing.h"

using namespace edtest;

TEST_F (EditorBench, EachChoiceButtonIsItsTextWidthPlus20ScaledToTheRow)
{
    for (const auto* id : { ids::ftype, ids::glidemode, ids::layout })
    {
        ChoiceButtons row (*processor.apvts.getParameter (id), {});

        for (const int width : { 282, 192, 260, 1000 })
        {
            row.setSize (width, 22);

            // Weights: the text's width on one line in the buttons' font, plus 20.
            std::vector<float> weights;
            float sum = 0.0f;
            for (auto* button : row.buttons)
            {
                juce::GlyphArrangement glyphs;
                glyphs.addLineOfText (uiFont (12.5f, juce::Font::bold), button->getButtonText(), 0.0f, 0.0f);
                weights.push_back (glyphs.getBoundingBox (0, -1, true).getWidth() + 20.0f);
                sum += weights.back();
            }

            float edge = 0.0f;
            for (int i = 0; i < row.buttons.size(); ++i)
            {
                const float next = edge + weights[(size_t) i] / sum * (float) width;
                EXPECT_EQ (row.buttons[i]->getBounds(), juce::Rectangle<int> (juce::roundToInt (edge), 0, juce::roundToInt (next) - juce::roundToInt (edge), 22))
                    << id << " at " << width << ", button " << i;
                edge = next;
            }
        }
    }
}

TEST_F (EditorBench, KnobCaptionsAreCentredAndSqueezeTo70PercentBeforeTheyCut)
{
    ScopedEditor editor (processor);

    for (const auto& [id, knob] : EditorTestAccess::knobs (*editor))
    {
        EXPECT_EQ (knob->caption.getJustificationType(), juce::Justification::centred) << id;
        EXPECT_FLOAT_EQ (knob->caption.getMinimumHorizontalScale(), 0.7f) << id;
        EXPECT_TRUE (knob->slider.isTextBoxEditable()) << id;
    }

    // A caption too long for its cell is drawn squeezed, not cut: no ellipsis, all its letters.
    auto& caption = EditorTestAccess::knobs (*editor).at (ids::transpose)->caption;
    caption.setBounds (0, 0, 70, 16);
    const juce::Colour panel (0xff121213);
    juce::Image image (juce::Image::ARGB, 70, 16, true), expected (juce::Image::ARGB, 70, 16, true);
    {
        juce::Graphics g (image);
        g.fillAll (panel);
        caption.paintEntireComponent (g, true);
    }
    {
        juce::Graphics g (expected);
        g.fillAll (panel);
        g.setColour (Palette::text);
        g.setFont (uiFont (12.5f, juce::Font::plain));
        g.drawFittedText ("Transponieren", { 5, 1, 60, 14 }, juce::Justification::centred, 1, 0.7f);
    }

    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 70; ++x)
            differing += near (image.getPixelAt (x, y), expected.getPixelAt (x, y), 8) ? 0 : 1;
    EXPECT_EQ (differing, 0);
}
