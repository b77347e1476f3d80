// The whole window: what each page shows and where, the header's boxes in
// both directions, the status lines, the Scala files and the painted canvas.

#include "editor_testing.h"

#include "engine/Presets.h"

#include <thread>

using namespace edtest;

namespace
{
using Access = EditorTestAccess;

// Builds a juce::String from UTF-8 bytes. The expected texts contain umlauts, middle dots, dashes
// and arrows, and the plain const char* constructor of juce::String reads only ASCII, so every
// non-ASCII literal in these tests goes through here.
juce::String text (const char* utf8Text)
{
    return juce::String::fromUTF8 (utf8Text);
}

// Fixture that adds to EditorBench one editor opened on the bench's processor for the whole test,
// and helpers that find a control by name, push a note through the processor, and read the info
// line after a manual timer tick.
struct WindowBench : EditorBench
{
    // Base classes are built before members, so the bench's processor exists when the editor
    // attaches to it; members are destroyed first, so the editor is gone before the processor.
    ScopedEditor editor { processor };

    // Linear search over the editor's named controls. An unknown name records a non-fatal failure
    // and returns the editor itself, so the caller still gets a usable reference and the test goes
    // on, its later checks then failing against the editor's own bounds or texts.
    juce::Component& control (const char* name)
    {
        for (auto& [n, c] : Access::namedControls (*editor))
            if (juce::String (n) == name)
                return *c;

        ADD_FAILURE() << "no control " << name;
        return *editor;
    }

    // prepareToPlay runs before every block, at 48 kHz with 256 samples, so this works in a fresh
    // fixture. The single note-on at sample 0 on channel 1 with velocity 0.8 gives the processor a
    // last-played key for the pressed-key line.
    void playNote (int key)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.8f), 0);
        processor.prepareToPlay (48000.0, 256);
        processor.processBlock (buffer, midi);
    }

    // The info label is filled only by the editor's polling timer, so the timer is ticked by hand
    // first; without it the label would still show the text of an earlier poll.
    juce::String info()
    {
        Access::tick (*editor);
        return Access::infoLabel (*editor).getText();
    }
};

// The random 64-bit suffix keeps folders of repeated or parallel runs in the shared temp directory
// from colliding.
juce::File temporaryFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("brausewind-editor-test-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    folder.createDirectory();
    return folder;
}

// The folder is created when the object is built and removed with all its content when the scope
// ends, also when an ASSERT leaves the test early.
struct ScopedFolder
{
    juce::File folder = temporaryFolder();
    ~ScopedFolder() { folder.deleteRecursively(); }
};

// A Scala text with twelve steps and a 2/1 period. The tests expect it to be accepted, to select
// system 23, and to give a tuning name made of the given name "werck", a dash and the description
// line.
const char* const werckText = "! werck.scl\n!\nWerckmeister III, Andreas Werckmeister (1681)\n 12\n!\n"
                              " 90.22500\n 192.18000\n 294.13500\n 390.22500\n 498.04500\n 588.27000\n"
                              " 696.09000\n 792.18000\n 888.27000\n 996.09000\n 1092.18000\n 2/1\n";
} // namespace

//==============================================================================
TEST_F (WindowBench, EveryControlSitsAtItsDesignRectangle)
{
    // Bounds in the 1180 × 862 design space. They are the same at every window size, because the
    // content component keeps its design size and only its transform is scaled.
    const std::pair<const char*, juce::Rectangle<int>> table[] = {
        { "websiteLink", { 20, 14, 330, 92 } },      { "soundCaption", { 438, 22, 70, 26 } },
        { "presetBox", { 514, 22, 220, 26 } },       { "tuningCaption", { 738, 22, 74, 26 } },
        { "tuningBox", { 818, 22, 200, 26 } },       { "loadButton", { 1026, 22, 130, 26 } },
        { "rootCaption", { 438, 54, 70, 26 } },      { "rootBox", { 514, 54, 80, 26 } },
        { "keysCaption", { 598, 54, 60, 26 } },      { "layoutButtons", { 664, 54, 260, 26 } },
        { "saveButton", { 1026, 54, 130, 26 } },     { "infoLabel", { 442, 84, 710, 20 } },
        { "playPageButton", { 14, 118, 150, 30 } },  { "mappingPageButton", { 164, 118, 170, 30 } },
        { "mappingPanel", { 26, 188, 1128, 652 } },  { "tuningWheel", { 20, 188, 238, 206 } },
        { "scope", { 732, 188, 422, 172 } },         { "pressedKeyLabel", { 732, 366, 422, 24 } },
        { "wavesCaption", { 164, 414, 60, 22 } },    { "wave1Box", { 228, 414, 100, 22 } },
        { "wave2Box", { 336, 414, 108, 22 } },       { "filterTypeButtons", { 874, 414, 282, 22 } },
        { "ampEnvelopeView", { 144, 587, 158, 20 } }, { "filterEnvelopeView", { 492, 587, 120, 20 } },
        { "glideModeButtons", { 964, 585, 192, 22 } }, { "stepKeyboard", { 22, 756, 1136, 88 } },
    };

    // The last knob of each row shows the row's origin and its whole cells
    // (106, 106, 85, 69, 97, 72, 72, 66, 75 wide).
    const std::pair<const char*, juce::Rectangle<int>> knobs[] = {
        { ids::transpose, { 600, 204, 102, 84 } }, { ids::bend, { 494, 310, 102, 84 } },
        { ids::noise, { 362, 466, 81, 92 } },      { ids::drift, { 679, 466, 65, 92 } },
        { ids::keytrack, { 1063, 466, 93, 92 } },  { ids::release, { 238, 628, 68, 84 } },
        { ids::frelease, { 548, 628, 68, 84 } },   { ids::lfofilter, { 774, 628, 62, 84 } },
        { ids::gain, { 1087, 628, 71, 84 } },
    };

    // Default, minimum and maximum width. The height follows the design ratio: 786 gives round(786
    // · 862 / 1180) = round(574.18) = 574, and 2360 gives 1724.
    for (int width : { 1180, 786, 2360 })
    {
        editor->setSize (width, juce::roundToInt (width * 862.0 / 1180.0));
        auto& content = Access::content (*editor);

        // The content's own bounds never change; only its transform does, which is why the control
        // rectangles below can be compared in design units at every width.
        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1180, 862));
        // For example, width 2360 must give a scale of exactly 2, and 786 a scale of 786/1180.
        EXPECT_EQ (content.getTransform(), juce::AffineTransform::scale ((float) width / 1180.0f)) << width;

        for (const auto& [name, rect] : table)
            EXPECT_EQ (control (name).getBounds(), rect) << name << " at width " << width;

        for (const auto& [id, rect] : knobs)
            EXPECT_EQ (Access::knobs (*editor).at (id)->slider.getBounds(), rect) << id << " at width " << width;

        // Besides the slider, the caption of the divisions knob is pinned: it starts at y 188, the
        // top edge shared with the tuning wheel and the scope.
        EXPECT_EQ (Access::knobs (*editor).at (ids::divisions)->caption.getBounds(), juce::Rectangle<int> (278, 188, 110, 16));
        // After each of the three resizes there are still 14 sections, so a relayout replaces the
        // list instead of adding to it.
        EXPECT_EQ (content.sections.size(), 14u);
    }
}

TEST_F (WindowBench, WindowKeepsItsAspectRatioBetweenItsLimits)
{
    // The editor opens at its design size.
    EXPECT_EQ (editor->getWidth(), 1180);
    EXPECT_EQ (editor->getHeight(), 862);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are two thirds and twice the design size: 1180 · 2/3 = 786.67 rounds down to 786
    // and 862 · 2/3 to 574, while 2 · 1180 = 2360 and 2 · 862 = 1724.
    EXPECT_EQ (constrainer->getMinimumWidth(), 786);
    EXPECT_EQ (constrainer->getMinimumHeight(), 574);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2360);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1724);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1180.0 / 862.0);

    // A host asking for an odd size gets one on the ratio, inside the limits.
    for (auto wanted : { juce::Rectangle<int> (0, 0, 3000, 1000), juce::Rectangle<int> (0, 0, 500, 900),
                         juce::Rectangle<int> (0, 0, 1500, 1500) })
    {
        // setBoundsConstrained passes the request through the constrainer. 3000 × 1000 is too
        // wide, 500 × 900 too narrow and 1500 × 1500 off the ratio, yet each must come out on the
        // ratio and within the width limits.
        editor->setBoundsConstrained (wanted);
        // The tolerance of 0.01 allows for width and height being whole pixels, which moves their
        // ratio slightly off 1180/862.
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1180.0 / 862.0, 0.01) << wanted.toString();
        EXPECT_GE (editor->getWidth(), 786);
        EXPECT_LE (editor->getWidth(), 2360);
    }
}

