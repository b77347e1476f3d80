/*
 * Builds the plug-in window and its two pages, and answers the controls that are not bound
 * directly to a parameter. The constructor makes a header of preset box, tuning box, Scala
 * buttons, root box, key-layout buttons and info line, then the play page's knobs, boxes, views
 * and step keyboard, then the hidden mapping page and the two page buttons. Children are added in
 * an order that matters: the play page's list is taken from content's children before the mapping
 * page and page buttons are added. setPage switches pages by visibility and refreshes the page it
 * shows; the preset and tuning handlers turn box choices into processor calls and parameter
 * gestures.
 */
#include "PluginEditor.h"

#include "../engine/ParameterIds.h"
#include "BinaryData.h"
#include "Formatters.h"

namespace brausewind
{

namespace
{
    // Shared by the two page buttons only, so turning one on turns the other off.
    constexpr int pageRadioGroup = 4711;

    // Plain literals, passed through utf8 when each knob is made.
    struct KnobDefinition
    {
        const char* id;
        const char* caption;
        const char* tooltip;
    };

    // In the order they are made; the groups are separated by the boxes and rows between them.
    const KnobDefinition tuningKnobs[] = {
        { ids::divisions, "Teilung", "In wie viele gleiche Schritte die Periode geteilt wird (1 bis 96). Nur bei \xe2\x80\x9eGleichstufig (frei)\xe2\x80\x9c." },
        { ids::period, "Periode", "Intervall, das sich wiederholt: 1200 ct = Oktave, 1902 ct = Duodezime, 2400 ct = zwei Oktaven. Nur bei \xe2\x80\x9eGleichstufig (frei)\xe2\x80\x9c." },
        { ids::stretch, "Spreizung", "Verbreitert oder staucht jede Periode um so viele Cent \xe2\x80\x93 wie die gestreckte Stimmung eines Klaviers" },
        { ids::transpose, "Transponieren", "Verschiebt alle Tasten um ganze Stufen der Stimmung" },
        { ids::a4, "Kammerton", "Frequenz von A4, aus der sich die Frequenz des Grundtons ergibt (440 Hz, Barock 415 Hz, \xe2\x80\xa6)" },
        { ids::fine, "Feinstimmung", "Verschiebt den Grundton um bis zu \xc2\xb1" "100 ct" },
        { ids::bend, "Bend-Bereich", "Wie weit das Pitchbend-Rad die Tonh\xc3\xb6he ver\xc3\xa4ndert, in Cent" },
    };

    // Knobs are made array by array, with boxes and button rows added between the arrays; the
    // order of addition is the order of content's children.
    const KnobDefinition oscillatorKnobs[] = {
        { ids::osc2steps, "Intervall", "Abstand von Oszillator 2 in Stufen der Stimmung: in 19-TET ist +19 eine Oktave, in Bohlen-Pierce +13 eine Duodezime" },
        { ids::osc2fine, "Fein 2", "Feinverstimmung von Oszillator 2 in Cent (Schwebung)" },
        { ids::mix, "Mischung", "0 % nur Oszillator 1, 100 % nur Oszillator 2" },
        { ids::pw, "Pulsbreite", "Breite der Pulswelle" },
        { ids::noise, "Rauschen", "Wei\xc3\x9f" "es Rauschen dazumischen (Atem, Anblasger\xc3\xa4usch)" },
        { ids::unison, "Unison", "Bis zu acht Kopien je Oszillator" },
        { ids::detune, "Verstimmung", "Abstand der \xc3\xa4u\xc3\x9f" "ersten Unison-Kopien in Cent" },
        { ids::spread, "Breite", "Stereobreite der Unison-Kopien" },
        { ids::drift, "Drift", "Zuf\xc3\xa4llige, langsam wandernde Verstimmung je Kopie \xe2\x80\x93 wie ein alter Analogsynthesizer" },
    };

