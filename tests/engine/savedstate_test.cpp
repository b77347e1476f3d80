// The block a host stores with its project, and the texts inside it.

#include "engine/StateText.h"
#include "processor_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using namespace proctest;
using brausewind::Keymap;
using brausewind::Scale;
using brausewind::unmappedKey;

namespace
{
// The first four bytes of every saved block; writeInt stores them little-endian, so the bytes
// appear in the reverse order of the hex digits above.
constexpr juce::uint32 magic = 0x21324356;

// The keymap a new processor has: each key mapped around root 60.
Keymap identity()
{
    Keymap map {};
    brausewind::identityKeymap (map, 60);
    return map;
}

// Assembles four bytes little-endian, the byte order the block's length field is written in.
juce::uint32 readLE32 (const juce::MemoryBlock& block, size_t offset)
{
    const auto* b = static_cast<const juce::uint8*> (block.getData()) + offset;
    return (juce::uint32) b[0] | ((juce::uint32) b[1] << 8) | ((juce::uint32) b[2] << 16) | ((juce::uint32) b[3] << 24);
}

// Skips the 8-byte header (magic and length) and drops the closing zero byte, so size - 9
// characters remain.
juce::String xmlTextOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

/** A block around any text, with the length field as given (default: the text's size). */
juce::MemoryBlock wrap (const juce::String& xml, juce::int64 lengthField = -1)
{
    // Builds magic, length, the UTF-8 text and a closing zero; a negative lengthField writes the
    // text's true size, any other value is written as it stands, so a test can make the field lie.
    const auto utf8 = xml.toStdString();
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) (lengthField < 0 ? (juce::int64) utf8.size() : lengthField));
    out.write (utf8.data(), utf8.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The same layout without the closing zero, so the text itself runs to the block's last byte.
juce::MemoryBlock wrapBytes (const std::string& utf8)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) utf8.size());
    out.write (utf8.data(), utf8.size());
    return out.getMemoryBlock(); // no trailing zero: the text runs to the block's last byte
}

/** Everything a restore may change, for before/after comparisons. */
struct Snapshot
{
    juce::MemoryBlock state;
    int version;

    // A restore is compared by the saved bytes plus the tuning version, because an accepted
    // restore raises the version even when the bytes come out the same.
    explicit Snapshot (BrausewindProcessor& p) : state (stateOf (p)), version (Access::tuningVersion (p)) {}
    bool operator== (const Snapshot& other) const { return state == other.state && version == other.version; }
};

/** A processor whose state differs from a new one everywhere it can. */
void customise (BrausewindProcessor& p)
{
    // Changes parameters, loads a seven-step scale, edits one step, unmaps one key and remaps
    // another, so a restore that touched any of these would show.
    set (p, ids::cutoff, 1234.0f);
    set (p, ids::gain, -7.5f);
    set (p, ids::wave2, 4.0f);
    set (p, ids::transpose, -3.0f);
    // An ASSERT here ends only this helper, not the calling test; a scala load that fails shows up
    // as a test failure.
    ASSERT_TRUE (p.loadScala ("Pelog-artig\n7\n120.0\n270.0\n540.0\n670.0\n785.0\n950.0\n1210.0\n", "pelog").isEmpty());
    // A value with more than six decimals, so saving has to round it.
    p.editStep (2, 123.4567891);
    p.setKeymapEntry (10, unmappedKey);
    p.setKeymapEntry (11, 42);
}

juce::String stateXml (const juce::String& scalesElement)
{
    // A minimal accepted document: the root element, a cutoff of 555, and whatever SCALES markup
    // the caller passes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <BRAUSEWIND><PARAM id=\"cutoff\" value=\"555.0\"/>" + scalesElement
           + "</BRAUSEWIND>";
}
} // namespace

