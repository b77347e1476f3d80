// The editor window's periodic tick on each page and a full repaint of the
// window at two sizes, with the largest scale the synth accepts in force.

#include "GuiBench.h"
#include "editor/PluginEditor.h"

#include <cstdio>
#include <string>

namespace brausewind
{
struct EditorTestAccess
{
    static void tick (BrausewindEditor& e) { e.timerCallback(); }
};
} // namespace brausewind

namespace
{
using brausewind::BrausewindEditor;
using brausewind::BrausewindProcessor;

std::string scala4096()
{
    std::string text = "bench: 4096 steps\n 4096\n";
    char line[64];

    for (int i = 1; i <= 4096; ++i)
    {
        std::snprintf (line, sizeof (line), " %.5f\n", 1200.0 * i / 4096.0);
        text += line;
    }

    return text;
}

void windowCases (const guibench::Settings& settings)
{
    BrausewindProcessor processor;
    processor.loadScala (juce::String (scala4096()), "bench");

    auto editor = std::make_unique<BrausewindEditor> (processor);

    for (int page : { 0, 1 })
    {
        editor->setPage (page);
        brausewind::EditorTestAccess::tick (*editor); // the first tick after a change rebuilds; this one finds nothing new

        const auto us = guibench::microsecondsPerRun (settings, 200, [&] { brausewind::EditorTestAccess::tick (*editor); });
        guibench::report (std::string ("window tick, nothing changed, ") + (page == 0 ? "play page" : "mapping page")
                              + ", 4096 steps",
                          us, "target < 500 us");
    }

    for (int page : { 0, 1 })
    {
        editor->setPage (page);

        for (int width : { 1180, 2360 })
        {
            const int height = width * 862 / 1180;
            editor->setSize (width, height);
            juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

            const auto paint = [&]
            {
                juce::Graphics g (image);
                editor->paintEntireComponent (g, true);
            };

            // Cold: each paint follows a resize, so the canvas behind the controls is drawn anew
            // (two sizes one unit apart, taking turns; the figure is per paint).
            const auto cold = guibench::microsecondsPerRun (settings, 5, [&]
            {
                editor->setSize (width - 1, height - 1);
                paint();
                editor->setSize (width, height);
                paint();
            }) / 2.0;

            const auto warm = guibench::microsecondsPerRun (settings, 5, paint);
            const std::string where = std::string (page == 0 ? "play page, " : "mapping page, ")
                                      + std::to_string (width) + " x " + std::to_string (height);

            guibench::report ("window first paint after a resize, " + where, cold, width == 1180 ? "target < 16000 us" : "");
            guibench::report ("window full repaint, " + where, warm, width == 1180 ? "target < 16000 us" : "");
        }
    }

    processor.editorBeingDeleted (editor.get());
}

const bool registered = guibench::addCase (30, windowCases);
} // namespace
