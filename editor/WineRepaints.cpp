#if defined(_WIN32)
 #define WIN32_LEAN_AND_MEAN
 #define NOMINMAX
 #include <windows.h>
#endif

#include "WineRepaints.h"

namespace brausewind
{

namespace
{
    bool runsUnderWine()
    {
       #if defined(_WIN32)
        // Wine's ntdll exports its version; Windows' own does not.
        const HMODULE ntdll = GetModuleHandleA ("ntdll.dll");
        return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
       #else
        return false;
       #endif
    }
} // namespace

void flushRepaintsUnderWine (juce::Component& component)
{
    static const bool underWine = runsUnderWine();

    if (underWine)
        if (auto* peer = component.getPeer())
            peer->performAnyPendingRepaintsNow();
}

} // namespace brausewind