TEST_F (WindowBench, SectionsAreRebuiltNotAppended)
{
    // Joins each section's title and page as "title/page", so one StringArray comparison checks
    // both values and their order.
    const auto titles = [this]
    {
        juce::StringArray t;
        for (const auto& s : Access::content (*editor).sections)
            t.add (s.title + "/" + juce::String (s.page));
        return t;
    };

    const auto before = titles();
    // One resize to another size and one back. If the layout appended sections, the list would
    // hold 28 after these two calls instead of 14.
    editor->setSize (900, 657);
    editor->setSize (1180, 862);

    EXPECT_EQ (titles(), before);
    ASSERT_EQ (before.size(), 14);
    // Section 0 has no title and page -1. A negative page counts as shown on both pages (see the
    // panel count in the page test), section 2 belongs to the mapping page and the last one to the
    // play page.
    EXPECT_EQ (before[0], "/-1");
    EXPECT_EQ (before[2], "MIDI-MAPPING/1");
    EXPECT_EQ (before[13], text ("STUFEN-KLAVIATUR  \xc2\xb7  Stufe / Cent / Hz / Abweichung zum Klavier  \xc2\xb7  Doppelklick \xc3\xa4ndert eine Stufe/0"));
}

//==============================================================================
TEST_F (WindowBench, CaptionsAndTooltipsAreTheProductsOwnTexts)
{
    // id, caption, tooltip: as the musician reads them.
    const std::tuple<const char*, const char*, const char*> knobTexts[] = {
        { "divisions", "Teilung", "In wie viele gleiche Schritte die Periode geteilt wird (1 bis 96). Nur bei „Gleichstufig (frei)“." },
        { "period", "Periode", "Intervall, das sich wiederholt: 1200 ct = Oktave, 1902 ct = Duodezime, 2400 ct = zwei Oktaven. Nur bei „Gleichstufig (frei)“." },
        { "stretch", "Spreizung", "Verbreitert oder staucht jede Periode um so viele Cent – wie die gestreckte Stimmung eines Klaviers" },
        { "transpose", "Transponieren", "Verschiebt alle Tasten um ganze Stufen der Stimmung" },
        { "a4", "Kammerton", "Frequenz von A4, aus der sich die Frequenz des Grundtons ergibt (440 Hz, Barock 415 Hz, …)" },
        { "fine", "Feinstimmung", "Verschiebt den Grundton um bis zu ±100 ct" },
        { "bend", "Bend-Bereich", "Wie weit das Pitchbend-Rad die Tonhöhe verändert, in Cent" },
        { "osc2steps", "Intervall", "Abstand von Oszillator 2 in Stufen der Stimmung: in 19-TET ist +19 eine Oktave, in Bohlen-Pierce +13 eine Duodezime" },
        { "osc2fine", "Fein 2", "Feinverstimmung von Oszillator 2 in Cent (Schwebung)" },
        { "mix", "Mischung", "0 % nur Oszillator 1, 100 % nur Oszillator 2" },
        { "pw", "Pulsbreite", "Breite der Pulswelle" },
        { "noise", "Rauschen", "Weißes Rauschen dazumischen (Atem, Anblasgeräusch)" },
        { "unison", "Unison", "Bis zu acht Kopien je Oszillator" },
        { "detune", "Verstimmung", "Abstand der äußersten Unison-Kopien in Cent" },
        { "spread", "Breite", "Stereobreite der Unison-Kopien" },
        { "drift", "Drift", "Zufällige, langsam wandernde Verstimmung je Kopie – wie ein alter Analogsynthesizer" },
        { "cutoff", "Cutoff", "Grenzfrequenz des Filters" },
        { "resonance", "Resonanz", "Betonung an der Grenzfrequenz" },
        { "fenv", "Hüllkurve", "Wie weit die Filter-Hüllkurve den Cutoff verschiebt (±5 Oktaven)" },
        { "keytrack", "Mitlauf", "Wie weit der Cutoff der gespielten Tonhöhe folgt" },
        { "attack", "Anstieg", "Attack der Lautstärke" },
        { "decay", "Abfall", "Decay der Lautstärke" },
        { "sustain", "Halten", "Sustain der Lautstärke" },
        { "release", "Ausklang", "Release der Lautstärke" },
        { "fattack", "Anstieg", "Attack des Filters" },
        { "fdecay", "Abfall", "Decay des Filters" },
        { "fsustain", "Halten", "Sustain des Filters" },
        { "frelease", "Ausklang", "Release des Filters" },
        { "lforate", "Tempo", "Geschwindigkeit des LFO" },
        { "vibrato", "Vibrato", "Tonhöhen-Modulation in Cent – klein für Gesang, groß für Sirene" },
        { "lfofilter", "Filter", "LFO auf den Cutoff (bis ±2 Oktaven)" },
        { "glide", "Gleiten", "Portamento: Zeit, um von einem Ton zum nächsten zu gleiten" },
        { "velocity", "Anschlag", "Wie stark die Anschlagsstärke die Lautstärke beeinflusst" },
        { "hall", "Hall", "Raumanteil" },
        { "gain", "Lautstärke", "Ausgangspegel" },
    };

    // 35 knobs, and the table below names 35 ids. With the count check on each id, every knob is
    // covered exactly once.
    const auto& knobs = Access::knobs (*editor);
    EXPECT_EQ (knobs.size(), 35u);

    for (const auto& [id, caption, tooltip] : knobTexts)
    {
        // ASSERT rather than EXPECT, so that at() below never throws for a missing id.
        ASSERT_EQ (knobs.count (id), 1u) << id;
        EXPECT_EQ (knobs.at (id)->caption.getText(), text (caption)) << id;
        EXPECT_EQ (knobs.at (id)->slider.getTooltip(), text (tooltip)) << id;
        // Each knob is bound to its own parameter, also where two share a caption.
        setAsHost (processor, id, processor.apvts.getParameter (id)->getNormalisableRange().start);
        // The parameter has just been set to the start of its range, as a host would set it. The
        // slider can sit at its minimum only when it is attached to that same id, which tells
        // apart knobs with the same caption, such as attack and fattack ("Anstieg").
        EXPECT_DOUBLE_EQ (knobs.at (id)->slider.getValue(), knobs.at (id)->slider.getMinimum()) << id;
    }

    // Other controls: name, text shown, tooltip.
    const std::tuple<const char*, const char*, const char*> others[] = {
        { "soundCaption", "KLANG", "" },
        { "tuningCaption", "STIMMUNG", "" },
        { "rootCaption", "GRUNDTON", "" },
        { "keysCaption", "TASTEN", "" },
        { "wavesCaption", "WELLEN", "" },
        { "loadButton", "Scala laden …", "Scala-Datei (.scl) laden – z. B. aus dem Scala-Archiv mit über 5000 Stimmungen" },
        { "saveButton", "Als .scl sichern …", "Die gerade eingestellte Stimmung als Scala-Datei speichern (für andere Synthesizer)" },
        { "playPageButton", "SPIELEN", "Klang, Stimmung und Stufen-Klaviatur" },
        { "mappingPageButton", "MIDI-MAPPING", "Welche Taste der Klaviatur (oder des Master-Keyboards) welche Stufe der Tonleiter spielt" },
        { "presetBox", "", "Werksklänge: Stimmung und Klang zusammen" },
        { "rootBox", "", "Taste, auf der Stufe 0 liegt. Ihre Frequenz ergibt sich aus Kammerton und Feinstimmung." },
        { "wave1Box", "", "Wellenform von Oszillator 1" },
        { "wave2Box", "", "Wellenform von Oszillator 2" },
    };

    for (const auto& [name, shown, tooltip] : others)
    {
        // Combo boxes are neither Label nor Button, so for them only the tooltip is checked; their
        // shown text is checked through other tests.
        auto& c = control (name);

        if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            EXPECT_EQ (label->getText(), text (shown)) << name;
            // Caption labels use the grey palette colour.
            EXPECT_EQ (label->findColour (juce::Label::textColourId), Palette::grey) << name;
        }
        else if (auto* button = dynamic_cast<juce::Button*> (&c))
        {
            EXPECT_EQ (button->getButtonText(), text (shown)) << name;
        }

        // juce::Label is also a SettableTooltipClient, so the empty tooltip entries for the
        // captions require that captions carry no tooltip at all.
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&c))
        {
            EXPECT_EQ (client->getTooltip(), text (tooltip)) << name;
        }
    }

    // With no preset selected, the box shows this placeholder text.
    EXPECT_EQ (Access::presetBox (*editor).getTextWhenNothingSelected(), text ("– Werksklang wählen –"));

    // Button rows: texts from the parameters, tooltips in button order.
    const std::tuple<const char*, std::vector<const char*>> rows[] = {
        { "layoutButtons", { "Jede MIDI-Taste spielt die nächste Stufe – ideal für Stimmungen mit mehr oder weniger als 12 Tönen",
                             "Zwölf Tasten = eine Periode, jede Taste spielt die nächstgelegene Stufe. Gewohnte Griffe, andere Stimmung (z. B. Werckmeister oder reine Stimmung)" } },
        { "glideModeButtons", { "Stufenlos von Ton zu Ton gleiten", "Glissando: springt beim Gleiten über jede Stufe der Stimmung" } },
        { "filterTypeButtons", { "Tiefpass", "Bandpass", "Hochpass", "Kerbfilter: nimmt ein schmales Band heraus" } },
    };

    for (const auto& [name, tooltips] : rows)
    {
        // The cast to a reference throws std::bad_cast if the named control is not a ChoiceButtons
        // row, which fails the test instead of reading a wrong type.
        auto& row = dynamic_cast<ChoiceButtons&> (control (name));
        // Tooltip i belongs to button i, so the order of the buttons in the row is checked along
        // with the texts.
        for (size_t i = 0; i < tooltips.size(); ++i)
            EXPECT_EQ (row.buttons[(int) i]->getTooltip(), text (tooltips[i])) << name << " " << i;
    }

    // Status lines: style only; their texts come from polling.
    auto& info = Access::infoLabel (*editor);
    auto& pressed = Access::pressedKeyLabel (*editor);
    // The info line uses the text colour at reduced alpha. Component alpha is kept in 8 bits, so
    // 0.75 comes back as round(191.25)/255 = 191/255, hence the rounding in the expected value.
    EXPECT_EQ (info.findColour (juce::Label::textColourId), Palette::text);
    EXPECT_FLOAT_EQ (info.getAlpha(), juce::roundToInt (0.75f * 255) / 255.0f);
    // The pressed-key line is yellow, slightly faint and left-aligned.
    EXPECT_EQ (pressed.findColour (juce::Label::textColourId), Palette::yellow);
    EXPECT_FLOAT_EQ (pressed.getAlpha(), juce::roundToInt (0.7f * 255) / 255.0f);
    EXPECT_EQ (pressed.getJustificationType(), juce::Justification::centredLeft);

    // The tooltip window waits 600 ms and is the editor's hidden child.
    EXPECT_EQ (Access::tooltipWindow (*editor).getParentComponent(), &*editor);
    // The tooltip window stays hidden until the pointer rests on a control.
    EXPECT_FALSE (Access::tooltipWindow (*editor).isVisible());
}

