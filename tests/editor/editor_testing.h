#pragma once

// The editor's test bench: a processor, components rendered headless with
// createComponentSnapshot, colour checks with a tolerance for anti-aliasing,
// mouse events from the desktop's main mouse source, host-side parameter
// changes and a recorder of the gestures a host would see.

#include "editor/LookAndFeel.h"
#include "editor/PluginEditor.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
// JUCE's own message dispatch (the modal loops that would wrap it are off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace brausewind
{

/** Private members of the editor that the tests drive directly. */
struct EditorTestAccess
{
    using E = BrausewindEditor;

    static E::Content& content (E& e) { return e.content; }
    static auto& knobs (E& e) { return e.knobs; }
    static auto& playPageComponents (E& e) { return e.playPageComponents; }
    static juce::ComboBox& presetBox (E& e) { return e.presetBox; }
    static juce::ComboBox& tuningBox (E& e) { return e.tuningBox; }
    static juce::ComboBox& rootBox (E& e) { return e.rootBox; }
    static juce::Label& infoLabel (E& e) { return e.infoLabel; }
    static juce::Label& pressedKeyLabel (E& e) { return e.pressedKeyLabel; }
    static juce::TextButton& playPageButton (E& e) { return e.playPageButton; }
    static juce::TextButton& mappingPageButton (E& e) { return e.mappingPageButton; }
    static juce::TooltipWindow& tooltipWindow (E& e) { return e.tooltipWindow; }
    static MappingPanel& mappingPanel (E& e) { return e.mappingPanel; }
    static StepKeyboard& stepKeyboard (E& e) { return e.stepKeyboard; }

    /** Every named child of the window, by its member name. */
    static std::vector<std::pair<const char*, juce::Component*>> namedControls (E& e)
    {
        return { { "websiteLink", &e.websiteLink }, { "soundCaption", &e.soundCaption }, { "presetBox", &e.presetBox },
                 { "tuningCaption", &e.tuningCaption }, { "tuningBox", &e.tuningBox }, { "loadButton", &e.loadButton },
                 { "rootCaption", &e.rootCaption }, { "rootBox", &e.rootBox }, { "keysCaption", &e.keysCaption },
                 { "layoutButtons", &e.layoutButtons }, { "saveButton", &e.saveButton }, { "infoLabel", &e.infoLabel },
                 { "playPageButton", &e.playPageButton }, { "mappingPageButton", &e.mappingPageButton },
                 { "mappingPanel", &e.mappingPanel }, { "tuningWheel", &e.tuningWheel }, { "scope", &e.scope },
                 { "pressedKeyLabel", &e.pressedKeyLabel }, { "wavesCaption", &e.wavesCaption },
                 { "wave1Box", &e.wave1Box }, { "wave2Box", &e.wave2Box }, { "filterTypeButtons", &e.filterTypeButtons },
                 { "ampEnvelopeView", &e.ampEnvelopeView }, { "filterEnvelopeView", &e.filterEnvelopeView },
                 { "glideModeButtons", &e.glideModeButtons }, { "stepKeyboard", &e.stepKeyboard } };
    }

    static void tick (E& e) { e.timerCallback(); }
    /** The tick's interval, from JUCE's timer or, under Wine, the window system's. */
    static int timerInterval (E& e)
    {
        return e.wineTick.isRunning() ? e.wineTick.getIntervalMs() : static_cast<juce::Timer&> (e).getTimerInterval();
    }
    static void paintBackground (E::Content& c, juce::Graphics& g) { c.paintBackground (g); }

    static juce::String loadChosenFile (E& e, const juce::File& f) { return e.loadChosenFile (f); }
    static juce::String saveChosenFile (E& e, const juce::File& f) { return e.saveChosenFile (f); }
    static juce::File proposedScalaFile (E& e) { return e.proposedScalaFile(); }
    static juce::File scalaStartFolder (E& e) { return e.scalaStartFolder(); }
    static auto& askBeforeReplacing (E& e) { return e.askBeforeReplacing; }
    static constexpr int scalaSaveDialogFlags = E::scalaSaveDialogFlags;
    static void loadChosenFileIfOpen (juce::Component::SafePointer<E> e, const juce::File& f) { E::loadChosenFileIfOpen (e, f); }
    static void saveChosenFileIfOpen (juce::Component::SafePointer<E> e, const juce::File& f) { E::saveChosenFileIfOpen (e, f); }

    static juce::Slider& addKnob (E& e, const juce::String& id, const juce::String& caption = {},
                                  const juce::String& tooltip = {})
    {
        return e.addKnob (id, caption, tooltip);
    }

    static void addCaption (E& e, juce::Label& label, const juce::String& text) { e.addCaption (label, text); }

    static void addParameterBox (E& e, juce::ComboBox& box,
                                 std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& slot,
                                 const juce::String& id, const juce::String& tooltip = {})
    {
        e.addParameterBox (box, slot, id, tooltip);
    }

    static void layoutKnobRow (E& e, const juce::StringArray& ids, juce::Rectangle<int> row) { e.layoutKnobRow (ids, row); }
};

} // namespace brausewind