    const KnobDefinition filterToLfoKnobs[] = {
        { ids::cutoff, "Cutoff", "Grenzfrequenz des Filters" },
        { ids::resonance, "Resonanz", "Betonung an der Grenzfrequenz" },
        { ids::fenv, "H\xc3\xbcllkurve", "Wie weit die Filter-H\xc3\xbcllkurve den Cutoff verschiebt (\xc2\xb1" "5 Oktaven)" },
        { ids::keytrack, "Mitlauf", "Wie weit der Cutoff der gespielten Tonh\xc3\xb6he folgt" },
        { ids::attack, "Anstieg", "Attack der Lautst\xc3\xa4rke" },
        { ids::decay, "Abfall", "Decay der Lautst\xc3\xa4rke" },
        { ids::sustain, "Halten", "Sustain der Lautst\xc3\xa4rke" },
        { ids::release, "Ausklang", "Release der Lautst\xc3\xa4rke" },
        { ids::fattack, "Anstieg", "Attack des Filters" },
        { ids::fdecay, "Abfall", "Decay des Filters" },
        { ids::fsustain, "Halten", "Sustain des Filters" },
        { ids::frelease, "Ausklang", "Release des Filters" },
        { ids::lforate, "Tempo", "Geschwindigkeit des LFO" },
        { ids::vibrato, "Vibrato", "Tonh\xc3\xb6hen-Modulation in Cent \xe2\x80\x93 klein f\xc3\xbcr Gesang, gro\xc3\x9f f\xc3\xbcr Sirene" },
        { ids::lfofilter, "Filter", "LFO auf den Cutoff (bis \xc2\xb1" "2 Oktaven)" },
    };

    const KnobDefinition playKnobs[] = {
        { ids::glide, "Gleiten", "Portamento: Zeit, um von einem Ton zum n\xc3\xa4" "chsten zu gleiten" },
        { ids::velocity, "Anschlag", "Wie stark die Anschlagsst\xc3\xa4rke die Lautst\xc3\xa4rke beeinflusst" },
        { ids::hall, "Hall", "Raumanteil" },
        { ids::gain, "Lautst\xc3\xa4rke", "Ausgangspegel" },
    };

    // Converts each literal with utf8 and keeps their order, since ChoiceButtons gives tooltip i
    // to button i.
    juce::StringArray utf8List (std::initializer_list<const char*> texts)
    {
        juce::StringArray list;

        for (auto* text : texts)
            list.add (utf8 (text));

        return list;
    }

    // Returns a reference because the ChoiceButtons and attachment constructors need one; a
    // missing id only triggers the jassert in debug builds.
    juce::RangedAudioParameter& parameterOf (BrausewindProcessor& p, const char* id)
    {
        auto* parameter = p.apvts.getParameter (id);
        jassert (parameter != nullptr); // every id the editor names is in the layout
        return *parameter;
    }

    struct TuningMenuSection
    {
        const char* heading;
        std::initializer_list<int> systems;
    };

