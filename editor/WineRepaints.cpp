#if defined(_WIN32)
 #define WIN32_LEAN_AND_MEAN
 #define NOMINMAX
 #include <windows.h>
#endif

#include "WineRepaints.h"

namespace brausewind
{

bool runsUnderWine()
{
   #if defined(_WIN32)
    // Wine's ntdll exports its version; Windows' own does not.
    static const bool underWine = []
    {
        const HMODULE ntdll = GetModuleHandleA ("ntdll.dll");
        return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
    }();
    return underWine;
   #else
    return false;
   #endif
}

#if defined(_WIN32)
namespace
{
/** Paints now what is waiting in every opaque window of the program that is
    not minimised. */
void paintWaitingWindows()
{
    // Only this program's JUCE knows these windows, so a host's are never
    // touched. A window that is not opaque (a drop shadow) JUCE would paint
    // whole every time, asked or not: it is left out. Painting may deliver a
    // message that closes a window: the list is read afresh at every step.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            if (peer->getComponent().isOpaque() && ! peer->isMinimised())
                peer->performAnyPendingRepaintsNow();
}
} // namespace

/** The one window-system timer behind every WineTick. The wineserver keeps a
    thread timer itself and wakes the message loop once a tick for it. */
struct WineTickDriver final : private juce::DeletedAtShutdown
{
    static WineTickDriver& get()
    {
        if (instance == nullptr)
            instance = new WineTickDriver();

        return *instance;
    }

    static WineTickDriver* getIfMade() noexcept { return instance; }

    ~WineTickDriver() override
    {
        // JUCE shuts down before a plug-in's DLL is unloaded: no timer may
        // outlive it and call into code that is gone.
        stopTimer();
        instance = nullptr;
    }

    void add (WineTick& tick, int intervalMs)
    {
        ticks.addIfNotAlreadyThere (&tick);
        // The same id again changes the interval of the running timer.
        timer = SetTimer (nullptr, timer, (UINT) juce::jmax (1, intervalMs), &timerProc);
    }

    void remove (WineTick& tick) { ticks.removeFirstMatchingValue (&tick); }

private:
    WineTickDriver() = default;

    static void CALLBACK timerProc (HWND, UINT, UINT_PTR, DWORD)
    {
        if (instance != nullptr)
            instance->tick();
    }

    void tick()
    {
        for (int i = 0; i < ticks.size(); ++i)
            if (auto* t = ticks[i])
                t->onTick();

        paintWaitingWindows();

        // Windows that outlive every WineTick (a dialog left open when the
        // editor closed) are painted until they are gone too.
        if (ticks.isEmpty() && juce::ComponentPeer::getNumPeers() == 0)
            stopTimer();
    }

    void stopTimer()
    {
        if (timer != 0)
            KillTimer (nullptr, timer);

        timer = 0;
    }

    static inline WineTickDriver* instance = nullptr;
    juce::Array<WineTick*> ticks;
    UINT_PTR timer = 0;
};
#endif

WineTick::~WineTick()
{
    stop();
}

bool WineTick::start (int newIntervalMs, std::function<void()> newOnTick)
{
   #if defined(_WIN32)
    if (! runsUnderWine())
        return false;

    onTick = std::move (newOnTick);
    intervalMs = newIntervalMs;
    WineTickDriver::get().add (*this, intervalMs);
    return true;
   #else
    juce::ignoreUnused (newIntervalMs, newOnTick);
    return false;
   #endif
}

void WineTick::stop()
{
   #if defined(_WIN32)
    if (auto* driver = WineTickDriver::getIfMade())
        driver->remove (*this);
   #endif

    onTick = nullptr;
}

} // namespace brausewind