TEST_F (WindowBench, TuningMenuHasSixSectionsInItsOrder)
{
    juce::StringArray headings;
    std::vector<int> ids;

    // MenuItemIterator walks the root menu in display order. Headers and selectable ids are
    // gathered separately, so both orders are checked.
    for (juce::PopupMenu::MenuItemIterator it (*Access::tuningBox (*editor).getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            headings.add (item.text);
        else
            ids.push_back (item.itemID);
    }

    EXPECT_EQ (headings.joinIntoString ("|"), text ("Gleichstufig|Historisch (12 Töne)|Rein / Naturtöne|Ohne Oktave / makrotonal|Weltmusik|Eigene"));
    // The ids are not in numeric order: 13 follows 1 under the first heading, and 23 sits between
    // 16 and 17. That is 25 items in all, and 24 is the "Scala-Datei" entry.
    EXPECT_EQ (ids, (std::vector<int> { 1, 13, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 23, 17, 18, 19, 20, 21, 22, 24, 25 }));
    // The box's ids are one higher than the system values: "Scala-Datei" is item 24, and a Scala
    // load sets system 23.
    EXPECT_EQ (Access::tuningBox (*editor).getItemText (Access::tuningBox (*editor).indexOfItemId (24)), "Scala-Datei");
}

//==============================================================================
TEST_F (WindowBench, HeaderStaysAndThePlayPageSetHidesOnTheMappingPage)
{
    // Twelve header controls that must stay visible on both pages and never join the play-page
    // set.
    const juce::StringArray header { "websiteLink", "soundCaption", "presetBox", "tuningCaption", "tuningBox", "loadButton",
                                     "rootCaption", "rootBox", "keysCaption", "layoutButtons", "saveButton", "infoLabel" };
    // The count below adds up as 35 sliders + 35 captions + 3 oscillator controls + 2 rows + 1
    // line + 4 views + 1 keyboard = 81.
    auto& playSet = Access::playPageComponents (*editor);

    // 35 knobs with captions, three boxes and captions of the oscillators, two rows,
    // the pressed-key line, four views and the step keyboard.
    EXPECT_EQ (playSet.size(), 81u);

    for (const auto& name : header)
        EXPECT_EQ (std::count (playSet.begin(), playSet.end(), &control (name.toRawUTF8())), 0) << name;

    // Each child of the content must belong to exactly one group: the play set, the header, or the
    // page-level trio. A child in none would not follow page switches, and a child in two would be
    // switched twice.
    for (auto* c : Access::content (*editor).getChildren())
    {
        const bool inPlaySet = std::count (playSet.begin(), playSet.end(), c) == 1;
        const bool isHeader = std::any_of (header.begin(), header.end(), [&] (const juce::String& n) { return &control (n.toRawUTF8()) == c; });
        const bool isPageLevel = c == &control ("mappingPanel") || c == &control ("playPageButton") || c == &control ("mappingPageButton");
        EXPECT_EQ ((int) inPlaySet + (int) isHeader + (int) isPageLevel, 1) << c->getName();
    }

    // The order 1, 0, 1 checks the switch in both directions and not only from the opening state.
    for (int page : { 1, 0, 1 })
    {
        editor->setPage (page);

        for (const auto& name : header)
            EXPECT_TRUE (control (name.toRawUTF8()).isVisible()) << name;

        for (auto* c : playSet)
            EXPECT_EQ (c->isVisible(), page == 0);

        EXPECT_EQ (control ("mappingPanel").isVisible(), page == 1);
        EXPECT_EQ (Access::playPageButton (*editor).getToggleState(), page == 0);
        EXPECT_EQ (Access::mappingPageButton (*editor).getToggleState(), page == 1);
        // setPage also stores the page in the processor, where a reopened editor reads it.
        EXPECT_EQ (processor.editorPage, page);

        int panels = 0;
        for (const auto& s : Access::content (*editor).sections)
            panels += (s.page < 0 || s.page == page) ? 1 : 0;
        // Sections with a negative page count on both pages. With 14 sections, 13 shown on page 0
        // and 3 on page 1, there are 2 shared sections, 11 on the play page and 1 on the mapping
        // page.
        EXPECT_EQ (panels, page == 0 ? 13 : 3);
    }
}

TEST_F (WindowBench, PageButtonsSwitchAndTheButtonThatIsOnKeepsItsPage)
{
    auto& play = Access::playPageButton (*editor);
    auto& mapping = Access::mappingPageButton (*editor);

    // triggerClick posts its click as a message, so the message loop is pumped before the page is
    // read.
    play.triggerClick();
    pumpMessages();
    EXPECT_EQ (processor.editorPage, 0);
    EXPECT_TRUE (play.getToggleState());
    EXPECT_FALSE (mapping.getToggleState());

    mapping.triggerClick();
    pumpMessages();
    EXPECT_EQ (processor.editorPage, 1);
    EXPECT_FALSE (play.getToggleState());
    EXPECT_TRUE (mapping.getToggleState());
    EXPECT_FALSE (control ("tuningWheel").isVisible());

    // Clicking the button that is already on keeps it on and leaves the page at 1; the page
    // buttons never turn both off.
    mapping.triggerClick();
    pumpMessages();
    EXPECT_EQ (processor.editorPage, 1);
    EXPECT_TRUE (mapping.getToggleState());
}

TEST_F (EditorBench, ReopenedEditorShowsThePageItWasClosedOn)
{
    {
        // The first editor is closed while on page 1, which leaves 1 in processor.editorPage for
        // the first round below.
        ScopedEditor first (processor);
        first->setPage (1);
    }

    // Stored 1 comes from the closed editor; the other values are written directly. Out-of-range
    // values are taken to the nearer page: 7 shows 1 and -3 shows 0.
    for (const auto& [stored, shown] : { std::pair { 1, 1 }, std::pair { 0, 0 }, std::pair { 7, 1 }, std::pair { -3, 0 } })
    {
        if (stored != 1)
            processor.editorPage = stored;

        ScopedEditor again (processor);
        // The opening editor writes the page it shows back to the processor, so an out-of-range
        // value does not survive an open.
        EXPECT_EQ (processor.editorPage, shown) << stored;
        EXPECT_EQ (Access::mappingPageButton (*again).getToggleState(), shown == 1) << stored;
        EXPECT_EQ (Access::mappingPanel (*again).isVisible(), shown == 1) << stored;
        EXPECT_EQ (Access::content (*again).page, shown) << stored;
    }
}

//==============================================================================
TEST_F (WindowBench, PresetBoxFollowsTheHostsProgramWithinOneTick)
{
    auto& box = Access::presetBox (*editor);
    // Before the first timer tick, nothing is selected.
    EXPECT_EQ (box.getSelectedItemIndex(), -1);

    Access::tick (*editor);
    // The first tick selects the host's current program, 0 for a fresh processor.
    EXPECT_EQ (box.getText(), text (getFactoryPresets()[0].name));

    processor.setCurrentProgram (5);
    Access::tick (*editor);
    EXPECT_EQ (box.getSelectedItemIndex(), 5);

    // An index with no item clears the box.
    processor.currentProgram = 40;
    Access::tick (*editor);
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_EQ (box.getText(), "");
}

TEST_F (WindowBench, ChoosingAPresetAppliesItFromTheDefaultsUp)
{
    auto& box = Access::presetBox (*editor);
    Access::tick (*editor);

    const int index = 3;
    const auto& preset = getFactoryPresets()[(size_t) index];
    // Stretch at 37 is a marker. Applying a preset starts from the defaults, so stretch must
    // return to 0 even though the preset itself does not set it.
    setAsHost (processor, ids::stretch, 37.0f); // a setting no preset makes

    box.setSelectedItemIndex (index, juce::sendNotificationSync);

    EXPECT_EQ (processor.getCurrentProgram(), index);
    EXPECT_FLOAT_EQ (plainValue (processor, ids::stretch), 0.0f);

    for (const auto& v : preset.values)
    {
        auto* parameter = processor.apvts.getParameter (v.parameterId);
        // Each preset value is compared after snapping it to the parameter's range, which is the
        // value the parameter can hold; the 1e-3 tolerance covers the round trip through the
        // normalised form.
        EXPECT_NEAR (plainValue (processor, v.parameterId), parameter->getNormalisableRange().snapToLegalValue (v.value), 1e-3)
            << v.parameterId;
    }

    // The timer finds it shown already and does not select it again; choosing
    // the item that is shown applies nothing.
    Access::tick (*editor);
    // After the tick has found the preset shown, selecting the same index again must leave the
    // marker value of 37 untouched: choosing the item already shown applies nothing.
    setAsHost (processor, ids::stretch, 37.0f);
    box.setSelectedItemIndex (index, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plainValue (processor, ids::stretch), 37.0f);
}

TEST_F (WindowBench, ChangedSoundMarksThePresetAndChoosingItAppliesItAgain)
{
    auto& box = Access::presetBox (*editor);
    const auto grundklang = text (getFactoryPresets()[0].name);
    Access::tick (*editor);
    ASSERT_EQ (box.getSelectedItemIndex(), 0);

    // 1200 differs from the first preset's cutoff, which the re-apply below shows to be 6000.
    setAsHost (processor, ids::cutoff, 1200.0f);

    // Several ticks in a row: the mark stays, and polling never applies the preset again.
    for (int i = 0; i < 5; ++i)
        Access::tick (*editor);

    // The changed sound is shown as the preset's name plus " *". That text is no item of the box,
    // so the selection index is -1.
    EXPECT_EQ (box.getText(), grundklang + " *");
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_FLOAT_EQ (plainValue (processor, ids::cutoff), 1200.0f) << "a tick applies no preset";

    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    // Choosing the item again works here because the box shows no selection, so the preset is
    // applied once more and cutoff returns to 6000.
    EXPECT_FLOAT_EQ (plainValue (processor, ids::cutoff), 6000.0f);
    Access::tick (*editor);
    EXPECT_EQ (box.getText(), grundklang);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);

    // Turning the setting back to the preset's value takes the mark away again.
    setAsHost (processor, ids::cutoff, 1200.0f);
    // One tick with the changed value and one with the preset's value: the mark depends on the
    // current values, not on whether anything was ever touched.
    Access::tick (*editor);
    setAsHost (processor, ids::cutoff, 6000.0f);
    Access::tick (*editor);
    EXPECT_EQ (box.getSelectedItemIndex(), 0);

    // Every preset, just applied, shows unmarked.
    for (int i = 0; i < (int) getFactoryPresets().size(); ++i)
    {
        // setCurrentProgram applies preset i; each preset, right after being applied, must match
        // its own values and show no mark.
        processor.setCurrentProgram (i);
        Access::tick (*editor);
        EXPECT_EQ (box.getSelectedItemIndex(), i);
        EXPECT_EQ (box.getText(), text (getFactoryPresets()[(size_t) i].name));
    }
}