    // Each section adds a header and then one item per listed system index, in list order; the
    // menu order therefore comes from this table, e.g. system 12 follows 0, not 11.
    const TuningMenuSection tuningMenu[] = {
        { "Gleichstufig", { 0, 12 } },
        { "Historisch (12 T\xc3\xb6ne)", { 1, 2, 3, 4, 5, 6 } },
        { "Rein / Naturt\xc3\xb6ne", { 7, 8, 9, 10, 11 } },
        { "Ohne Oktave / makrotonal", { 13, 14, 15, 22 } },
        { "Weltmusik", { 16, 17, 18, 19, 20, 21 } },
        { "Eigene", { 23, 24 } },
    };
} // namespace

//==============================================================================
BrausewindEditor::Content::Content()
{
    // A badge that does not parse leaves the header without it.
    const auto svgText = juce::String::fromUTF8 (BinaryData::morvikbadge_svg, BinaryData::morvikbadge_svgSize);

    // parseXML returns null for text it cannot parse, so badge stays empty and nothing is drawn in
    // its place.
    if (auto svg = juce::parseXML (svgText))
        badge = juce::Drawable::createFromSVG (*svg);
}

BrausewindEditor::Content::~Content() = default;

//==============================================================================
BrausewindEditor::BrausewindEditor (BrausewindProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      tooltipWindow (this, 600),
      websiteLink ({}, juce::URL (JucePlugin_ManufacturerWebsite)),
      loadButton (utf8 ("Scala laden \xe2\x80\xa6")),
      saveButton (utf8 ("Als .scl sichern \xe2\x80\xa6")),
      layoutButtons (parameterOf (p, ids::layout),
                     utf8List ({ "Jede MIDI-Taste spielt die n\xc3\xa4" "chste Stufe \xe2\x80\x93 ideal f\xc3\xbcr Stimmungen mit mehr oder weniger als 12 T\xc3\xb6nen",
                                 "Zw\xc3\xb6lf Tasten = eine Periode, jede Taste spielt die n\xc3\xa4" "chstgelegene Stufe. Gewohnte Griffe, andere Stimmung (z. B. Werckmeister oder reine Stimmung)",
                                 "Eigene Zuordnung je Taste \xe2\x80\x93 einstellbar auf der Seite \xe2\x80\x9eMIDI-MAPPING\xe2\x80\x9c" })),
      glideModeButtons (parameterOf (p, ids::glidemode),
                        utf8List ({ "Stufenlos von Ton zu Ton gleiten",
                                    "Glissando: springt beim Gleiten \xc3\xbc" "ber jede Stufe der Stimmung" })),
      filterTypeButtons (parameterOf (p, ids::ftype),
                         utf8List ({ "Tiefpass", "Bandpass", "Hochpass", "Kerbfilter: nimmt ein schmales Band heraus" })),
      tuningWheel (p),
      scope (p),
      ampEnvelopeView (p, { ids::attack, ids::decay, ids::sustain, ids::release }),
      filterEnvelopeView (p, { ids::fattack, ids::fdecay, ids::fsustain, ids::frelease }),
      stepKeyboard (p),
      mappingPanel (p),
      playPageButton ("SPIELEN"),
      mappingPageButton ("MIDI-MAPPING")
{
    // 1. Every child added from here on draws through the editor's look-and-feel.
    setLookAndFeel (&polkaLookAndFeel);
    // Added after setting the look-and-feel, so content and everything later put into it take it
    // from the editor.
    addAndMakeVisible (content);

    // 2. The link lies over the badge and logo that content paints.
    const juce::URL website (JucePlugin_ManufacturerWebsite);
    // The tooltip shows only the domain of the website URL.
    websiteLink.setTooltip (website.getDomain());
    websiteLink.setTitle ("Morvik Soft Website");
    content.addAndMakeVisible (websiteLink);

    // 3.–4. Factory presets.
    addCaption (soundCaption, "KLANG");

    // Item ids are preset index + 1 because a combo box reserves id 0 for "nothing selected";
    // getSelectedItemIndex gives the index back.
    const auto& presets = getFactoryPresets();

    for (size_t i = 0; i < presets.size(); ++i)
        presetBox.addItem (utf8 (presets[i].name), (int) i + 1);

    presetBox.setTextWhenNothingSelected (utf8 ("\xe2\x80\x93 Werksklang w\xc3\xa4hlen \xe2\x80\x93"));
    presetBox.setTooltip (utf8 ("Werkskl\xc3\xa4nge: Stimmung und Klang zusammen"));
    presetBox.onChange = [this] { applyFactoryPreset(); };
    content.addAndMakeVisible (presetBox);

    // 5.–6. Tuning systems, in sections, bound to "system" both ways.
    addCaption (tuningCaption, "STIMMUNG");

    for (const auto& section : tuningMenu)
    {
        tuningBox.getRootMenu()->addSectionHeader (utf8 (section.heading));

        for (int system : section.systems)
            addTuningItem (system);
    }

    tuningBox.setJustificationType (juce::Justification::centredLeft);
    content.addAndMakeVisible (tuningBox);

    // The attachment keeps the box in step with the system parameter; onChange is set before
    // sendInitialUpdate, yet the first update selects the current system without notification, so
    // it writes nothing back.
    systemAttachment = std::make_unique<juce::ParameterAttachment> (
        parameterOf (p, ids::system), [this] (float value) { systemParameterChanged (value); }, nullptr);
    tuningBox.onChange = [this] { tuningBoxChanged(); };
    systemAttachment->sendInitialUpdate();

    // 7. Scala files.
    loadButton.setTooltip (utf8 ("Scala-Datei (.scl) laden \xe2\x80\x93 z. B. aus dem Scala-Archiv mit \xc3\xbc" "ber 5000 Stimmungen"));
    loadButton.onClick = [this] { loadScalaFile(); };
    saveButton.setTooltip (utf8 ("Die gerade eingestellte Stimmung als Scala-Datei speichern (f\xc3\xbcr andere Synthesizer)"));
    saveButton.onClick = [this] { saveScalaFile(); };
    content.addAndMakeVisible (loadButton);
    content.addAndMakeVisible (saveButton);

    // 8.–10. Root, key layout, info line.
    addCaption (rootCaption, "GRUNDTON");
    addParameterBox (rootBox, rootAttachment, ids::root,
                     utf8 ("Taste, auf der Stufe 0 liegt. Ihre Frequenz ergibt sich aus Kammerton und Feinstimmung."));

    addCaption (keysCaption, "TASTEN");
    content.addAndMakeVisible (layoutButtons);

    infoLabel.setColour (juce::Label::textColourId, Palette::text);
    infoLabel.setJustificationType (juce::Justification::centredLeft);
    infoLabel.setAlpha (0.75f);
    content.addAndMakeVisible (infoLabel);

    // 11. The play page's controls, in the order of their sections.
    const auto addKnobs = [this] (const auto& definitions)
    {
        for (const auto& knob : definitions)
            addKnob (knob.id, utf8 (knob.caption), utf8 (knob.tooltip));
    };

    addKnobs (tuningKnobs);

    addCaption (wavesCaption, "WELLEN");
    addParameterBox (wave1Box, wave1Attachment, ids::wave1, "Wellenform von Oszillator 1");
    addParameterBox (wave2Box, wave2Attachment, ids::wave2, "Wellenform von Oszillator 2");

    addKnobs (oscillatorKnobs);
    content.addAndMakeVisible (filterTypeButtons);
    addKnobs (filterToLfoKnobs);
    content.addAndMakeVisible (glideModeButtons);
    addKnobs (playKnobs);

    pressedKeyLabel.setColour (juce::Label::textColourId, Palette::yellow);
    pressedKeyLabel.setJustificationType (juce::Justification::centredLeft);
    pressedKeyLabel.setAlpha (0.7f);
    content.addAndMakeVisible (pressedKeyLabel);

    // 12. Views and the step keyboard.
    content.addAndMakeVisible (tuningWheel);
    content.addAndMakeVisible (scope);
    content.addAndMakeVisible (ampEnvelopeView);
    content.addAndMakeVisible (filterEnvelopeView);
    content.addAndMakeVisible (stepKeyboard);

    // 13. Everything but the header belongs to the play page; collected once,
    // so switching pages only toggles visibility.
    const juce::Component* const header[] = { &websiteLink, &soundCaption, &presetBox, &tuningCaption,
                                               &tuningBox, &loadButton, &rootCaption, &rootBox,
                                               &keysCaption, &layoutButtons, &saveButton, &infoLabel };

    // Must run before the mapping page and page buttons are added, so neither is hidden by
    // switching to the mapping page.
    for (auto* child : content.getChildren())
        if (std::find (std::begin (header), std::end (header), child) == std::end (header))
            playPageComponents.push_back (child);

    // 14. The mapping page, hidden until chosen.
    content.addChildComponent (mappingPanel);

    // 15. Page buttons: one joined pair in a radio group.
    const auto setUpPageButton = [this] (juce::TextButton& button, int connectedEdge, const char* tooltip, int page)
    {
        // Clicking toggles the state and the shared radio group turns the other button off.
        button.setRadioGroupId (pageRadioGroup);
        button.setClickingTogglesState (true);
        button.setConnectedEdges (connectedEdge);
        button.setColour (juce::TextButton::buttonColourId, Palette::black);
        button.setTooltip (utf8 (tooltip));
        button.onClick = [this, &button, page]
        {
            // The button that went off in the radio group is called too; it does nothing.
            if (button.getToggleState())
                setPage (page);
        };
        content.addAndMakeVisible (button);
    };

    // The page numbers 0 and 1 match the range setPage clamps to.
    setUpPageButton (playPageButton, juce::Button::ConnectedOnRight, "Klang, Stimmung und Stufen-Klaviatur", 0);
    setUpPageButton (mappingPageButton, juce::Button::ConnectedOnLeft,
                     "Welche Taste der Klaviatur (oder des Master-Keyboards) welche Stufe der Tonleiter spielt", 1);

    // 16. Children made before they had a parent take the fonts and colours now.
    content.sendLookAndFeelChange();

    // 17. Open on the page the last editor was closed on.
    setPage (processorRef.editorPage);
    refreshTuningInfo();
    updateControlStates();

    // 18. Resizable only along the design's aspect ratio.
    setResizable (true, true);
    // Within these limits the constrainer below keeps the width-to-height ratio of designWidth to
    // designHeight.
    setResizeLimits (786, 574, 2360, 1724);

    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    // Setting the size last lets the first layout run with every child already in place.
    setSize (designWidth, designHeight);

    // 19. Under Wine the window system's timer drives the tick (see WineRepaints.h).
    constexpr int tickIntervalMs = 33;

    // When the alternative tick cannot start, the editor's own juce::Timer drives timerCallback
    // instead, at the same 33 ms, about 30 ticks a second.
    if (! wineTick.start (tickIntervalMs, [this] { timerCallback(); }))
        startTimer (tickIntervalMs);
}

BrausewindEditor::~BrausewindEditor()
{
    // The look-and-feel is a member destroyed after this body; clearing it first means no
    // component still points at it when it goes.
    setLookAndFeel (nullptr);
}

// Left empty on purpose: content fills the editor and draws all of it.
void BrausewindEditor::paint (juce::Graphics&)
{
    // content covers the window and paints it.
}

//==============================================================================
void BrausewindEditor::setPage (int page)
{
    // A stored or passed value outside 0 and 1 is clamped, e.g. 5 opens the mapping page.
    page = juce::jlimit (0, 1, page);
    // Stored in the processor so the next editor opens on this page.
    processorRef.editorPage = page;
    content.page = page;

    for (auto* component : playPageComponents)
        component->setVisible (page == 0);

    mappingPanel.setVisible (page == 1);

    // Set without notification so the buttons' onClick does not call setPage again.
    playPageButton.setToggleState (page == 0, juce::dontSendNotification);
    mappingPageButton.setToggleState (page == 1, juce::dontSendNotification);

    // The page shown takes in what changed while it was hidden before it is
    // drawn, not a tick later.
    if (page == 1)
        mappingPanel.refresh (true);
    else
        stepKeyboard.refresh();

    // The section panels differ per page.
    content.repaint();
}

//==============================================================================
void BrausewindEditor::applyFactoryPreset()
{
    // The index is -1 when no item is selected, e.g. while the placeholder text shows; then
    // nothing is loaded.
    const int index = presetBox.getSelectedItemIndex();

    if (index < 0)
        return;

    // Only indices within the factory list load a program; the index is still recorded below.
    if (index < (int) getFactoryPresets().size())
        processorRef.setCurrentProgram (index);

    // The timer then finds the box already showing it.
    lastPresetIndex = index;
    lastPresetEdited = false;
}

void BrausewindEditor::tuningBoxChanged()
{
    // Item id 0 means nothing selected; otherwise id - 1 is the system index, the reverse of
    // addTuningItem.
    const int id = tuningBox.getSelectedId();

    if (id > 0)
        systemAttachment->setValueAsCompleteGesture ((float) (id - 1));
}

void BrausewindEditor::systemParameterChanged (float value)
{
    // Without notification: the box never calls its own handler.
    tuningBox.setSelectedId (juce::roundToInt (value) + 1, juce::dontSendNotification);
}

void BrausewindEditor::addTuningItem (int systemIndex)
{
    // Enabled and without a tick; the id is offset by one because a combo box cannot use id 0.
    tuningBox.getRootMenu()->addItem (systemIndex + 1, utf8 (tuningSystemInfo (systemIndex).name), true, false);
}

} // namespace brausewind

juce::AudioProcessorEditor* brausewind::BrausewindProcessor::createEditor()
{
    // The editor is returned as a raw pointer, as juce::AudioProcessor::createEditor requires; the
    // caller owns it from then on.
    return new BrausewindEditor (*this);
}