TEST (SavedState, blockHasTheXmlWrapperLayoutAndTheScalesLast)
{
    BrausewindProcessor p;
    const auto block = stateOf (p);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // More than the 8-byte header and the closing zero, so some text is present.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length field counts the text alone: the whole block less 8 header bytes and the closing
    // zero.
    EXPECT_EQ (readLE32 (block, 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = xmlTextOf (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <BRAUSEWIND>")) << text;
    EXPECT_TRUE (text.endsWith ("</BRAUSEWIND>"));
    // The whole document is written on one line.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // 43 children: the SCALES element last, at index 42, leaving 42 PARAM elements, one per id.
    EXPECT_EQ (xml->getNumChildElements(), 43);

    juce::StringArray written, expected (ids::all, ids::count);
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        written.add (param->getStringAttribute ("id"));
        EXPECT_TRUE (param->hasAttribute ("value"));
    }
    // Both lists are sorted so the ids are compared as a set, whatever order they were written in.
    written.sort (false);
    expected.sort (false);
    EXPECT_EQ (written, expected);

    const auto* scales = xml->getChildElement (42);
    ASSERT_NE (scales, nullptr);
    EXPECT_EQ (scales->getTagName(), "SCALES");
    // Exactly five attributes, in the order checked below.
    ASSERT_EQ (scales->getNumAttributes(), 5);

    const char* const names[] = { "scalaName", "scala", "customName", "custom", "keymap" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (scales->getAttributeName (i), names[i]);

    // Steps are written with six fixed decimals, separated by single spaces.
    const juce::String twelve ("100.000000 200.000000 300.000000 400.000000 500.000000 600.000000 700.000000 "
                               "800.000000 900.000000 1000.000000 1100.000000 1200.000000");
    EXPECT_EQ (scales->getStringAttribute ("scalaName"), "keine Datei geladen");
    EXPECT_EQ (scales->getStringAttribute ("scala"), twelve);
    EXPECT_EQ (scales->getStringAttribute ("customName"), "");
    EXPECT_EQ (scales->getStringAttribute ("custom"), twelve);
    EXPECT_TRUE (scales->getStringAttribute ("keymap").startsWith ("-60 -59 -58 "));
    EXPECT_TRUE (scales->getStringAttribute ("keymap").endsWith (" 66 67"));

    // Saving twice gives the same bytes: the scales are replaced, not appended,
    // and whatever the destination held before is gone.
    juce::MemoryBlock reused (100000, true);
    // The destination starts as 100000 zero bytes; equal bytes afterwards show that saving
    // replaces its contents rather than appending.
    p.getStateInformation (reused);
    EXPECT_EQ (reused, block);
}

TEST (SavedState, stepListText)
{
    struct Case
    {
        Scale steps;
        const char* text;
    };

    // Six decimals round half a millionth: 1.0000006 becomes 1.000001, 2.5e-7 becomes 0.000000; an
    // empty list gives an empty text.
    const Case writes[] = {
        { {}, "" },
        { { 100.0 }, "100.000000" },
        { { 76.049, 1200.0 }, "76.049000 1200.000000" },
        { { -5.5, 0.0 }, "-5.500000 0.000000" },
        { { 1.0000004, 1.0000006, 2.5e-7 }, "1.000000 1.000001 0.000000" },
        { { 123456789.125 }, "123456789.125000" },
    };

    for (const auto& c : writes)
        EXPECT_EQ (brausewind::stepsToText (c.steps), c.text);

    // Huge values are written out in full and come back.
    const Scale huge { 1e300, -1e300 };
    const auto hugeText = brausewind::stepsToText (huge);
    // 1e300 in full is 301 digits plus ".000000", 308 characters; -1e300 adds a sign, and one
    // space joins them: 308 + 309 + 1 = 2 · 308 + 2.
    EXPECT_EQ (hugeText.length(), 2 * 308 + 2);
    const auto hugeBack = brausewind::stepsFromText (hugeText);
    ASSERT_EQ (hugeBack.size(), 2u);
    EXPECT_NEAR (hugeBack[0] / 1e300, 1.0, 1e-12);
    EXPECT_NEAR (hugeBack[1] / -1e300, 1.0, 1e-12);

    // Only spaces separate values: a tab stays inside one token, whose leading number is read
    // ("100\t200" gives 100). A token with no number gives 0, "12abc" gives 12, and anything not
    // finite gives 0. A blank text gives no steps.
    const Case reads[] = {
        { { 100.0, 200.0 }, "100 200" },
        { { 100.0, 0.0, 200.0 }, "  100  abc 200 " },
        { { 100.0 }, "100\t200" },
        { { 12.0, -3.5e2 }, "12abc -3.5e2" },
        { { 0.0, 0.0, 0.0, 0.0, 0.0 }, "inf nan -inf 1e400 -1e999" },
        { {}, "" },
        { {}, "     " },
    };

    for (const auto& c : reads)
        EXPECT_EQ (brausewind::stepsFromText (c.text), c.steps) << c.text;

    // Six decimals: a round trip moves a value by at most half a millionth.
    const Scale odd { 123.4567891, 0.1, 1199.9999996, 1200.0 };
    const auto back = brausewind::stepsFromText (brausewind::stepsToText (odd));
    ASSERT_EQ (back.size(), odd.size());
    for (size_t i = 0; i < odd.size(); ++i)
        EXPECT_NEAR (back[i], odd[i], 5.0e-7);
    // 1200 has an exact six-decimal form, so it comes back as exactly 1200.
    EXPECT_EQ (back.back(), 1200.0);

    juce::StringArray many;
    for (int i = 0; i < 5000; ++i)
        many.add (juce::String (i + 1));
    const auto first = brausewind::stepsFromText (many.joinIntoString (" "));
    // Of 5000 values only the first 4096 are kept, ending on 4096.
    ASSERT_EQ (first.size(), 4096u);
    EXPECT_EQ (first.back(), 4096.0);
}

TEST (SavedState, keymapText)
{
    auto map = identity();
    // The identity keymap is written as plain step numbers from -60 upward.
    EXPECT_TRUE (brausewind::keymapToText (map).startsWith ("-60 -59 "));

    map[0] = unmappedKey;
    map[1] = 5;
    const auto text = brausewind::keymapToText (map);
    // An unmapped key is written as "x"; every key has one token, 128 in all, and the text reads
    // back to the same map.
    EXPECT_TRUE (text.startsWith ("x 5 -58 -57 "));
    EXPECT_EQ (juce::StringArray::fromTokens (text, " ", "").size(), 128);
    EXPECT_EQ (brausewind::keymapFromText (text), map);

    struct Case
    {
        const char* text;
        std::vector<std::pair<int, int>> entries; // key, step; the rest keep key - 60
    };

    // Tokens fill keys from 0 in order. Only lower-case "x" means unmapped; "X", "xx", "-" and the
    // empty token between two spaces give 0, a leading "+" is read, and keys past the end of the
    // text keep their identity value.
    const Case cases[] = {
        { "x 5", { { 0, unmappedKey }, { 1, 5 } } },
        { "X 12abc", { { 0, 0 }, { 1, 12 } } },
        { "x  7", { { 0, unmappedKey }, { 1, 0 }, { 2, 7 } } },
        { "-3 +4 xx  -", { { 0, -3 }, { 1, 4 }, { 2, 0 }, { 3, 0 }, { 4, 0 } } },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        auto expected = identity();
        for (const auto& [key, step] : c.entries)
            expected[(size_t) key] = step;
        EXPECT_EQ (brausewind::keymapFromText (c.text), expected) << c.text;
    }

    juce::StringArray tokens;
    for (int i = 0; i < 200; ++i)
        tokens.add (juce::String (i));
    // With 200 tokens only the first 128 are used, so key 127 takes the token "127".
    const auto longMap = brausewind::keymapFromText (tokens.joinIntoString (" "));
    EXPECT_EQ (longMap[127], 127);
}

TEST (SavedState, roundTripBetweenTwoProcessors)
{
    BrausewindProcessor writer;
    customise (writer);

    BrausewindProcessor reader;
    const auto block = stateOf (writer);
    reader.setStateInformation (block.getData(), (int) block.getSize());

    // get returns floats, so every parameter must come back bit for bit.
    for (const auto* id : ids::all)
        EXPECT_EQ (get (reader, id), get (writer, id)) << id;

    EXPECT_EQ (Access::scalaSteps (reader), Access::scalaSteps (writer));
    ASSERT_EQ (Access::customSteps (reader).size(), Access::customSteps (writer).size());
    // Custom steps are compared within half a millionth, as six-decimal saving allows.
    for (size_t i = 0; i < Access::customSteps (reader).size(); ++i)
        EXPECT_NEAR (Access::customSteps (reader)[i], Access::customSteps (writer)[i], 5.0e-7);

    EXPECT_EQ (reader.getScalaName(), writer.getScalaName());
    EXPECT_EQ (Access::customName (reader), Access::customName (writer));
    // The test expects the edited scale's name to be the loaded scala's name with a suffix added.
    EXPECT_EQ (Access::customName (reader), juce::String::fromUTF8 ("pelog \xe2\x80\x93 Pelog-artig, bearbeitet"));
    EXPECT_EQ (Access::keymap (reader), Access::keymap (writer));
    // One accepted restore into a new processor raises the tuning version from 0 to 1.
    EXPECT_EQ (Access::tuningVersion (reader), 1);
    EXPECT_EQ (reader.getTuningName(), writer.getTuningName());

    // Restored steps keep the reserved room.
    EXPECT_GE (Access::scalaSteps (reader).capacity(), (size_t) brausewind::maxScaleSteps);
    EXPECT_GE (Access::customSteps (reader).capacity(), (size_t) brausewind::maxScaleSteps);

    // The program and the editor page are no part of the state.
    reader.editorPage = 1;
    reader.setCurrentProgram (5);
    const auto again = stateOf (writer);
    reader.setStateInformation (again.getData(), (int) again.getSize());
    // Restoring again leaves the editor page and the current program as they were.
    EXPECT_EQ (reader.editorPage, 1);
    EXPECT_EQ (reader.getCurrentProgram(), 5);

    // A new processor's state reads back into another new one unchanged.
    BrausewindProcessor a, b;
    const auto fresh = stateOf (a);
    b.setStateInformation (fresh.getData(), (int) fresh.getSize());
    // A new processor's state survives a round trip byte for byte.
    EXPECT_EQ (stateOf (b), fresh);
    EXPECT_EQ (Access::tuningVersion (b), 1);
}

TEST (SavedState, malformedBlocksAreIgnoredWhole)
{
    BrausewindProcessor source;
    customise (source);
    const auto valid = stateOf (source);
    const auto validText = xmlTextOf (valid);

    // Copies the valid block and overwrites bytes from offset on, so each case differs from a good
    // block in one field only.
    const auto withBytes = [&] (size_t offset, std::initializer_list<juce::uint8> bytes)
    {
        auto block = valid;
        for (auto b : bytes)
            static_cast<juce::uint8*> (block.getData())[offset++] = b;
        return block;
    };

    // Only the 8-byte header, with no text and no closing zero.
    juce::MemoryBlock truncatedTo8 (valid.getData(), 8);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "8 bytes", truncatedTo8 },
        { "wrong magic", withBytes (0, { 0x56, 0x43, 0x32, 0x22 }) },
        { "magic big-endian", withBytes (0, { 0x21, 0x32, 0x43, 0x56 }) },
        { "length 0", withBytes (4, { 0, 0, 0, 0 }) },
        { "length 2^31", withBytes (4, { 0, 0, 0, 0x80 }) },
        { "length 2^32-1", withBytes (4, { 0xff, 0xff, 0xff, 0xff }) },
        { "not xml", wrap ("das ist kein XML") },
        { "unclosed root", wrap ("<BRAUSEWIND><PARAM id=\"cutoff\" value=\"555\"/>") },
        { "other root", wrap ("<OTHER><PARAM id=\"cutoff\" value=\"555\"/><SCALES scalaName=\"x\"/></OTHER>") },
        { "root prefix", wrap ("<BRAUSEWINDX><SCALES scalaName=\"x\"/></BRAUSEWINDX>") },
        { "empty text", wrap ("") },
        { "text cut in the middle", wrap (validText.substring (0, validText.length() / 2)) },
        { "deeply nested", wrap ("<BRAUSEWIND>" + juce::String::repeatedString ("<a>", 100000)
                                 + juce::String::repeatedString ("</a>", 100000) + "</BRAUSEWIND>") },
        // JUCE's reader would never return from this one.
        { "instruction then text inside the root", wrap ("<BRAUSEWIND><?p?>x</BRAUSEWIND>") },
    };

    for (const auto& [label, block] : cases)
    {
        // Every case starts from a customised processor with cutoff at 777, so any partial restore
        // would show in the snapshot or the cutoff.
        BrausewindProcessor p;
        customise (p);
        set (p, ids::cutoff, 777.0f);
        const Snapshot before (p);

        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_TRUE (Snapshot (p) == before) << label;
        EXPECT_EQ (get (p, ids::cutoff), 777.0f) << label;
    }

    BrausewindProcessor p;
    const Snapshot before (p);
    // A null pointer, a size of 0 and a negative size are all ignored.
    p.setStateInformation (nullptr, 0);
    p.setStateInformation (valid.getData(), 0);
    p.setStateInformation (valid.getData(), -5);
    EXPECT_TRUE (Snapshot (p) == before);
}

TEST (SavedState, acceptedDocumentsRestoreWhatTheyHold)
{
    // No SCALES: parameters restored, tuning state kept, version still raised.
    {
        BrausewindProcessor p;
        customise (p);
        const auto steps = Access::scalaSteps (p);
        const auto map = Access::keymap (p);
        // The version before the restore, so the test can require a rise of exactly one.
        const int version = Access::tuningVersion (p);
        const auto block = wrap ("<BRAUSEWIND><PARAM id=\"cutoff\" value=\"555.0\"/></BRAUSEWIND>");

        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (get (p, ids::cutoff), 555.0f);
        EXPECT_EQ (Access::scalaSteps (p), steps);
        EXPECT_EQ (Access::keymap (p), map);
        EXPECT_EQ (p.getScalaName(), juce::String::fromUTF8 ("pelog \xe2\x80\x93 Pelog-artig"));
        // An accepted document raises the tuning version even when it holds no SCALES element.
        EXPECT_EQ (Access::tuningVersion (p), version + 1);
    }

    struct Case
    {
        const char* label;
        const char* scales;
        // Each check gets the step lists and keymap from before the restore, to tell a kept value
        // from a replaced one.
        std::function<void (BrausewindProcessor&, const Scale& scalaBefore, const Scale& customBefore, const Keymap& mapBefore)> check;
    };

    const Case cases[] = {
        { "missing and blank step lists keep the steps; missing names become empty; no keymap keeps it",
          "<SCALES scala=\"   \"/>",
          [] (auto& p, const auto& scala, const auto& custom, const auto& map)
          {
              EXPECT_EQ (Access::scalaSteps (p), scala);
              EXPECT_EQ (Access::customSteps (p), custom);
              EXPECT_TRUE (p.getScalaName().isEmpty());
              EXPECT_TRUE (Access::customName (p).isEmpty());
              EXPECT_EQ (Access::keymap (p), map);
          } },
        { "an empty keymap attribute gives the identity",
          "<SCALES scalaName=\"a &amp; b\" customName=\"&lt;c&gt;\" keymap=\"\"/>",
          [] (auto& p, auto&, auto&, auto&)
          {
              EXPECT_EQ (p.getScalaName(), "a & b");
              EXPECT_EQ (Access::customName (p), "<c>");
              EXPECT_EQ (Access::keymap (p), identity());
          } },
        { "numbers that are not finite read as 0",
          "<SCALES scala=\"inf 100 nan 1200\" custom=\"1e999\"/>",
          [] (auto& p, auto&, auto&, auto&)
          {
              EXPECT_EQ (Access::scalaSteps (p), (Scale { 0.0, 100.0, 0.0, 1200.0 }));
              EXPECT_EQ (Access::customSteps (p), (Scale { 0.0 }));
          } },
    };

    for (const auto& c : cases)
    {
        BrausewindProcessor p;
        customise (p);
        const auto scala = Access::scalaSteps (p);
        const auto custom = Access::customSteps (p);
        const auto map = Access::keymap (p);
        // Every case uses the same document with only the SCALES element changed, and cutoff must
        // come back as 555 each time.
        const auto block = wrap (stateXml (c.scales));

        p.setStateInformation (block.getData(), (int) block.getSize());

        SCOPED_TRACE (c.label);
        EXPECT_EQ (get (p, ids::cutoff), 555.0f);
        c.check (p, scala, custom, map);
    }

    // 5000 steps: the first 4096; the reserved room is kept.
    {
        juce::StringArray many;
        for (int i = 0; i < 5000; ++i)
            many.add (juce::String (i + 1) + ".5");

        BrausewindProcessor p;
        const auto block = wrap (stateXml ("<SCALES scala=\"" + many.joinIntoString (" ") + "\"/>"));
        p.setStateInformation (block.getData(), (int) block.getSize());

        ASSERT_EQ (Access::scalaSteps (p).size(), 4096u);
        EXPECT_EQ (Access::scalaSteps (p).back(), 4096.5);
        // The step count is capped at 4096, the last kept value is 4096.5, and the reserved
        // capacity survives the restore.
        EXPECT_GE (Access::scalaSteps (p).capacity(), 4096u);
    }

    // The root tag in lower case is accepted, and the next save writes it as always.
    {
        BrausewindProcessor p;
        // A lower-case root tag is accepted; the next save writes the root in upper case.
        const auto block = wrap ("<brausewind><PARAM id=\"cutoff\" value=\"555.0\"/><SCALES scalaName=\"klein\"/></brausewind>");
        p.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (get (p, ids::cutoff), 555.0f);
        EXPECT_EQ (p.getScalaName(), "klein");
        EXPECT_TRUE (xmlTextOf (stateOf (p)).contains ("<BRAUSEWIND>"));
    }

    // A length field that claims more than the block holds: read to the end.
    {
        BrausewindProcessor p;
        // The length field claims 1000000 bytes; this document is still restored, reading to the
        // block's end.
        const auto block = wrap (stateXml ("<SCALES scalaName=\"lang\"/>"), 1000000);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getScalaName(), "lang");
    }

    // Malformed UTF-8, also cut off at the block's very end, is read without
    // running past the block; the bad bytes become U+FFFD.
    {
        const std::string text = "<BRAUSEWIND><SCALES scalaName=\"a\xf0\xb1 b\xc3\" scala=\"100 \xf0\xb1 1\xe0\x80 200\" "
                                 "keymap=\"x \xf0\xb3\xb2 7\"/></BRAUSEWIND>\xf0";
        const auto block = wrapBytes (text);
        // The block is copied into a vector of exactly its size, so no byte follows it in memory.
        std::vector<char> exact (static_cast<const char*> (block.getData()),
                                 static_cast<const char*> (block.getData()) + block.getSize());
        BrausewindProcessor p;
        p.setStateInformation (exact.data(), (int) exact.size());

        EXPECT_EQ (p.getScalaName(), juce::String::fromUTF8 ("a\xef\xbf\xbd\xef\xbf\xbd b\xef\xbf\xbd"));
        EXPECT_EQ (Access::scalaSteps (p), (Scale { 100.0, 0.0, 1.0, 200.0 }));
        EXPECT_EQ (Access::keymap (p)[0], unmappedKey);
        EXPECT_EQ (Access::keymap (p)[1], 0);
        EXPECT_EQ (Access::keymap (p)[2], 7);
    }

    // A parameter value that is not a number falls back to the default instead of NaN.
    {
        BrausewindProcessor p;
        // Set away from its default first, so a fallback to 440 is visible.
        set (p, ids::a4, 400.0f);
        const auto block = wrap ("<BRAUSEWIND><PARAM id=\"a4\" value=\"nan\"/><PARAM id=\"cutoff\" value=\"inf\"/>"
                                 "<PARAM id=\"gain\" value=\"-2.0\"/></BRAUSEWIND>");
        p.setStateInformation (block.getData(), (int) block.getSize());

        // A value of "nan" gives the a4 default 440 and "inf" gives the cutoff default 6000, while
        // the readable gain of -2 is taken.
        EXPECT_EQ (get (p, ids::a4), 440.0f);
        EXPECT_EQ (get (p, ids::cutoff), 6000.0f);
        EXPECT_EQ (get (p, ids::gain), -2.0f);
    }
}

