// The standalone program's entry point on Linux: JUCE's own, except that
// without a display it says so and ends. JUCE's standalone window would
// crash there, looking for a screen to place itself on.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

// JUCE's standalone application, made as JUCE's own entry point makes it.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
/** Stands in for the program when there is no screen to show it on. */
class WithoutDisplay final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Brausewind"; }
    const juce::String getApplicationVersion() override { return {}; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        std::fputs ("Brausewind: keine grafische Anzeige (DISPLAY) gefunden.\n", stderr);
        setApplicationReturnValue (1);
        quit();
    }

    void shutdown() override {}
};

juce::JUCEApplicationBase* createApplication()
{
    // JUCE is initialised by now and has tried the display it would use.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return new WithoutDisplay();

    return juce_CreateApplication();
}
} // namespace

extern "C" int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
