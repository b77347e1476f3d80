// JUCE's own X11 declarations, as its modules that talk to the X server use them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "KeyRepeat.h"

namespace brausewind
{

void askForKeyRepeatsWithoutReleases()
{
   #if JUCE_LINUX || JUCE_BSD
    static ::Display* asked = nullptr;

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || display == asked)
        return;

    asked = display;

    // JUCE has loaded libX11 itself; this only finds it again.
    static juce::DynamicLibrary x11 ("libX11.so.6");
    using SetDetectableAutoRepeat = int (*) (::Display*, int, int*);

    if (auto set = (SetDetectableAutoRepeat) x11.getFunction ("XkbSetDetectableAutoRepeat"))
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        int supported = 0;
        set (display, 1, &supported);
    }
   #endif
}

} // namespace brausewind