TEST (SavedState, randomAndMutatedBlocksNeverCrashAndRejectedOnesChangeNothing)
{
    BrausewindProcessor source;
    customise (source);
    const auto valid = stateOf (source);

    BrausewindProcessor p;
    // Prepared and made a plain sine so that accepted blocks can also be played below.
    p.prepareToPlay (sampleRate, 256);
    makePlainSine (p);

    // A fixed seed makes every run use the same 3000 blocks.
    std::mt19937 rng (20240611);
    // A uniform index from 0 to n - 1; n must be at least 1.
    const auto below = [&rng] (size_t n) { return (size_t) std::uniform_int_distribution<size_t> (0, n - 1) (rng); };

    int accepted = 0;

    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        juce::MemoryBlock block (valid);
        auto* bytes = static_cast<juce::uint8*> (block.getData());

        switch (iteration % 6)
        {
            case 0: // truncation
                // Any length from 0 up to the full block.
                block.setSize (below (valid.getSize() + 1));
                break;

            case 1: // byte flips, a few of them anywhere
                // One to eight bytes, each XORed with a value from 1 to 255, so every chosen byte
                // really changes.
                for (size_t n = 1 + below (8); n > 0; --n)
                    bytes[below (block.getSize())] ^= (juce::uint8) (1 + below (255));
                break;

            case 2: // length field
            {
                // Lengths of zero, too small, one short of the text, larger than the block, near
                // and past the signed limit, and one random value.
                const juce::uint32 lengths[] = { 0, 1, 8, (juce::uint32) valid.getSize() - 10, (juce::uint32) valid.getSize() - 8,
                                                 (juce::uint32) valid.getSize(), 0x7fffffff, 0x80000000, 0xffffffff,
                                                 (juce::uint32) rng() };
                const auto length = lengths[below (std::size (lengths))];
                for (int i = 0; i < 4; ++i)
                    bytes[4 + i] = (juce::uint8) (length >> (8 * i));
                break;
            }

            case 3: // one byte changed inside the step lists or the key map, where digits live
            {
                const auto text = xmlTextOf (valid);
                // The text offset plus 8 is the block offset of the SCALES tag, so changes land
                // from there up to just before the end of the text.
                const auto start = (size_t) text.indexOf ("<SCALES") + 8;
                const juce::uint8 replacements[] = { '-', '.', 'e', ' ', 'x', '"', '<', '&', '#', '9', 0xff, 0xc3, 0xf0, 0 };
                bytes[start + below (block.getSize() - 9 - start)] = replacements[below (std::size (replacements))];
                break;
            }

            case 4: // random bytes behind a valid header
            {
                // A header kept, followed by between 1 and 300 bytes.
                block.setSize (9 + below (300));
                // The data pointer is fetched again after setSize, since resizing may move the
                // block.
                for (size_t i = 8; i < block.getSize(); ++i)
                    bytes = static_cast<juce::uint8*> (block.getData()), bytes[i] = (juce::uint8) rng();
                break;
            }

            default: // a slice of the valid text moved elsewhere
            {
                const auto from = 8 + below (valid.getSize() - 9);
                const auto length = below (200);
                const auto to = 8 + below (valid.getSize() - 9);
                // The slice is copied only when both its source and its target lie inside the
                // block.
                if (from + length < valid.getSize() && to + length < valid.getSize())
                    std::memmove (bytes + to, static_cast<const juce::uint8*> (valid.getData()) + from, length);
                break;
            }
        }

        // Exactly the block's bytes, so a read past its end would show under a sanitiser.
        std::vector<juce::uint8> exact (static_cast<const juce::uint8*> (block.getData()),
                                        static_cast<const juce::uint8*> (block.getData()) + block.getSize());
        const Snapshot before (p);

        p.setStateInformation (exact.data(), (int) exact.size());

        // An unchanged version means the block was refused, and then nothing at all may differ.
        if (Access::tuningVersion (p) == before.version)
        {
            ASSERT_TRUE (Snapshot (p) == before) << "iteration " << iteration;
            continue;
        }

        ++accepted;

        // An accepted block must leave both step lists non-empty, at most 4096 long, with the
        // reserved room kept and every value finite.
        for (const auto* steps : { &Access::scalaSteps (p), &Access::customSteps (p) })
        {
            ASSERT_FALSE (steps->empty());
            ASSERT_LE (steps->size(), 4096u);
            ASSERT_GE (steps->capacity(), 4096u);
            for (const double value : *steps)
                ASSERT_TRUE (std::isfinite (value)) << "iteration " << iteration;
        }

        if (iteration % 50 == 0)
        {
            // Every 50th iteration whose block was accepted also plays a chord of eight keys, 40
            // to 89 in steps of 7, and the output must stay finite.
            set (p, ids::system, (float) (23 + iteration % 2));
            juce::MidiBuffer chord;
            for (int key = 40; key < 90; key += 7)
                chord.addEvent (juce::MidiMessage::noteOn (1, key, 1.0f), 0);
            ASSERT_TRUE (allFinite (render (p, chord, 1024, 256))) << "iteration " << iteration;
        }
    }

    // Both kinds occurred in numbers.
    EXPECT_GT (accepted, 200);
    // Out of 3000 blocks, between 201 and 2799 must be accepted, so that both outcomes were
    // exercised.
    EXPECT_LT (accepted, 2800);
}

// What is restored is what the next save writes: a duplicated attribute or a
// second "SCALES" must not make the saved state differ from the state in force.
TEST (SavedState, duplicatesInADocumentSaveAsTheyWereRead)
{
    BrausewindProcessor p;
    const auto block = wrap (stateXml ("<SCALES scalaName=\"erste\" scala=\"100.0 700.0\"/>"
                                       "<SCALES scalaName=\"zweite\" scala=\"300.0\"/>")
                                 .replace ("value=\"555.0\"", "value=\"555.0\" value=\"999.0\""));
    // The first value attribute and the first SCALES element are the ones used.
    p.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (get (p, ids::cutoff), 555.0f);
    EXPECT_EQ (p.getScalaName(), "erste");

    BrausewindProcessor second;
    const auto saved = stateOf (p);
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (get (second, ids::cutoff), 555.0f);
    EXPECT_EQ (second.getScalaName(), "erste");
    EXPECT_EQ (Access::scalaSteps (second), (Scale { 100.0, 700.0 }));
    // The saved state holds exactly what was read, so a second processor restores the same values
    // and saves the same bytes.
    EXPECT_EQ (stateOf (second), saved);
}
