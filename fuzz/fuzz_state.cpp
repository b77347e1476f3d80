// Saved state: whatever block a host hands back, restoring it never breaks the
// processor; the state it then saves restores into a second processor and is
// saved again byte for byte; rendering afterwards gives finite, clipped output.
//
// An input that starts with the block's magic "VC2!" is passed as it is; any
// other input is taken as the XML text and wrapped in a correct header, so the
// fuzzer can work on the document without keeping the length field right.

#include "FuzzSupport.h"

#include "engine/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using brausewind::BrausewindProcessor;
using fuzzsupport::check;
using fuzzsupport::checkOutput;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

std::vector<std::uint8_t> wrapXml (const std::uint8_t* text, std::size_t size)
{
    std::vector<std::uint8_t> block { 0x56, 0x43, 0x32, 0x21 }; // 0x21324356, little-endian
    const auto length = (std::uint32_t) size;
    for (int i = 0; i < 4; ++i)
        block.push_back ((std::uint8_t) (length >> (8 * i)));
    block.insert (block.end(), text, text + size);
    block.push_back (0);
    return block;
}

std::unique_ptr<BrausewindProcessor> makeProcessor()
{
    auto p = std::make_unique<BrausewindProcessor>();
    p->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}

// A chord across the keyboard's extremes, one note released mid-block, and a
// block of release tail: the restored tuning and sound are heard.
void render (BrausewindProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int key : { 0, 36, 60, 64, 67, 127 })
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), blockSize / 2);
    p.processBlock (buffer, midi);
    checkOutput (buffer);

    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    p.processBlock (buffer, midi);
    checkOutput (buffer);
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && std::memcmp (a.getData(), b.getData(), a.getSize()) == 0;
}

std::vector<std::uint8_t> toBytes (const juce::MemoryBlock& block)
{
    auto* p = static_cast<const std::uint8_t*> (block.getData());
    return { p, p + block.getSize() };
}

std::vector<std::uint8_t> xmlOf (const juce::MemoryBlock& block)
{
    // Header of 8 bytes and a trailing zero around the text.
    auto bytes = toBytes (block);
    return { bytes.begin() + 8, bytes.end() - 1 };
}

void writeSeeds()
{
    auto fresh = makeProcessor();
    juce::MemoryBlock state;
    fresh->getStateInformation (state);
    fuzzsupport::writeSeed ("fresh.bin", toBytes (state));
    fuzzsupport::writeSeed ("fresh.xml", xmlOf (state));

    // Everything the state can carry: a Scala scale, an edited custom scale,
    // a key map with muted keys, a program and a changed parameter.
    auto edited = makeProcessor();
    edited->setCurrentProgram (5);
    edited->loadScala ("! seed.scl\nSeed: 7 steps\n 7\n!\n 9/8\n 171.0\n 5/4\n 4/3\n 700.0\n 1000.5\n 2/1\n", "seed");
    edited->editStep (3, 333.25);
    edited->resetKeymap (2);
    edited->setKeymapEntry (61, 40);
    edited->setParameterValue ("unison", 5.0f);
    edited->getStateInformation (state);
    fuzzsupport::writeSeed ("edited.xml", xmlOf (state));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseWithSeeds (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;

    std::vector<std::uint8_t> block;
    if (size >= 4 && std::memcmp (data, "VC2!", 4) == 0)
        block.assign (data, data + size);
    else
        block = wrapXml (data, size);

    auto first = makeProcessor();
    first->setStateInformation (block.data(), (int) block.size());

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    render (*first);
    juce::MemoryBlock savedAfterRender;
    first->getStateInformation (savedAfterRender);
    check (sameBytes (saved, savedAfterRender), "rendering leaves the state alone");

    auto second = makeProcessor();
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);
    if (! sameBytes (saved, savedAgain))
    {
        std::fprintf (stderr, "saved:\n%.*s\nsaved again:\n%.*s\n", (int) saved.getSize() - 9,
                      static_cast<const char*> (saved.getData()) + 8, (int) savedAgain.getSize() - 9,
                      static_cast<const char*> (savedAgain.getData()) + 8);
        fuzzsupport::fail ("a restored state saves the same bytes");
    }

    render (*second);
    return 0;
}
