/*
 * FakeWindow puts itself on JUCE's desktop in its constructor, and JUCE asks it for a peer through
 * createNewPeer, which returns a FakePeer. Every other peer call does nothing or reports the
 * component's own bounds. A test moves the mouse through FakeWindow::mouse, which hands each state
 * to the peer's handleMouseEvent, so JUCE's own mouse source works out hover, press, drag and
 * release from successive button states. Repaint requests are stored in the peer's list, and
 * repaintedWhole reads and empties that list.
 */
#pragma once

// A window that no platform knows of: its peer takes JUCE's real mouse events
// and records what would be repainted, and no native window is ever made, so
// a test can hover, drag and count repaints headless.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace edtest
{

struct FakePeer final : juce::ComponentPeer
{
    FakePeer (juce::Component& c, int styleFlags) : juce::ComponentPeer (c, styleFlags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>&, bool) override {}
    // The bounds are the component's local bounds and both conversions are the identity, so
    // window, peer and global coordinates coincide: a point passed to mouse() lands on that pixel
    // of the window.
    juce::Rectangle<int> getBounds() const override { return component.getLocalBounds(); }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p; }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p; }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return component.getLocalBounds().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override { repainted.push_back (area); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    // Each call is one mouse state. JUCE compares its buttons with those of the previous call, so
    // a call with the left button, a move with it still held and a call with no buttons give down,
    // drag and up.
    void mouse (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                          juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    std::vector<juce::Rectangle<int>> repainted;
};

/** A top-level component on JUCE's desktop through a FakePeer; its children are what a test drives. */
struct FakeWindow final : juce::Component
{
    FakeWindow (int width, int height, juce::Colour background) : colour (background)
    {
        setOpaque (true);
        setBounds (0, 0, width, height);
        setVisible (true);
        // addToDesktop calls createNewPeer, so the FakePeer exists from here until
        // removeFromDesktop.
        addToDesktop (0);
    }

    ~FakeWindow() override
    {
        // Detaches the children without deleting them, so a test's own component can still be used
        // after the window is gone.
        removeAllChildren();
        removeFromDesktop();
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new FakePeer (*this, styleFlags); }
    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    FakePeer& peer()
    {
        auto* p = dynamic_cast<FakePeer*> (juce::ComponentPeer::getPeerFor (this));
        EXPECT_NE (p, nullptr);
        return *p;
    }

    void mouse (juce::Point<float> at, juce::ModifierKeys buttons) { peer().mouse (at, buttons); }

    /** Whether something repainted since the last look covers all of `area`. */
    bool repaintedWhole (juce::Rectangle<int> area)
    {
        // Only one recorded rectangle that contains the whole area counts; smaller rectangles that
        // together cover it do not. The list is cleared whatever the result, so the next call sees
        // only newer repaints.
        bool covered = false;
        for (const auto& r : peer().repainted)
            covered = covered || r.contains (area);
        peer().repainted.clear();
        return covered;
    }

    juce::Colour colour;
};

} // namespace edtest