TEST_F (WindowBench, OneStepOfAnyParameterMarksThePreset)
{
    auto& box = Access::presetBox (*editor);

    // From the defaults and from a preset with values of its own (13 sets "root", "cutoff", ...).
    for (const int program : { 0, 13 })
    {
        // Preset 13 sets values of its own, so a one-step change is also checked against values
        // that differ from the defaults.
        const auto name = text (getFactoryPresets()[(size_t) program].name);

        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (ranged, nullptr);
            const auto id = ranged->getParameterID();
            const auto& range = ranged->getNormalisableRange();
            // A stepped range moves by its interval, a continuous one by 1.
            const float step = range.interval > 0.0f ? range.interval : 1.0f;

            // The program is applied again before each parameter, so every change is measured
            // alone against an unmarked preset.
            processor.setCurrentProgram (program);
            Access::tick (*editor);
            ASSERT_EQ (box.getText(), name);

            const float value = ranged->convertFrom0to1 (ranged->getValue());
            // The step goes up unless that would pass the range's end, in which case it goes down,
            // so the new value differs from the preset's value.
            setAsHost (processor, id.toRawUTF8(), value + step <= range.end ? value + step : value - step);
            Access::tick (*editor);
            EXPECT_EQ (box.getText(), name + " *") << id << " one step from " << value;
        }
    }
}

