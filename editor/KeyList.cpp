// The mapping page's key list: one row per MIDI key with its step, pitch and
// nearest piano note; the step is typed into the row's field.

#include "MappingPanel.h"

#include "Formatters.h"
#include "LookAndFeel.h"

#include <cmath>
#include <optional>

namespace brausewind
{

namespace
{
    // An optional sign, then digits up to the first other character; no digit
    // reads as 0. A number an int cannot hold is no reading at all: the C
    // library's conversion would be undefined there.
    std::optional<int> leadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();
        bool negative = false;

        if (*p == '+' || *p == '-')
        {
            negative = *p == '-';
            ++p;
        }

        std::int64_t magnitude = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
        {
            magnitude = magnitude * 10 + (*p - '0');

            if (magnitude > (std::int64_t) INT_MAX + 1)
                return std::nullopt;
        }

        const auto value = negative ? -magnitude : magnitude;

        if (value < INT_MIN || value > INT_MAX)
            return std::nullopt;

        return (int) value;
    }
} // namespace

//==============================================================================
int MappingPanel::getNumRows()
{
    return 128;
}

void MappingPanel::paintListBoxItem (int, juce::Graphics&, int, int, bool) {}

juce::Component* MappingPanel::refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing)
{
    auto* row = dynamic_cast<Row*> (existing);

    if (row == nullptr)
    {
        delete existing;
        row = new Row (*this);
    }

    if (rowNumber < 0 || rowNumber > 127)
        return row;

    // A field the user is typing into keeps the typing while its key stays;
    // a row that moves to another key must not carry the typing along.
    const bool editingThisKey = row->stepLabel.isBeingEdited() && row->key == rowNumber;

    row->key = rowNumber;
    row->selected = isRowSelected;

    if (! editingThisKey)
        row->stepLabel.setText (isMapped (rowNumber) ? juce::String (displayStep (rowNumber)) : utf8 ("–"),
                                juce::dontSendNotification);

    row->repaint();
    return row;
}

void MappingPanel::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected >= 0 && lastRowSelected != selectedKey)
        selectKey (lastRowSelected, false);
}

//==============================================================================
MappingPanel::Row::Row (MappingPanel& page) : owner (page)
{
    stepLabel.setEditable (false, true, false);
    stepLabel.setJustificationType (juce::Justification::centred);
    stepLabel.setFont (uiFont (12.5f, juce::Font::bold));
    stepLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x14ffffff));
    stepLabel.setColour (juce::Label::outlineColourId, Palette::hairline);
    stepLabel.setTooltip (utf8 ("Doppelklick: Stufe eintippen (auch negativ). Leer oder „-“ schaltet die Taste stumm."));
    stepLabel.onTextChange = [this] { stepTextChanged(); };
    addAndMakeVisible (stepLabel);

    // Clicks outside the field reach the list, which selects the row.
    setInterceptsMouseClicks (false, true);
}

MappingPanel::Row::~Row() = default;

void MappingPanel::Row::resized()
{
    stepLabel.setBounds (64, 2, 60, getHeight() - 4);
}

void MappingPanel::Row::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (Palette::red.withAlpha ((juce::uint8) 0x59));
    else if (isBlackKey (key))
        g.fillAll (juce::Colour (0x0cffffff));

    for (const auto& t : texts())
    {
        g.setFont (t.font);
        g.setColour (t.colour);
        g.drawText (t.text, t.area, t.justification, true);
    }
}

std::vector<MappingPanel::Row::Text> MappingPanel::Row::texts() const
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const bool root = key == owner.tuning.rootNote;

    std::vector<Text> result;
    result.push_back ({ noteName (key), { 8.0f, 0.0f, 54.0f, h }, root ? Palette::red.brighter (0.4f) : Palette::text,
                        uiFont (12.0f, root ? juce::Font::bold : juce::Font::plain), juce::Justification::centredLeft });

    const auto font = uiFont (11.5f, juce::Font::plain);

    if (! owner.isMapped (key))
    {
        result.push_back ({ "stumm", { 132.0f, 0.0f, 200.0f, h }, Palette::grey, font, juce::Justification::centredLeft });
        return result;
    }

    const auto pitch = pitchOfStep (owner.tuning, owner.displayStep (key));
    const int rounded = juce::roundToInt (pitch.deviation);
    const juce::String sign = rounded > 0 ? juce::String ("+") : (rounded == 0 ? utf8 ("±") : juce::String());

    result.push_back ({ formatDecimalComma (pitch.cents, 1), { 132.0f, 0.0f, 66.0f, h }, Palette::text, font,
                        juce::Justification::centredRight });
    result.push_back ({ formatDecimalComma (pitch.hz, 2), { 204.0f, 0.0f, 70.0f, h }, Palette::text, font,
                        juce::Justification::centredRight });
    result.push_back ({ noteName (pitch.nearestNote) + " " + sign + juce::String (rounded), { 282.0f, 0.0f, w - 284.0f, h },
                        pitch.farFromPiano() ? Palette::red.brighter (0.3f) : Palette::grey, font,
                        juce::Justification::centredLeft });
    return result;
}

void MappingPanel::Row::stepTextChanged()
{
    const auto text = stepLabel.getText().trim();
    auto& page = owner;

    if (text.isEmpty() || text == "-" || text.containsIgnoreCase ("stumm") || text == utf8 ("–"))
    {
        page.muteKey (key);
    }
    else if (text.containsOnly ("-+0123456789"))
    {
        if (const auto typed = leadingInteger (text); typed.has_value() && key <= 127)
            page.processor.setKeymapEntry (key, clampToInt ((std::int64_t) *typed - page.tuning.transposeSteps));
    }

    // Refills the field from the key map, also after a text that changed nothing.
    page.refresh (true);
}

} // namespace brausewind