namespace edtest
{
using namespace brausewind;

//==============================================================================
// Rendering and pixels

inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

/** The colour at a point given in the component's own coordinates. */
inline juce::Colour pixel (const juce::Image& image, float x, float y, float scale = 1.0f)
{
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}

inline testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 12)
{
    const auto diff = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };
    const int worst = std::max ({ diff (actual.getRed(), expected.getRed()), diff (actual.getGreen(), expected.getGreen()),
                                  diff (actual.getBlue(), expected.getBlue()), diff (actual.getAlpha(), expected.getAlpha()) });

    if (worst <= tolerance)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not "
                                       << expected.toDisplayString (true) << " (off by " << worst << ")";
}

/** What an opaque fill in `colour` at `alpha` looks like over `background`. */
inline juce::Colour over (juce::Colour background, juce::Colour colour)
{
    return background.overlaidWith (colour);
}

/** Paints the component onto an opaque background first, as its parent would. */
/** The window's background as the design describes it, every dot of both
    grids: cream with black dots, crossed by the band in negative. */
inline void drawDesignBackground (juce::Graphics& g)
{
    const juce::Rectangle<float> whole (0.0f, 0.0f, 1180.0f, 862.0f);
    g.fillAll (brausewind::Palette::cream);
    brausewind::fillPolkaDots (g, whole, brausewind::Palette::black, 30.0f, 7.0f);
    juce::Path band;
    band.addQuadrilateral (0.72f * 1180.0f, 0.0f, 1180.0f, 0.0f, 1180.0f, 862.0f, 0.28f * 1180.0f, 862.0f);
    g.reduceClipRegion (band);
    g.fillAll (brausewind::Palette::black);
    brausewind::fillPolkaDots (g, whole, brausewind::Palette::cream, 30.0f, 7.0f);
}

inline juce::Image snapshotOn (juce::Component& c, juce::Colour background, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, true);
    return image;
}

/** Draws like the software renderer and keeps every glyph that reaches it,
    read back into a character of `alphabet` ('?' for any other): what a paint
    call really writes, after JUCE's fitting has squeezed or cut it. */
class TextRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::juce_wchar character;
        juce::Font font;
        juce::Point<float> origin; // left end of the baseline, in the painted component's pixels
    };

    TextRecorder (const juce::Image& image, const juce::String& alphabetToRead)
        : juce::LowLevelGraphicsSoftwareRenderer (image), alphabet (alphabetToRead)
    {
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({ characterOf (glyphNumber, getFont()), getFont(), { t.getTranslationX(), t.getTranslationY() } });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    /** The glyphs whose baseline starts inside `area`, left to right (spaces are not drawn). */
    std::vector<Glyph> glyphsIn (juce::Rectangle<float> area) const
    {
        std::vector<Glyph> found;
        for (const auto& g : glyphs)
            if (area.expanded (0.01f).contains (g.origin))
                found.push_back (g);
        std::sort (found.begin(), found.end(), [] (const Glyph& a, const Glyph& b) { return a.origin.x < b.origin.x; });
        return found;
    }

    juce::String textIn (juce::Rectangle<float> area) const
    {
        juce::String text;
        for (const auto& g : glyphsIn (area))
            text << juce::String::charToString (g.character);
        return text;
    }

    /** From the first glyph's left end to the last one's advance. */
    juce::Range<float> extentIn (juce::Rectangle<float> area) const
    {
        const auto found = glyphsIn (area);
        if (found.empty())
            return {};
        const auto& last = found.back();
        return { found.front().origin.x,
                 last.origin.x + last.font.getStringWidthFloat (juce::String::charToString (last.character)) };
    }

    std::vector<Glyph> glyphs;

private:
    juce::juce_wchar characterOf (int glyphNumber, const juce::Font& font) const
    {
        for (auto p = alphabet.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            font.getGlyphPositions (juce::String::charToString (c), numbers, offsets);
            if (numbers.size() == 1 && numbers[0] == glyphNumber)
                return c;
        }
        return '?';
    }

    juce::String alphabet;
};

