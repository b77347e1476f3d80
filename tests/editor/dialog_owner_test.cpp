// The Scala dialogs on Windows: JUCE shows the chooser's dialog from a thread
// of its own and without an owner; the top-level window that holds the editor
// (the program's, or a host's) becomes its owner, and it moves over that window.

#include "editor/DialogOwner.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
 #include <windows.h>

 #include <atomic>
 #include <cstdlib>
 #include <thread>
 #include <vector>
#endif

using namespace brausewind;

#if defined(_WIN32)
namespace
{
/** Makes top-level windows on a thread of its own, as JUCE's chooser thread
    makes its dialog, and keeps them answering until it ends. Shown without
    activation: Wine on a display without a window manager waits seconds to
    close a window it activated. */
class ChooserThread
{
public:
    struct Window
    {
        const wchar_t* className;
        const wchar_t* title;
        bool ownedAlready; // by a window of that thread
    };

    explicit ChooserThread (std::vector<Window> toMake)
    {
        thread = std::thread ([this, toMake]
        {
            threadId = GetCurrentThreadId();
            ownOwner = CreateWindowExW (0, L"STATIC", L"Eigener", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);

            for (const auto& w : toMake)
            {
                made.push_back (CreateWindowExW (0, w.className, w.title, WS_POPUP, 0, 0, 400, 300,
                                                 w.ownedAlready ? ownOwner : nullptr, nullptr, nullptr, nullptr));
                ShowWindow (made.back(), SW_SHOWNA);
            }
            ready = true;

            MSG message;
            while (GetMessageW (&message, nullptr, 0, 0) > 0)
                DispatchMessageW (&message);

            for (auto* w : made)
                DestroyWindow (w);
            DestroyWindow (ownOwner);
            done = true;
        });

        while (! ready)
            Sleep (1);
    }

    ~ChooserThread()
    {
        PostThreadMessageW (threadId, WM_QUIT, 0, 0);

        // Its closing windows may hand the activation to this thread's: answer while it ends.
        for (MSG message; ! done; Sleep (1))
            while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW (&message);
        thread.join();
    }

    std::vector<HWND> made;
    HWND ownOwner = nullptr;

private:
    std::thread thread;
    std::atomic<DWORD> threadId { 0 };
    std::atomic<bool> ready { false }, done { false };
};

POINT centre (HWND w)
{
    RECT r {};
    GetWindowRect (w, &r);
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}
} // namespace

TEST (DialogOwner, TheChoosersDialogIsOwnedByTheTopLevelWindowThatHoldsTheEditor)
{
    // A host's window, and the editor's window inside it, as a host shows a plug-in.
    const HWND host = CreateWindowExW (0, L"STATIC", L"Host", WS_POPUP, 300, 200, 900, 700, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE (host, nullptr);
    ShowWindow (host, SW_SHOWNA);
    juce::Component editor;
    editor.setBounds (10, 10, 400, 300);
    editor.addToDesktop (0, host);
    ASSERT_NE (GetAncestor ((HWND) editor.getWindowHandle(), GA_ROOT), (HWND) editor.getWindowHandle());

    const wchar_t* title = L"Scala-Datei laden";
    const wchar_t* dialogClass = L"#32770";
    {
        // The made last lie on top and are looked at first.
        ChooserThread chooser ({ { dialogClass, title, false },
                                 { L"STATIC", title, false },
                                 { dialogClass, title, true },
                                 { dialogClass, L"Als Scala-Datei sichern", false } });
        const auto dialog = chooser.made[0];
        const HWND expectedOwners[] = { host, nullptr, chooser.ownOwner, nullptr };

        DialogOwner owner;
        owner.watchFor ("Scala-Datei laden", editor);
        ASSERT_TRUE (owner.isWatching());
        owner.tick();
        EXPECT_FALSE (owner.isWatching()) << "found at the first look, nothing to look for after";

        for (size_t i = 0; i < chooser.made.size(); ++i)
            EXPECT_EQ (GetWindow (chooser.made[i], GW_OWNER), expectedOwners[i]) << "window " << i;

        EXPECT_EQ (ownDialogOfAnotherThread (host, "Scala-Datei laden"), nullptr) << "an owned dialog is not taken again";

        // The dialog opened at the screen's corner; it moves over the host's window.
        const auto hostCentre = centre (host);
        for (int waited = 0; waited < 2000 && std::abs (centre (dialog).x - hostCentre.x) > 2; waited += 10)
            Sleep (10);
        EXPECT_NEAR (centre (dialog).x, hostCentre.x, 2);
        EXPECT_NEAR (centre (dialog).y, hostCentre.y, 2);
    }

    editor.removeFromDesktop();
    DestroyWindow (host);
}
#endif

TEST (DialogOwner, LooksForAFewSecondsOfTicksAtMost)
{
    // A window that no dialog ever opens for: on Windows the looking ends by
    // itself; elsewhere it never starts.
    juce::Component window;
    DialogOwner owner;
    owner.watchFor ("Scala-Datei laden", window);

   #if defined(_WIN32)
    for (int tick = 0; tick < DialogOwner::maxTicks; ++tick)
    {
        ASSERT_TRUE (owner.isWatching()) << "tick " << tick;
        owner.tick();
    }
   #endif

    EXPECT_FALSE (owner.isWatching());
}
