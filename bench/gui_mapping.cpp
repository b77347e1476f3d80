// The mapping page with a 4096-step Scala scale in force: the editor timer's
// unforced refresh when nothing changed, against the snapshot and key-map copy
// it cannot avoid, and a forced refresh with a full paint of the page.

#include "GuiBench.h"

#include "editor/LookAndFeel.h"
#include "editor/MappingPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace brausewind;

juce::String scalaOf4096Steps()
{
    juce::String text ("4096 Stufen\n4096\n");

    for (int i = 1; i <= 4096; ++i)
        text << juce::String (i * 1200.0 / 4096.0 + (i % 7) * 0.01, 4) << "\n";

    return text;
}

struct Page
{
    BrausewindProcessor processor;
    PolkaLookAndFeel lookAndFeel;
    std::unique_ptr<MappingPanel> panel;

    Page()
    {
        processor.loadScala (scalaOf4096Steps(), "bench.scl");
        panel = std::make_unique<MappingPanel> (processor);
        panel->setLookAndFeel (&lookAndFeel);
        panel->setBounds (0, 0, 1128, 652);
        panel->refresh (true);
    }

    ~Page()
    {
        panel->setLookAndFeel (nullptr);
        panel.reset();
    }
};

const bool registered = guibench::addCase (20, [] (const guibench::Settings& settings)
{
    Page page;
    auto& processor = page.processor;
    auto& panel = *page.panel;

    Tuning snapshot;
    Keymap keymap {};
    const double copies = guibench::microsecondsPerRun (settings, 2000, [&]
    {
        processor.buildTuning (snapshot, false);
        keymap = processor.getEffectiveKeymap();
    });
    guibench::report ("mapping page: snapshot + key-map copy alone (4096-step Scala)", copies);

    const double unforced = guibench::microsecondsPerRun (settings, 2000, [&] { panel.refresh (false); });
    guibench::report ("mapping page: refresh, nothing changed (4096-step Scala)", unforced);

    // Outside the "Mapping" layout the page shows the key map the layout makes.
    processor.setParameterValue ("layout", 1.0f);
    panel.refresh (false);
    const double piano = guibench::microsecondsPerRun (settings, 200, [&] { panel.refresh (false); });
    guibench::report ("mapping page: refresh, nothing changed, \"Klaviergriff\" layout (4096-step Scala)", piano);
    processor.setParameterValue ("layout", 0.0f);
    panel.refresh (false);

    juce::Image image (juce::Image::ARGB, 1128, 652, true);
    const double full = guibench::microsecondsPerRun (settings, 40, [&]
    {
        panel.refresh (true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff151517));
        panel.paintEntireComponent (g, true);
    });
    guibench::report ("mapping page: forced refresh + full paint 1128 x 652, list included (4096-step Scala)", full,
                      "budget 16 ms per frame");
});
} // namespace