TEST_F (EditorBench, RestoredChangedSoundShowsTheMarkAndOpeningAppliesNothing)
{
    // Resonance at 0.5 differs from the default sound, so the saved state holds a changed sound.
    setAsHost (processor, ids::resonance, 0.5f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    BrausewindProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    ScopedEditor editor (restored);
    // On opening, the restored state shows the mark, and resonance keeps 0.5: opening the editor
    // applies no preset over the restored values.
    EditorTestAccess::tick (*editor);

    auto& box = EditorTestAccess::presetBox (*editor);
    EXPECT_EQ (box.getText(), text (getFactoryPresets()[0].name) + " *");
    EXPECT_FLOAT_EQ (plainValue (restored, ids::resonance), 0.5f);
}

TEST_F (WindowBench, TuningBoxAndSystemParameterFollowEachOtherWithoutEchoes)
{
    auto& box = Access::tuningBox (*editor);
    EXPECT_EQ (box.getText(), text ("Gleichstufig (frei)"));

    // Records, as strings, what the host hears for the system parameter: gesture begin and end and
    // each new value.
    GestureRecorder host (processor, ids::system);

    // The user picks a system: one gesture.
    box.setSelectedId (3, juce::sendNotificationSync);
    // Item id 3 means system value 2; the box's ids are the system value plus 1, as with id 8 for
    // value 7 at the end of this test.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "2.000", "end" }));

    // A Scala load switches the box to "Scala-Datei" without the box answering.
    host.events.clear();
    ASSERT_TRUE (processor.loadScala (text (werckText), "werck").isEmpty());
    EXPECT_EQ (box.getText(), "Scala-Datei");
    // Only the value change arrives, with no gesture and no second change: the box follows the
    // Scala load without sending its new selection back to the parameter.
    EXPECT_EQ (host.events, (std::vector<std::string> { "23.000" }));

    // So does a step edit, to "Eigene (bearbeitet)".
    host.events.clear();
    processor.editStep (3, 301.0);
    EXPECT_EQ (box.getText(), "Eigene (bearbeitet)");
    // A step edit selects system 24, item id 25 "Eigene (bearbeitet)", again without an echo.
    EXPECT_EQ (host.events, (std::vector<std::string> { "24.000" }));

    // A change from another thread arrives through the message loop.
    std::thread ([this] { setAsHost (processor, ids::system, 7.0f); }).join();
    // The change set on another thread reaches the box only through the message loop, so messages
    // are pumped before the id is read.
    pumpMessages();
    EXPECT_EQ (box.getSelectedId(), 8);
}

//==============================================================================
TEST_F (WindowBench, InfoLineDescribesTheTuningInForce)
{
    // The default 12-TET line, with the decimal comma of German number formatting.
    EXPECT_EQ (info(), text ("12-TET  ·  12 Stufen  ·  Periode 1200,0 ct  ·  Ø Schritt 100,0 ct  ·  C4 = 261,63 Hz"));
    EXPECT_EQ (Access::tuningBox (*editor).getTooltip(), text (tuningSystemInfo (0).description));

    // Suffixes start beyond half a cent from 100 ct per step.
    const std::tuple<int, float, const char*> cases[] = {
        { 12, 1206.0f, "" },                    // 100.5 exactly
        { 12, 1194.0f, "" },                    // 99.5 exactly
        { 12, 1207.2f, "  ·  makrotonal" },     // 100.6
        { 12, 1192.8f, "  ·  mikrotonal" },     // 99.4
        { 1, 1200.0f, "  ·  makrotonal" },
    };

    // 1206 / 12 = 100.5 and 1194 / 12 = 99.5 lie exactly half a cent from 100, so they get no
    // suffix; 100.6 and 99.4 do. One division of 1200 ct is a 1200 ct step and counts as
    // macrotonal.
    for (const auto& [divisions, period, suffix] : cases)
    {
        setAsHost (processor, ids::divisions, (float) divisions);
        setAsHost (processor, ids::period, period);
        const auto line = info();
        EXPECT_TRUE (line.endsWith (" Hz" + text (suffix))) << line;
        // With one division the singular "1 Stufe" is used; otherwise the plural "Stufen".
        EXPECT_EQ (line.contains (divisions == 1 ? "  1 Stufe  " : " Stufen  "), true) << line;
    }

    // Switching the system changes both the info line and the tuning box's tooltip, which shows
    // the system's description.
    setAsHost (processor, ids::system, 4.0f);
    EXPECT_TRUE (info().startsWith (text ("Werckmeister III  ·  12 Stufen")));
    EXPECT_EQ (Access::tuningBox (*editor).getTooltip(), text (tuningSystemInfo (4).description));
}

TEST_F (WindowBench, PressedKeyLineShowsTheLastNotePlayed)
{
    Access::tick (*editor);
    // Before any note has been played, the line shows a dash.
    EXPECT_EQ (Access::pressedKeyLabel (*editor).getText(), text ("Gedrückt: –"));

    playNote (67);
    Access::tick (*editor);
    const auto line = Access::pressedKeyLabel (*editor).getText();
    // MIDI key 67 is G4 with middle C as C4. It is step 7 at 700 ct and sounds at 392.00 Hz, the
    // piano's G4, followed by the deviation from that key.
    EXPECT_TRUE (line.startsWith (text ("Gedrückt: Taste G4 → Stufe 7  ·  700,0 ct  ·  392,00 Hz  ·  Klavier: G4 "))) << line;
    EXPECT_TRUE (line.endsWith (" ct"));

    // Deviations carry their sign: a fine tuning of +3.3 ct and of -3.3 ct.
    for (const auto& [fine, ending] : { std::pair { 3.3f, "Klavier: G4 +3,3 ct" }, std::pair { -3.3f, "Klavier: G4 -3,3 ct" } })
    {
        // Fine tuning moves the root, so the deviation from the piano key equals the fine value;
        // both signs are written out.
        setAsHost (processor, ids::fine, fine);
        Access::tick (*editor);
        EXPECT_TRUE (Access::pressedKeyLabel (*editor).getText().endsWith (ending)) << Access::pressedKeyLabel (*editor).getText();
    }

    // An absurd edited step sounds beyond every piano key: no key is named.
    processor.editStep (7, 1.0e300);
    // A step of 1e300 cents lies beyond every piano key, so the key name is empty and the
    // deviation reads +0,0.
    Access::tick (*editor);
    EXPECT_TRUE (Access::pressedKeyLabel (*editor).getText().endsWith ("Klavier:  +0,0 ct")) << Access::pressedKeyLabel (*editor).getText();
}

TEST_F (WindowBench, KnobsWithoutEffectAreDimmed)
{
    const auto alpha = [this] (const char* id) { return Access::knobs (*editor).at (id)->slider.getAlpha(); };
    const auto captionAlpha = [this] (const char* id) { return Access::knobs (*editor).at (id)->caption.getAlpha(); };
    const auto enabled = [this] (const char* id) { return Access::knobs (*editor).at (id)->slider.isEnabled(); };
    // Alpha is kept in 8 bits, so the expected values are rounded the same way: 0.35 gives 89/255
    // and 0.45 gives 115/255.
    const float faint = juce::roundToInt (0.35f * 255) / 255.0f, half = juce::roundToInt (0.45f * 255) / 255.0f;

    // Before the tick, nothing has been dimmed yet; the defaults leave divisions enabled and
    // period fully opaque.
    Access::tick (*editor);
    EXPECT_TRUE (enabled (ids::divisions));
    EXPECT_FLOAT_EQ (alpha (ids::period), 1.0f);
    EXPECT_FLOAT_EQ (alpha (ids::pw), half);      // saw and square by default
    EXPECT_FLOAT_EQ (alpha (ids::detune), half);  // one unison voice
    EXPECT_FLOAT_EQ (captionAlpha (ids::pw), 1.0f);

    // System 5 makes divisions and period ineffective, so they are disabled and faint along with
    // their captions. Wave 1 at value 4 makes pulse width active, and three unison voices make
    // detune and spread active.
    setAsHost (processor, ids::system, 5.0f);
    setAsHost (processor, ids::wave1, 4.0f);
    setAsHost (processor, ids::unison, 3.0f);
    Access::tick (*editor);

    for (const auto* id : { ids::divisions, ids::period })
    {
        EXPECT_FALSE (enabled (id));
        EXPECT_FLOAT_EQ (alpha (id), faint);
        EXPECT_FLOAT_EQ (captionAlpha (id), faint);
    }

    // These knobs are only half dimmed by default and come back fully opaque once they have an
    // effect.
    EXPECT_FLOAT_EQ (alpha (ids::pw), 1.0f);
    EXPECT_FLOAT_EQ (alpha (ids::detune), 1.0f);
    EXPECT_FLOAT_EQ (alpha (ids::spread), 1.0f);
    EXPECT_TRUE (enabled (ids::detune));
}

//==============================================================================
TEST_F (WindowBench, LoadingAScalaFileSwitchesToIt)
{
    ScopedFolder dir;
    const auto file = dir.folder.getChildFile ("werck.scl");
    // The text is written as UTF-8 through text() so the file holds the same bytes the other tests
    // parse.
    ASSERT_TRUE (file.replaceWithText (text (werckText)));

    // An empty message means success; the load selects system 23 and names the tuning after the
    // file and its description.
    EXPECT_EQ (Access::loadChosenFile (*editor, file), "");
    EXPECT_EQ (processor.getSystem(), 23);
    EXPECT_EQ (processor.getTuningName(), text ("werck – Werckmeister III, Andreas Werckmeister (1681)"));
    EXPECT_TRUE (info().startsWith (text ("werck – Werckmeister III")));

    // Cancelled, missing, folder: silently nothing.
    for (const auto& f : { juce::File(), dir.folder.getChildFile ("fehlt.scl"), dir.folder })
        EXPECT_EQ (Access::loadChosenFile (*editor, f), "") << f.getFullPathName();
}

// A count of 0 notes is refused. The message starts with the file name and the line ("Zeile")
// where reading failed.
TEST_F (WindowBench, RejectedScalaFileIsReportedAndChangesNothing)
{
    ScopedFolder dir;
    const auto file = dir.folder.getChildFile ("leer.scl");
    ASSERT_TRUE (file.replaceWithText ("Beschreibung\n0\n"));

    setAsHost (processor, ids::system, 3.0f);
    // A snapshot of the full processor state. Comparing it byte for byte afterwards shows that a
    // refused file changes no setting at all.
    const auto before = [this] { juce::MemoryBlock b; processor.getStateInformation (b); return b; }();

    const auto message = Access::loadChosenFile (*editor, file);
    EXPECT_TRUE (message.startsWith ("leer.scl:\nZeile ")) << message;

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}

TEST_F (WindowBench, SavingWritesAScalaFileThatLoadsBack)
{
    ScopedFolder dir;
    setAsHost (processor, ids::system, 4.0f); // Werckmeister III
    const auto exported = processor.getCurrentTuning().stepsWithPeriod();

    // Both chosen names end up as test.scl: a wrong ending is replaced and a missing one added,
    // and no test.txt is left behind.
    for (const auto* chosen : { "test.txt", "test" })
    {
        const auto target = dir.folder.getChildFile ("test.scl");
        target.deleteFile();
        EXPECT_EQ (Access::saveChosenFile (*editor, dir.folder.getChildFile (chosen)), "") << chosen;
        ASSERT_TRUE (target.existsAsFile()) << chosen;
        EXPECT_FALSE (dir.folder.getChildFile ("test.txt").exists());

        juce::MemoryBlock bytes;
        target.loadFileAsData (bytes);
        const auto raw = bytes.toString();
        // The file starts with a comment line, uses CRLF endings and carries no byte-order mark;
        // after removing every CRLF pair no bare line feed may remain.
        EXPECT_TRUE (raw.startsWith ("! Brausewind (Morvik Soft)\r\n")) << raw.substring (0, 40);
        EXPECT_NE ((juce::uint8) bytes[0], 0xef); // no byte-order mark
        EXPECT_EQ (raw.replace ("\r\n", "").containsChar ('\n'), false);
    }

    // Round trip: a second processor loads the saved file, and its steps must match the exported
    // ones within 1e-5 cents.
    BrausewindProcessor other;
    ASSERT_EQ (other.loadScala (dir.folder.getChildFile ("test.scl").loadFileAsString(), "test"), "");
    const auto readBack = other.getCurrentTuning().stepsWithPeriod();
    ASSERT_EQ (readBack.size(), exported.size());
    for (size_t i = 0; i < exported.size(); ++i)
        EXPECT_NEAR (readBack[i], exported[i], 1e-5) << i;
}

TEST_F (WindowBench, AnUnwritableTargetIsReportedWithItsFullPath)
{
    ScopedFolder dir;
    const auto notAFolder = dir.folder.getChildFile ("datei");
    // A plain file stands in the place of a folder, so writing a child of it must fail.
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    const auto target = notAFolder.getChildFile ("stimmung.scl");
    // The failure message names the full target path; an empty File, as from a cancelled dialog,
    // returns no message.
    EXPECT_EQ (Access::saveChosenFile (*editor, target), target.getFullPathName() + "\nkonnte nicht geschrieben werden.");
    EXPECT_EQ (Access::saveChosenFile (*editor, juce::File()), "");
}

TEST_F (WindowBench, ProposedFileNameIsTheTuningsNameWithoutUnsafeCharacters)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // The default proposal is the tuning's name plus .scl in the user's documents folder.
    EXPECT_EQ (Access::proposedScalaFile (*editor), documents.getChildFile ("12-TET.scl"));

    setAsHost (processor, ids::divisions, 13.0f);
    setAsHost (processor, ids::period, 1902.0f);
    // In the file name the period is written with a decimal point, unlike the info line's comma.
    EXPECT_EQ (Access::proposedScalaFile (*editor), documents.getChildFile ("13 gleiche Stufen in 1902.0 ct.scl"));

    setAsHost (processor, ids::system, 4.0f);
    EXPECT_EQ (Access::proposedScalaFile (*editor).getFileName(), "Werckmeister III.scl");

    ASSERT_EQ (processor.loadScala (text ("x \n1\n2/1\n"), text (" a/b\\c:d*e?f\"g<h>i|j")), "");
    EXPECT_EQ (Access::proposedScalaFile (*editor).getFileName(), text ("a-b-c-d-e-f-g-h-i-j – x.scl"));
    EXPECT_EQ (Access::proposedScalaFile (*editor).getParentDirectory(), documents);
}

