#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brausewind
{

/** Under Wine, JUCE's windows never paint what they are asked to paint: JUCE
    7.0.5 paints on the display's vertical blank, which Wine 8 never reports,
    so every window would keep its first frame. There WineTick calls its
    function every intervalMs from the window system's own timer and then
    paints what is waiting in every opaque window of the program (its editors
    with their tooltips, popup menus, alert and dialog windows); the windows of
    a host are not the program's and are left alone. One timer serves every
    WineTick, and it goes on painting the program's windows that outlive the
    last of them. JUCE's timer thread is left out because under Wine it costs
    several calls to the wineserver per tick.

    Anywhere else start() returns false and nothing runs: the caller ticks on
    its own juce::Timer, and JUCE paints as usual. */
class WineTick
{
public:
    WineTick() = default;
    ~WineTick();

    /** False (and nothing started) when not under Wine. Every WineTick of the
        program shares the timer, at the interval that was asked for last. */
    bool start (int intervalMs, std::function<void()> onTick);
    void stop();

    bool isRunning() const noexcept { return onTick != nullptr; }
    int getIntervalMs() const noexcept { return isRunning() ? intervalMs : 0; }

private:
    friend struct WineTickDriver;

    std::function<void()> onTick;
    int intervalMs = 0;

    JUCE_DECLARE_NON_COPYABLE (WineTick)
};

/** Whether the program runs under Wine (Windows builds only). */
bool runsUnderWine();

} // namespace brausewind
