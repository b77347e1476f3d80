// The audio path: random MIDI, random parameter values and tuning changes, in
// blocks of random length, never produce a sample that is not finite or lies
// outside -1 to 1.
//
// Input: one byte of set-up (sample rate, mono or stereo), then operations of
// one code byte and its arguments (see Op), until the bytes run out.

#include "FuzzSupport.h"

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

using brausewind::BrausewindProcessor;
using fuzzsupport::check;
using fuzzsupport::checkOutput;

namespace
{
// Limits on one run: a block never exceeds 512 samples, and at most 8 blocks or 4096 samples are
// rendered, whichever limit comes first.
constexpr int maxBlockSize = 512;
constexpr int maxBlocks = 8;
constexpr int maxSamples = 4096;
constexpr double sampleRates[] = { 48000.0, 44100.0, 96000.0, 8000.0, 192000.0 };

// Each operation is one byte taken modulo numOps, followed by the argument bytes listed; an
// argument past the end of the input reads as 0.
enum Op : std::uint8_t
{
    setParameter = 0,  // id index, u16 normalised value
    midiEvent = 1,     // kind, channel, data1, data2, position
    renderBlock = 2,   // u16 length
    loadScale = 3,     // count, then per value a kind byte and a u16
    keymapChange = 4,  // kind, key, step
    editStep = 5,      // step number, u16 cents
    program = 6,       // program number
    editorNote = 7,    // key, velocity (0 = note-off)
    numOps = 8
};

// One .scl value token: mostly plain cents and ratios, sometimes the values
// that a careless or hostile file could hold.
std::string scalaToken (std::uint8_t kind, std::uint16_t v)
{
    char text[64];
    // Kinds 0 and 7 to 9 give ordinary ratios and cents, 1 to 4 give infinite, overflowing or
    // not-a-number text, and 5 and 6 give wide cents and exponents; kind 7 with 3000 writes
    // 300.000, and kind 0 with 0x0504 writes 5/4.
    switch (kind % 10)
    {
        case 0: std::snprintf (text, sizeof (text), "%d/%d", v >> 8, v & 0xff); break;
        case 1: return "inf.";
        case 2: return "1e999.";
        case 3: return "nan.";
        case 4: return "inf/inf";
        case 5: std::snprintf (text, sizeof (text), "%d.%03d", (int) v - 32768, v % 1000); break;
        case 6: std::snprintf (text, sizeof (text), "1e%d.", (int) (v % 700) - 350); break;
        default: std::snprintf (text, sizeof (text), "%.3f", (double) v * 0.1); break;
    }
    return text;
}

void run (fuzzsupport::ByteReader& in)
{
    const auto setup = in.byte();
    // Bit 7 picks mono and the rest picks the rate modulo five: 0x83 gives mono at 8000 Hz, and
    // 0x00 gives stereo at 48000 Hz.
    const auto sampleRate = sampleRates[(setup & 0x7f) % std::size (sampleRates)];
    const int channels = (setup & 0x80) != 0 ? 1 : 2;

    BrausewindProcessor p;
    p.setPlayConfigDetails (0, channels, sampleRate, maxBlockSize);
    p.prepareToPlay (sampleRate, maxBlockSize);

    juce::AudioBuffer<float> buffer (channels, maxBlockSize);
    juce::MidiBuffer midi;
    int blocks = 0, samples = 0;

    auto render = [&] (int length)
    {
        // Clamps to between 1 and what the block size and the sample budget allow: with 4000
        // samples done, a request for 512 renders 96.
        length = juce::jlimit (1, juce::jmin (maxBlockSize, maxSamples - samples), length);
        buffer.setSize (channels, length, false, false, true);
        p.processBlock (buffer, midi);
        // The processor is expected to consume every queued event, so the next operations start
        // from an empty MIDI buffer.
        check (midi.isEmpty(), "the MIDI buffer is empty after a block");
        checkOutput (buffer);
        ++blocks;
        samples += length;
    };

    while (! in.empty() && blocks < maxBlocks && samples < maxSamples)
    {
        switch (in.byte() % numOps)
        {
            case setParameter:
            {
                // The id byte wraps around the list of ids, so any byte picks a parameter; the
                // value is normalised to 0 to 1.
                auto* param = p.apvts.getParameter (brausewind::ids::all[in.byte() % brausewind::ids::count]);
                param->setValueNotifyingHost (in.unit());
                break;
            }
            case midiEvent:
            {
                const auto kind = in.byte() % 7; // note-off to pitch wheel
                // Kind 0 to 6 becomes status high nibble 8 to E, from note-off to pitch wheel;
                // kind 1 with channel byte 0x12 gives status 0x92.
                const auto status = (std::uint8_t) (0x80 | (kind << 4) | (in.byte() & 0x0f));
                // All data bytes are read even for two-byte messages, so where the next operation
                // starts does not depend on the kind.
                const std::uint8_t bytes[] = { status, (std::uint8_t) (in.byte() & 0x7f), (std::uint8_t) (in.byte() & 0x7f) };
                const int length = (kind == 4 || kind == 5) ? 2 : 3; // program change, channel pressure
                midi.addEvent (bytes, length, in.byte() % maxBlockSize);
                break;
            }
            case renderBlock:
                // Any u16 maps to 1 to 512 samples; 511 encodes a full block.
                render (in.u16() % maxBlockSize + 1);
                break;
            case loadScale:
            {
                // One to twelve values follow a comment line, the description fuzz and the count
                // line, with one token per line.
                const int count = in.byte() % 12 + 1;
                std::string text = "! fuzz.scl\nfuzz\n " + std::to_string (count) + "\n";
                for (int i = 0; i < count; ++i)
                {
                    const auto kind = in.byte();
                    text += " " + scalaToken (kind, in.u16()) + "\n";
                }
                p.loadScala (juce::String::fromUTF8 (text.c_str()), "fuzz");
                break;
            }
            case keymapChange:
            {
                const auto kind = in.byte();
                // Keys range from -64 to 191 and steps from -128 to 127, so keys outside 0 to 127
                // and negative steps are tried.
                const int key = (int) in.byte() - 64; // also keys outside 0 to 127
                const int step = (int) (std::int8_t) in.byte();
                // Kind modulo 3 chooses the action: 0 resets to layout kind / 3 modulo 5 (kind 6
                // gives layout 2), 1 sets the entry, and 2 mutes key & 0x7f (key byte 128 mutes
                // key 64).
                if (kind % 3 == 0)
                    p.resetKeymap (kind / 3 % 5);
                else if (kind % 3 == 1)
                    p.setKeymapEntry (key, step);
                else
                    p.setKeymapEntry (key & 0x7f, brausewind::unmappedKey);
                break;
            }
            case editStep:
            {
                const int number = in.byte() % 16;
                // Cents span -4096 to 12287.75 in quarter steps; u16 0x6000 gives 2048.
                p.editStep (number, ((double) in.u16() - 16384.0) * 0.25);
                break;
            }
            case program:
                p.setCurrentProgram (in.byte() % 20 - 1);
                break;
            case editorNote:
            {
                const int key = in.byte() & 0x7f;
                const auto velocity = in.byte();
                // Velocity 0 sends a note-off; any other byte scales to between 1/255 and 1, so
                // 200 gives about 0.78.
                if (velocity == 0)
                    p.keyboardState.noteOff (1, key, 0.0f);
                else
                    p.keyboardState.noteOn (1, key, (float) velocity / 255.0f);
                break;
            }
            default:
                break;
        }
    }

    // Whatever was queued last is heard too.
    if (samples < maxSamples)
        render (maxBlockSize);
}

// Writes three inputs in the format run reads, built from the same encodings, so each input
// decodes to the intended operations.
void writeSeeds()
{
    using V = std::vector<std::uint8_t>;
    auto param = [] (const char* id, float normalised)
    {
        // Looks the id up by linear search; the index must fit in one byte for run to pick it back
        // modulo the id count.
        int index = 0;
        while (std::string (brausewind::ids::all[index]) != id)
            ++index;
        // Rounded to a u16: 0.5 gives 32768, which is bytes 0x80 0x00 and reads back as about
        // 0.500008.
        const auto v = (std::uint16_t) std::lround (normalised * 65535.0f);
        return V { setParameter, (std::uint8_t) index, (std::uint8_t) (v >> 8), (std::uint8_t) (v & 0xff) };
    };
    auto noteOn = [] (int key, int velocity, int position) { return V { midiEvent, 1, 0, (std::uint8_t) key, (std::uint8_t) velocity, (std::uint8_t) position }; };
    auto noteOff = [] (int key, int position) { return V { midiEvent, 0, 0, (std::uint8_t) key, 0, (std::uint8_t) position }; };
    // Stores length minus one so that run's modulo 512 plus one returns it: 512 becomes 0x01 0xFF.
    auto block = [] (int length) { return V { renderBlock, (std::uint8_t) ((length - 1) >> 8), (std::uint8_t) ((length - 1) & 0xff) }; };
    auto join = [] (std::initializer_list<V> parts)
    {
        V all;
        for (auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    };

    fuzzsupport::writeSeed ("chord.bin", join ({ V { 0 }, noteOn (60, 100, 0), noteOn (64, 90, 10), noteOn (67, 80, 20),
                                                block (512), noteOff (64, 100), block (300), block (512) }));

    // Pushes the listed parameters high, plays notes at keys 0, 40 and 127 and adds a full
    // pitch-wheel bend before two full blocks.
    fuzzsupport::writeSeed ("heavy.bin", join ({ V { 0 }, param ("unison", 1.0f), param ("noise", 0.5f), param ("drift", 0.6f),
                                                param ("vibrato", 0.5f), param ("lfofilter", 0.5f), param ("glide", 0.3f),
                                                param ("resonance", 1.0f), param ("cutoff", 1.0f), param ("fenv", 1.0f),
                                                noteOn (40, 127, 0), noteOn (127, 127, 5), noteOn (0, 1, 9),
                                                V { midiEvent, 6, 0, 0x7f, 0x7f, 30 }, // pitch wheel up
                                                block (512), param ("gain", 1.0f), block (512) }));

    // A Scala scale with a piano-fingering layout, then the mapping layout with muted keys.
    fuzzsupport::writeSeed ("tuning.bin", join ({ V { 0x80 }, V { loadScale, 2, 7, 0x0b, 0xb8, 0, 0x05, 0x04, 9, 0x2e, 0xe0 },
                                                 param ("layout", 0.5f), noteOn (61, 100, 0), noteOn (66, 100, 0), block (256),
                                                 V { keymapChange, 6, 0, 0 }, V { keymapChange, 2, 128, 0 }, noteOn (64, 100, 3),
                                                 block (512), V { editStep, 2, 0x60, 0x00 }, V { editorNote, 70, 200 }, block (512) }));
}
} // namespace

// Called once before any input: it starts JUCE, or writes the seeds and exits when asked to.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::initialiseWithSeeds (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Each input builds its own processor inside run, so no state carries over between inputs.
    fuzzsupport::ByteReader in (data, size);
    run (in);
    return 0;
}