TEST_F (WindowBench, OnAFreshAccountTheProposedFolderExists)
{
   #if defined(_WIN32)
    GTEST_SKIP() << "Windows asks the shell for the documents folder, not HOME: a fresh account cannot be faked here";
   #else
    ScopedFolder home;
    const juce::String oldHome (std::getenv ("HOME"));
    // HOME points to an empty folder, so the documents folder does not exist yet. The old value is
    // restored right after both paths are computed, before any assertion can leave the test.
    setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);

    const auto proposed = Access::proposedScalaFile (*editor);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    setenv ("HOME", oldHome.toRawUTF8(), 1);

    EXPECT_EQ (documents, home.folder.getChildFile ("Documents"));
    EXPECT_EQ (proposed, documents.getChildFile ("12-TET.scl"));
    // The proposed folder exists right after proposing, and the save into it succeeds.
    EXPECT_TRUE (proposed.getParentDirectory().isDirectory());
    EXPECT_EQ (Access::saveChosenFile (*editor, proposed), "");
    EXPECT_TRUE (proposed.existsAsFile());
   #endif
}

TEST_F (WindowBench, AddingTheEndingAsksBeforeReplacingAnExistingFile)
{
    ScopedFolder dir;
    const auto existing = dir.folder.getChildFile ("test.scl");
    ASSERT_TRUE (existing.replaceWithText ("alt"));

    std::vector<juce::String> asked;
    std::unique_ptr<juce::ModalComponentManager::Callback> answer;
    // The hook records the question and takes ownership of the callback without answering, so the
    // question stays open until the test answers it below.
    Access::askBeforeReplacing (*editor) = [&] (const juce::MessageBoxOptions& question,
                                                juce::ModalComponentManager::Callback* callback)
    {
        asked.push_back (question.getMessage());
        answer.reset (callback);
    };

    // Typed without the ending: the dialog's own warning saw no file "test".
    for (const auto* chosen : { "test", "test.txt" })
    {
        asked.clear();
        // Choosing "test" or "test.txt" resolves to the existing test.scl, which the file dialog
        // never saw under that name, so the editor asks once itself and writes nothing before the
        // answer.
        Access::saveChosenFileIfOpen (editor.editor.get(), dir.folder.getChildFile (chosen));
        ASSERT_EQ (asked.size(), 1u) << chosen;
        EXPECT_EQ (asked[0], existing.getFullPathName() + "\ngibt es schon. Ersetzen?");
        EXPECT_EQ (existing.loadFileAsString(), "alt") << "nothing is replaced before the answer";
    }

    // Answering 1 later, through the last callback kept, writes the file.
    answer->modalStateFinished (1);
    EXPECT_TRUE (existing.loadFileAsString().startsWith ("! Brausewind"));

    // The name as typed was the file's own (the dialog asked), or is new: no second question.
    asked.clear();
    ASSERT_TRUE (existing.replaceWithText ("alt"));
    // The existing file chosen by its exact name was already confirmed by the dialog, and "neu"
    // becomes a new neu.scl, so neither asks again.
    Access::saveChosenFileIfOpen (editor.editor.get(), existing);
    Access::saveChosenFileIfOpen (editor.editor.get(), dir.folder.getChildFile ("neu"));
    EXPECT_TRUE (asked.empty());
    EXPECT_TRUE (existing.loadFileAsString().startsWith ("! Brausewind"));
    EXPECT_TRUE (dir.folder.getChildFile ("neu.scl").existsAsFile());
}

