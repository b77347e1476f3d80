#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brausewind
{

/** Under Wine, paints what is waiting to be painted in the window holding the
    component; anywhere else does nothing. JUCE's Windows windows paint on the
    display's vertical blank, which Wine 8 never reports, so without this a
    window under Wine keeps its first frame. */
void flushRepaintsUnderWine (juce::Component& component);

} // namespace brausewind
