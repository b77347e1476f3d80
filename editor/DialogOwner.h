#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brausewind
{

/** JUCE 7.0.5 shows a native file dialog on Windows from a thread of its own
    and without an owner window, whatever parent the juce::FileChooser was
    given: it opens at the screen's corner, and a click on the program hides it
    behind the window it blocks. Started after launchAsync, a DialogOwner looks
    for that dialog on the editor's ticks and makes the top-level window that
    holds the editor (the program's, or a host's) its owner, so it stays above
    that window. It looks for a few seconds at most. Elsewhere it does nothing:
    the dialogs there belong to their window already. */
class DialogOwner
{
public:
    /** Looks for the dialog titled `title` from the next tick on, for `window`. */
    void watchFor (const juce::String& title, juce::Component& window);

    /** One look, on the editor's tick; stops when the dialog is owned or the ticks run out. */
    void tick();

    bool isWatching() const noexcept { return ticksLeft > 0; }

    /** About ten seconds of the editor's 33 ms ticks. */
    static constexpr int maxTicks = 300;

private:
    juce::String title;
    juce::Component::SafePointer<juce::Component> window;
    int ticksLeft = 0;
};

#if defined(_WIN32)
/** Finds the visible top-level dialog ("#32770") titled `title` that another
    thread of this process made and that has no owner yet, centres it over
    `owner` and makes `owner` its owner. Returns the dialog (an HWND), or null
    when there is none. */
void* ownDialogOfAnotherThread (void* owner, const juce::String& title);
#endif

} // namespace brausewind