TEST_F (WindowBench, AnsweringAbbrechenKeepsTheExistingFile)
{
    ScopedFolder dir;
    const auto existing = dir.folder.getChildFile ("test.scl");

    // The box the window shows: "Ersetzen" first, which JUCE's box answers with 1; "Abbrechen",
    // Escape and closing it answer 0. The answer goes to the same callback the box gets.
    struct Answer
    {
        const char* button;
        int result;
        bool replaced;
    };

    // The expected button is read at index 1 - result: an answer of 0 belongs to button 1,
    // "Abbrechen", and an answer of 1 to button 0, "Ersetzen".
    for (const auto& a : { Answer { "Abbrechen", 0, false }, Answer { "Ersetzen", 1, true } })
    {
        ASSERT_TRUE (existing.replaceWithText ("alt"));
        int shown = 0;
        Access::askBeforeReplacing (*editor) = [&] (const juce::MessageBoxOptions& question,
                                                    juce::ModalComponentManager::Callback* callback)
        {
            // The callback is owned here and answered at once, as the real box would answer when a
            // button is pressed.
            std::unique_ptr<juce::ModalComponentManager::Callback> answer (callback);
            ++shown;
            EXPECT_EQ (question.getTitle(), "Scala-Datei");
            ASSERT_EQ (question.getNumButtons(), 2);
            EXPECT_EQ (question.getButtonText (1 - a.result), a.button);
            answer->modalStateFinished (a.result);
        };

        Access::saveChosenFileIfOpen (editor.editor.get(), dir.folder.getChildFile ("test"));
        EXPECT_EQ (shown, 1) << a.button;
        EXPECT_EQ (existing.loadFileAsString().startsWith ("! Brausewind"), a.replaced) << a.button;
        EXPECT_EQ (existing.loadFileAsString() == "alt", ! a.replaced) << a.button;
    }
}

TEST_F (WindowBench, BothDialogsOpenInTheFolderLastUsed)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Without any earlier dialog, both dialogs start in the user's home folder.
    EXPECT_EQ (Access::scalaStartFolder (*editor), home);

    ScopedFolder saved, loaded;
    EXPECT_EQ (Access::saveChosenFile (*editor, saved.folder.getChildFile ("eins")), "");
    EXPECT_EQ (Access::scalaStartFolder (*editor), saved.folder);
    // After a save, the proposal for the next save lies in the folder last used.
    EXPECT_EQ (Access::proposedScalaFile (*editor), saved.folder.getChildFile ("12-TET.scl"));

    const auto werck = loaded.folder.getChildFile ("werck.scl");
    ASSERT_TRUE (werck.replaceWithText (text (werckText)));
    EXPECT_EQ (Access::loadChosenFile (*editor, werck), "");
    EXPECT_EQ (Access::scalaStartFolder (*editor), loaded.folder);
    EXPECT_EQ (Access::proposedScalaFile (*editor).getParentDirectory(), loaded.folder);

    // A new window of the same session keeps it.
    ScopedEditor reopened (processor);
    // The folder is kept by the processor's session, so a new editor on it starts there too.
    EXPECT_EQ (Access::scalaStartFolder (*reopened), loaded.folder);
}

TEST_F (WindowBench, AFolderIsRememberedOnlyWhenItGaveATuningOrTookTheFile)
{
    ScopedFolder good, refusing, rejecting;
    EXPECT_EQ (Access::saveChosenFile (*editor, good.folder.getChildFile ("eins")), "");
    ASSERT_EQ (Access::scalaStartFolder (*editor), good.folder);

    // A name no file system takes: the save fails in a folder that exists, as in a read-only one.
    const auto refused = refusing.folder.getChildFile (juce::String::repeatedString ("x", 300));
    // 300 characters exceed the usual 255-character limit for a file name, so the save fails in a
    // folder that exists, and that folder is not remembered.
    EXPECT_TRUE (Access::saveChosenFile (*editor, refused).endsWith ("konnte nicht geschrieben werden."));

    const auto rejected = rejecting.folder.getChildFile ("leer.scl");
    ASSERT_TRUE (rejected.replaceWithText ("Beschreibung\n0\n"));
    // A refused Scala file does not make its folder the start folder either.
    EXPECT_TRUE (Access::loadChosenFile (*editor, rejected).startsWith ("leer.scl:\n"));

    EXPECT_EQ (Access::scalaStartFolder (*editor), good.folder);
    EXPECT_EQ (Access::proposedScalaFile (*editor), good.folder.getChildFile ("12-TET.scl"));
}

TEST_F (EditorBench, JucesOwnSaveBrowserListsTheFoldersScalaFiles)
{
    // Where no desktop dialog is installed, the chooser shows JUCE's browser, made like this.
    ScopedFolder dir;
    ASSERT_TRUE (dir.folder.getChildFile ("werck.scl").replaceWithText (text (werckText)));
    ASSERT_TRUE (dir.folder.getChildFile ("notiz.txt").replaceWithText ("x"));

    // Only *.scl files pass the filter; the empty directory pattern lets no folder entries into
    // the count.
    juce::WildcardFileFilter filter ("*.scl", {}, {});
    juce::FileBrowserComponent browser (EditorTestAccess::scalaSaveDialogFlags, dir.folder.getChildFile ("12-TET.scl"),
                                        &filter, nullptr);
    auto& list = browser.getDisplayComponent()->directoryContentsList;

    // The directory list fills on a background thread, so it is polled every 10 ms for at most 10
    // s.
    for (int waited = 0; list.isStillLoading() && waited < 10000; waited += 10)
        juce::Thread::sleep (10);

    ASSERT_FALSE (list.isStillLoading());
    ASSERT_EQ (list.getNumFiles(), 1);
    EXPECT_EQ (list.getFile (0).getFileName(), "werck.scl");
}

TEST_F (EditorBench, DialogAnswersAfterTheWindowClosedChangeNothing)
{
    ScopedFolder dir;
    const auto file = dir.folder.getChildFile ("werck.scl");
    ASSERT_TRUE (file.replaceWithText (text (werckText)));
    const auto target = dir.folder.getChildFile ("neu.scl");

    // The SafePointers become null when the editor and its mapping panel are deleted at the end of
    // the block, so the calls below get null targets.
    juce::Component::SafePointer<BrausewindEditor> gone;
    juce::Component::SafePointer<MappingPanel> goneMappingPage;
    {
        ScopedEditor editor (processor);
        gone = editor.editor.get();
        goneMappingPage = &EditorTestAccess::mappingPanel (*editor);
    }

    const auto keymapBefore = processor.getEffectiveKeymap();

    EditorTestAccess::loadChosenFileIfOpen (gone, file);
    EditorTestAccess::saveChosenFileIfOpen (gone, target);
    // Every menu result from 1 to 5 for key 60 is sent to the deleted panel.
    for (int result = 1; result <= 5; ++result)
        MappingPanel::noteMenuChosen (goneMappingPage, 60, result);

    // Neither the Scala load, the save, nor any menu answer had an effect after the window closed.
    EXPECT_EQ (processor.getSystem(), 0);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (processor.getEffectiveKeymap(), keymapBefore);
    EXPECT_EQ (processor.getLayout(), 0);
}