/** The glyphs `paint` draws for a component of the given size, on an image of that size. */
template <typename Painter>
std::unique_ptr<TextRecorder> recordTexts (int width, int height, const juce::String& alphabet, Painter&& paint)
{
    juce::Image image (juce::Image::ARGB, std::max (width, 1), std::max (height, 1), true);
    auto recorder = std::make_unique<TextRecorder> (image, alphabet);
    {
        juce::Graphics g (*recorder);
        paint (g);
    }
    return recorder;
}

/** The characters of numbers as the editor writes them, and the dots of JUCE's ellipsis. */
inline const juce::String numberAlphabet = juce::String::fromUTF8 ("0123456789-+±,.");

//==============================================================================
// Mouse and messages

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                    int clicks = 1, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downPosition, now,
                             clicks, dragged);
}

/** A press, optional drags and a release, as JUCE delivers them to a component. */
inline void click (juce::Component& c, juce::Point<float> at,
                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown (mouseEvent (c, at, at, mods));
    c.mouseUp (mouseEvent (c, at, at, mods.withoutMouseButtons()));
}

inline void drag (juce::Component& c, juce::Point<float> from, std::vector<juce::Point<float>> path)
{
    const auto buttons = juce::ModifierKeys::leftButtonModifier;
    c.mouseDown (mouseEvent (c, from, from, buttons));

    for (auto p : path)
        c.mouseDrag (mouseEvent (c, p, from, buttons, 1, true));

    c.mouseUp (mouseEvent (c, path.empty() ? from : path.back(), from, juce::ModifierKeys(), 1, ! path.empty()));
}

/** Delivers what is queued for the message thread (async updates, callAsync). */
inline void pumpMessages (int rounds = 3)
{
    for (int i = 0; i < rounds; ++i)
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
}

//==============================================================================
// Parameters as a host sees them

inline void setAsHost (BrausewindProcessor& p, const char* id, float plainValue)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plainValue (BrausewindProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

/** Records what a host would be told about one parameter: "begin", "end", or the plain value set. */
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    GestureRecorder (BrausewindProcessor& p, const char* id)
        : parameter (*p.apvts.getParameter (id))
    {
        parameter.addListener (this);
    }

    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float newValue) override
    {
        events.push_back (juce::String (parameter.convertFrom0to1 (newValue), 3).toStdString());
    }

    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::RangedAudioParameter& parameter;
    std::vector<std::string> events;
};

//==============================================================================
/** The shared fixture: a processor, and a look-and-feel for lone components. */
class EditorBench : public testing::Test
{
protected:
    BrausewindProcessor processor;
    PolkaLookAndFeel lookAndFeel;
};

/** A lone component drawn through the editor's look-and-feel. */
template <typename ComponentType>
struct Styled : ComponentType
{
    template <typename... Args>
    explicit Styled (juce::LookAndFeel& lnf, Args&&... args) : ComponentType (std::forward<Args> (args)...)
    {
        this->setLookAndFeel (&lnf);
    }

    ~Styled() override { this->setLookAndFeel (nullptr); }
};

/** An editor made for a test and deleted the way the wrapper does it. */
struct ScopedEditor
{
    explicit ScopedEditor (BrausewindProcessor& p) : processor (p), editor (std::make_unique<BrausewindEditor> (p)) {}

    ~ScopedEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    BrausewindEditor* operator->() { return editor.get(); }
    BrausewindEditor& operator*() { return *editor; }

    BrausewindProcessor& processor;
    std::unique_ptr<BrausewindEditor> editor;
};

} // namespace edtest
