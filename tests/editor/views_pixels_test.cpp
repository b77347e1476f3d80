// Pixels of the views that their own tests leave open: the wheel's centre
// disc, the oscilloscope's grid columns and the envelope's translucent fill.

#include "view_testing.h"

#include "editor/Views.h"

using namespace edtest;

namespace
{
const juce::Colour panel (0xff121213);
} // namespace

TEST_F (EditorBench, TheWheelsCentreDiscIs84PercentOfItsRadiusAcross)
{
    // 300 × 300: radius 136, the disc 114.24 across, the polygon at 84.3 from the centre.
    TuningWheel wheel (processor);
    wheel.setBounds (0, 0, 300, 300);
    const auto image = snapshotOn (wheel, panel);
    const auto polygon = panel.overlaidWith (juce::Colour (0x16ffffff));

    EXPECT_TRUE (near (pixel (image, 150.0f, 150.0f + 54.0f), polygon.overlaidWith (Palette::black.withAlpha (0.85f)), 6)) << "inside the disc";
    EXPECT_TRUE (near (pixel (image, 150.0f, 150.0f + 60.0f), polygon, 6)) << "outside the disc";
}

TEST_F (EditorBench, TheScopesGridHasSevenColumns)
{
    Scope scope (processor);
    scope.setBounds (0, 0, 400, 160);
    const auto image = snapshotOn (scope, panel);
    const auto line = Palette::black.overlaidWith (juce::Colour (0x18ffffff));

    for (int i = 1; i <= 7; ++i)
    {
        EXPECT_TRUE (near (pixel (image, (float) i * 50.0f, 30.0f), line, 3)) << "column " << i;
        EXPECT_TRUE (near (pixel (image, (float) i * 50.0f + 4.0f, 30.0f), Palette::black, 3)) << "beside column " << i;
    }

    // Nothing else above the trace: no eighth column at the edge.
    EXPECT_TRUE (near (pixel (image, 399.0f, 30.0f), Palette::black, 3));
}

TEST_F (EditorBench, TheEnvelopesShapeIsFilledWithRedAtEighteenPercent)
{
    // Attack, decay and release 0.25 s, sustain 0.5: in 158 × 20 the sustain part lies
    // at x 79 to 108, at height 10; below it the fill, above it nothing.
    for (const auto& [id, value] : { std::pair { ids::attack, 0.25f }, { ids::decay, 0.25f }, { ids::sustain, 0.5f }, { ids::release, 0.25f } })
        setAsHost (processor, id, value);

    EnvelopeView view (processor, { ids::attack, ids::decay, ids::sustain, ids::release });
    view.setBounds (0, 0, 158, 20);
    const auto image = snapshotOn (view, panel);

    EXPECT_TRUE (near (pixel (image, 95.0f, 15.0f), panel.overlaidWith (Palette::red.withAlpha (0.18f)), 3)) << "under the sustain";
    EXPECT_TRUE (near (pixel (image, 95.0f, 5.0f), panel, 3)) << "above the sustain";
    EXPECT_TRUE (near (pixel (image, 95.0f, 10.0f), Palette::red, 60)) << "the sustain line";
}

TEST_F (EditorBench, TheScopesGlowIsFourPixelsWideAroundItsTrace)
{
    // Silence: a flat trace at h / 2 = 80, its red glow from 78 to 82 under the 1.6 px line.
    Scope scope (processor);
    scope.setBounds (0, 0, 400, 160);
    const auto image = snapshotOn (scope, panel);
    const auto glow = Palette::black.overlaidWith (Palette::red.withAlpha (0.35f));

    for (const float y : { 78.5f, 81.5f })
        EXPECT_TRUE (near (pixel (image, 25.0f, y), glow, 6)) << "glow at " << y;

    for (const float y : { 76.5f, 83.5f })
        EXPECT_TRUE (near (pixel (image, 25.0f, y), Palette::black, 3)) << "beyond the glow at " << y;
}