//==============================================================================
namespace
{
// Points of the canvas that the painting fixes, in design units.
struct PaintBench : WindowBench
{
    // Resizes on the design ratio, records the scale for the pixel helpers, and returns a snapshot
    // of the editor.
    juce::Image at (int width)
    {
        editor->setSize (width, juce::roundToInt (width * 862.0 / 1180.0));
        scale = (float) width / 1180.0f;
        return snapshot (*editor);
    }

    // Converts a design coordinate to device pixels using the scale of the last snapshot.
    juce::Colour px (const juce::Image& image, float x, float y) const { return pixel (image, x * scale, y * scale); }

    /** The reddest device pixel of the column through (x, y) within one unit: a thin rule may fall between rows. */
    juce::Colour reddest (const juce::Image& image, float x, float y) const
    {
        // A default Colour has red minus green of 0, so only pixels that are redder than green can
        // replace it.
        juce::Colour best;
        for (int dy = -2; dy <= 2; ++dy)
        {
            // Five device rows around the point are searched, rows -2 to +2.
            const auto c = image.getPixelAt ((int) (x * scale), (int) (y * scale) + dy);
            if (c.getRed() - c.getGreen() > best.getRed() - best.getGreen())
                best = c;
        }
        return best;
    }

    float scale = 1.0f;
};

// The colour of the panels' fill; tests compare it overlaid on the grid's cream or black.
const juce::Colour panelFill (0xf0121213);
} // namespace

TEST_F (PaintBench, CanvasPanelsAndHeaderAtEveryWindowSize)
{
    for (int width : { 1180, 786, 2360 })
    {
        const auto image = at (width);
        // At 786 wide, edges cover fewer pixels and blend more, so colours may lie further from
        // the palette.
        const int tol = width == 786 ? 40 : 12; // fewer pixels, softer edges

        // Background: a black dot of the grid, cream between dots.
        EXPECT_TRUE (near (px (image, 390.0f, 125.88f), Palette::black, tol)) << width;
        EXPECT_TRUE (near (px (image, 405.0f, 125.88f), Palette::cream, tol)) << width;

        // The band in negative: a cream dot where the grid has a dot, black between.
        EXPECT_TRUE (near (px (image, 810.0f, 125.88f), Palette::cream, tol)) << width;
        EXPECT_TRUE (near (px (image, 825.0f, 125.88f), Palette::black, tol)) << width;

        // Panel fill over the grid, its hairline outline, the red dot before the title.
        const auto fill = px (image, 250.0f, 176.0f);
        // The point may lie over a grid dot or between dots, so the fill is accepted over either
        // colour.
        EXPECT_TRUE (near (fill, Palette::cream.overlaidWith (panelFill), 6) || near (fill, Palette::black.overlaidWith (panelFill), 6))
            << width << " " << fill.toDisplayString (true);
        EXPECT_TRUE (near (px (image, 30.0f, 175.0f), Palette::red, tol)) << width;

        // Title rules of the header, at least 6 units long at both ends of the title's span.
        for (float x : { 123.0f, 127.0f, 313.0f, 317.0f })
        {
            // At the smallest size the 1.5-unit rule is one device pixel, spread over two rows.
            const auto c = reddest (image, x, 70.75f);
            // Red minus green must exceed 150, or 60 at 786 wide, where the thin rule is spread
            // over two rows and each row is paler.
            EXPECT_GT (c.getRed() - c.getGreen(), width == 786 ? 60 : 150) << width << " at " << x;
        }

        // The badge: its red ring inside the first header panel.
        EXPECT_TRUE (near (px (image, 66.0f, 22.5f), Palette::red, tol)) << width;
    }
}

TEST_F (PaintBench, KeptCanvasIsPixelForPixelWhatPaintingDrawsDirectly)
{
    auto& content = Access::content (*editor);

    for (int page : { 0, 1 })
    {
        editor->setPage (page);

        for (int width : { 1180, 786, 2360, 1000 })
        {
            editor->setSize (width, juce::roundToInt (width * 862.0 / 1180.0));
            const float s = (float) width / 1180.0f;
            const int w = editor->getWidth(), h = editor->getHeight();

            // Two cleared RGB images of the window's size: one painted directly, one through the
            // content's paint.
            juce::Image direct (juce::Image::RGB, w, h, true), kept (juce::Image::RGB, w, h, true);
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (s));
                // Draws the background with no kept canvas, as the reference for every later
                // paint.
                Access::paintBackground (content, g);
            }
            // The first paint at a size draws directly, the second keeps the canvas, the third only copies it.
            for (int round = 0; round < 3; ++round)
            {
                juce::Graphics g (kept);
                g.addTransform (juce::AffineTransform::scale (s));
                content.paint (g);
            }

            // Counts every pixel that differs; even one pixel off fails the test.
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += direct.getPixelAt (x, y) != kept.getPixelAt (x, y) ? 1 : 0;

            // Widths include 1000, a size off the listed limits, and each page is checked at each
            // width.
            EXPECT_EQ (differing, 0) << "page " << page << " width " << width;
        }
    }
}

TEST_F (PaintBench, HairlineOutlineAndPagePanels)
{
    auto image = at (1180);
    // Left edge of the "STIMMUNGSRAD" panel: hairline over the panel fill, lighter than the fill.
    const auto edge = px (image, 14.0f, 300.0f);
    const auto inside = px (image, 17.0f, 300.0f);
    // The hairline edge must be brighter than the fill just inside it by more than 0.05.
    EXPECT_GT (edge.getBrightness(), inside.getBrightness() + 0.05f) << edge.toDisplayString (true);

    // Between the play page's panels lies the background; on the mapping page, the margin of its one big panel.
    const auto gap = px (image, 24.0f, 406.0f);
    // At this point the play page shows the background between panels, so the colour must match
    // neither fill.
    EXPECT_FALSE (near (gap, Palette::cream.overlaidWith (panelFill), 10) || near (gap, Palette::black.overlaidWith (panelFill), 10));

    editor->setPage (1);
    image = snapshot (*editor);
    // On the mapping page, the same point lies inside its one large panel's margin and shows the
    // panel fill.
    const auto covered = px (image, 24.0f, 406.0f);
    EXPECT_TRUE (near (covered, Palette::cream.overlaidWith (panelFill), 8) || near (covered, Palette::black.overlaidWith (panelFill), 8))
        << covered.toDisplayString (true);
    EXPECT_TRUE (near (px (image, 30.0f, 173.0f), Palette::red, 12)); // the "MIDI-MAPPING" panel's dot
}

//==============================================================================
TEST (EditorConcurrency, OpeningAndClosingWhileTheAudioThreadPlays)
{
    BrausewindProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Lets the main thread stop the audio loop; atomic because both threads read or write it.
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int note = 48;

        while (running)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            // Each block releases the previous note: after 48 that is 72, the last note of the
            // previous cycle.
            midi.addEvent (juce::MidiMessage::noteOff (1, note == 48 ? 72 : note - 1), 100);
            // Notes run from 48 to 72 and wrap back to 48.
            note = note >= 72 ? 48 : note + 1;
            processor.processBlock (buffer, midi);
        }
    });

    // 100 editors opened and closed in turn, on alternating pages, each ticked and painted while
    // the audio thread keeps running.
    for (int i = 0; i < 100; ++i)
    {
        ScopedEditor editor (processor);
        editor->setPage (i % 2);
        EditorTestAccess::tick (*editor);
        // 295 × 215 is the design size at a quarter scale: 1180 / 4 = 295, and 862 / 4 = 215.5
        // rounded down.
        juce::Image image (juce::Image::ARGB, 295, 215, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (0.25f));
        editor->paintEntireComponent (g, true);
    }

    running = false;
    audio.join();
    // The test passes when the loop ends and the audio thread joins without a crash or hang.
    SUCCEED();
}
