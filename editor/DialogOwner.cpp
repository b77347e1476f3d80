#if defined(_WIN32)
 #define WIN32_LEAN_AND_MEAN
 #define NOMINMAX
 #include <windows.h>
#endif

#include "DialogOwner.h"
#include "WineRepaints.h"

namespace brausewind
{

#if defined(_WIN32)
void* ownDialogOfAnotherThread (void* ownerHandle, const juce::String& title)
{
    const auto owner = static_cast<HWND> (ownerHandle);

    if (owner == nullptr)
        return nullptr;

    const auto process = GetCurrentProcessId();
    const auto thisThread = GetCurrentThreadId();

    for (HWND dialog = nullptr; (dialog = FindWindowExW (nullptr, dialog, L"#32770", nullptr)) != nullptr;)
    {
        DWORD dialogProcess = 0;
        const auto dialogThread = GetWindowThreadProcessId (dialog, &dialogProcess);

        // Only a dialog that JUCE's chooser thread made and that nobody owns:
        // a host's own dialogs and those already placed are left alone.
        if (dialogProcess != process || dialogThread == thisThread || GetWindow (dialog, GW_OWNER) != nullptr
            || ! IsWindowVisible (dialog))
            continue;

        // GetWindowText would send the dialog's busy thread a message and wait
        // for it; this reads the title without asking that thread.
        wchar_t text[256] = {};
        InternalGetWindowText (dialog, text, juce::numElementsInArray (text));

        if (title != juce::String (text))
            continue;

        // Over the window it blocks, as an owned dialog opens. Posted, so this
        // thread never waits for the dialog's: it must go first, because once
        // owned the two threads share their input and the move would no
        // longer be posted.
        RECT ownerBox {}, dialogBox {};
        GetWindowRect (owner, &ownerBox);
        GetWindowRect (dialog, &dialogBox);
        MONITORINFO monitor {};
        monitor.cbSize = sizeof (monitor);
        GetMonitorInfoW (MonitorFromWindow (owner, MONITOR_DEFAULTTONEAREST), &monitor);
        const auto& area = monitor.rcWork;

        const int width = dialogBox.right - dialogBox.left, height = dialogBox.bottom - dialogBox.top;
        const int x = juce::jmax ((int) area.left, juce::jmin ((int) area.right - width, (int) (ownerBox.left + ownerBox.right - width) / 2));
        const int y = juce::jmax ((int) area.top, juce::jmin ((int) area.bottom - height, (int) (ownerBox.top + ownerBox.bottom - height) / 2));
        SetWindowPos (dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);

        // An owned window stays above its owner. Across threads this attaches
        // the two threads' input queues while the dialog lives; that blocks
        // nothing, because both threads keep pumping messages: JUCE's message
        // thread, also while it waits for the chooser's thread to end, and the
        // chooser's thread in the dialog's own loop. With the dialog's window
        // the attachment ends too.
        SetWindowLongPtrW (dialog, GWLP_HWNDPARENT, (LONG_PTR) owner);

        // Wine tells the X window manager of an owner only when the window is
        // shown or its frame changes; it sends this on without waiting.
        if (runsUnderWine())
            SetWindowPos (dialog, nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_ASYNCWINDOWPOS);

        return GetWindow (dialog, GW_OWNER) == owner ? dialog : nullptr;
    }

    return nullptr;
}
#endif

void DialogOwner::watchFor (const juce::String& dialogTitle, juce::Component& dialogsWindow)
{
   #if defined(_WIN32)
    title = dialogTitle;
    window = &dialogsWindow;
    ticksLeft = maxTicks;
   #else
    juce::ignoreUnused (dialogTitle, dialogsWindow);
   #endif
}

void DialogOwner::tick()
{
    if (ticksLeft <= 0)
        return;

    --ticksLeft;

   #if defined(_WIN32)
    // The dialog opens some ticks after launchAsync; in a host the editor's
    // window is a child of the host's, whose top-level window is the owner.
    if (window == nullptr)
        ticksLeft = 0;
    else if (auto* handle = window->getWindowHandle())
        if (ownDialogOfAnotherThread (GetAncestor (static_cast<HWND> (handle), GA_ROOT), title) != nullptr)
            ticksLeft = 0;
   #endif
}

} // namespace brausewind
