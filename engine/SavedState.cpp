#include "PluginProcessor.h"

#include "StateText.h"

#include <cmath>
#include <cstring>

namespace brausewind
{

namespace
{
    constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!", the wrapper that copyXmlToBinary writes
    const juce::Identifier scalesType ("SCALES");

    // Our document is two levels deep. JUCE's XML reader recurses once per
    // level, so a hostile block nested tens of thousands deep would overflow
    // the caller's stack; such a block is refused before it is parsed.
    constexpr int maxNestingDepth = 256;

    bool nestsTooDeep (const char* text, int numBytes) noexcept
    {
        const auto* end = text + numBytes;
        const auto skipPast = [end] (const char* from, const char* terminator)
        {
            const auto length = std::strlen (terminator);

            for (auto* p = from; p + length <= end; ++p)
                if (std::memcmp (p, terminator, length) == 0)
                    return p + length;

            return end;
        };

        int depth = 0;

        for (auto* p = text; p < end && *p != 0;)
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (end - p >= 4 && std::memcmp (p, "<!--", 4) == 0)
                p = skipPast (p + 4, "-->");
            else if (end - p >= 9 && std::memcmp (p, "<![CDATA[", 9) == 0)
                p = skipPast (p + 9, "]]>");
            else if (end - p >= 2 && p[1] == '?')
                p = skipPast (p + 2, "?>");
            else if (end - p >= 2 && p[1] == '!')
                p = skipPast (p + 2, ">");
            else if (end - p >= 2 && p[1] == '/')
            {
                --depth;
                p = skipPast (p + 2, ">");
            }
            else
            {
                // An opening tag: find its end outside quoted attribute values.
                char quote = 0;
                const char* q = p + 1;

                for (; q < end && *q != 0; ++q)
                {
                    if (quote != 0)
                    {
                        if (*q == quote)
                            quote = 0;
                    }
                    else if (*q == '"' || *q == '\'')
                        quote = *q;
                    else if (*q == '>')
                        break;
                }

                const bool selfClosing = q < end && *q == '>' && q[-1] == '/';

                if (! selfClosing && ++depth > maxNestingDepth)
                    return true;

                p = q < end ? q + 1 : end;
            }
        }

        return false;
    }

    // JUCE 7.0.5's XML reader never returns from a processing instruction
    // followed by text inside an element ("<A><?p?>x</A>"). Our documents have
    // none after the root element begins, so such a block is refused.
    bool hasInstructionInsideRoot (const char* text, int numBytes) noexcept
    {
        bool insideRoot = false;

        for (int i = 0; i + 1 < numBytes && text[i] != 0; ++i)
        {
            if (text[i] != '<')
                continue;

            if (text[i + 1] == '?')
            {
                if (insideRoot)
                    return true;
            }
            else if (text[i + 1] != '!')
            {
                insideRoot = true;
            }
        }

        return false;
    }

    // The same unwrapping as AudioProcessor::getXmlFromBinary, except that the
    // text is made valid UTF-8 before any JUCE string function sees it.
    std::unique_ptr<juce::XmlElement> unwrapState (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return {};

        const int textBytes = std::min (sizeInBytes - 8, length);
        const auto* utf8 = bytes + 8;

        if (nestsTooDeep (utf8, textBytes) || hasInstructionInsideRoot (utf8, textBytes))
            return {};

        return juce::parseXML (decodeUtf8 (utf8, (size_t) textBytes));
    }

    // An attribute written twice in one element becomes two properties of the
    // same name in ValueTree::fromXml. The parameter tree reads the first,
    // createXml writes the last, so the saved state would not be the state in
    // force. Keep the first of each name, the one that is read.
    void dropDuplicateProperties (juce::ValueTree tree)
    {
        juce::NamedValueSet unique;

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);

            if (! unique.contains (name))
                unique.set (name, tree.getProperty (name));
        }

        if (unique.size() != tree.getNumProperties())
        {
            tree.removeAllProperties (nullptr);

            for (const auto& property : unique)
                tree.setProperty (property.name, property.value, nullptr);
        }

        for (auto child : tree)
            dropDuplicateProperties (child);
    }

    // A "value" that is not a finite number would become a NaN parameter;
    // without the attribute the parameter takes its default instead.
    void dropNonFiniteValues (juce::ValueTree& tree)
    {
        static const juce::Identifier valueId ("value");

        for (auto child : tree)
            if (child.hasProperty (valueId) && ! std::isfinite ((double) child.getProperty (valueId)))
                child.removeProperty (valueId, nullptr);
    }
} // namespace

void BrausewindProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    juce::ValueTree scales (scalesType);

    {
        const juce::SpinLock::ScopedLockType lock (tuningLock);
        scales.setProperty ("scalaName", scalaName, nullptr);
        scales.setProperty ("scala", stepsToText (scalaSteps), nullptr);
        scales.setProperty ("customName", customName, nullptr);
        scales.setProperty ("custom", stepsToText (customSteps), nullptr);
        scales.setProperty ("keymap", keymapToText (keymap), nullptr);
    }

    const auto existing = state.getChildWithName (scalesType);

    if (existing.isValid())
        state.removeChild (existing, nullptr);

    state.appendChild (scales, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void BrausewindProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = unwrapState (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;

    // The root keeps the state type's own spelling even when the block wrote it
    // in another case, so the next save writes "BRAUSEWIND" again.
    juce::ValueTree tree (apvts.state.getType());
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);
    dropDuplicateProperties (tree);

    const auto scales = tree.getChildWithName (scalesType);

    if (scales.isValid())
    {
        const auto scala = stepsFromText (scales.getProperty ("scala").toString());
        const auto custom = stepsFromText (scales.getProperty ("custom").toString());

        const juce::SpinLock::ScopedLockType lock (tuningLock);

        // assign() keeps the reserved room; a move would replace it.
        if (! scala.empty())
            scalaSteps.assign (scala.begin(), scala.end());

        if (! custom.empty())
            customSteps.assign (custom.begin(), custom.end());

        scalaName = scales.getProperty ("scalaName").toString();
        customName = scales.getProperty ("customName").toString();

        if (scales.hasProperty ("keymap"))
            keymap = keymapFromText (scales.getProperty ("keymap").toString());
    }

    ++tuningVersion;

    // Only the first "SCALES" is read; a further one left in the parameter
    // tree would be saved ahead of the real one and read back instead of it.
    for (auto child = tree.getChildWithName (scalesType); child.isValid(); child = tree.getChildWithName (scalesType))
        tree.removeChild (child, nullptr);

    dropNonFiniteValues (tree);
    apvts.replaceState (tree);

    // A wrapper keeps the restore's own notifications from the host, but not
    // those it still holds back from before: they are sent again, with the
    // restored values, at the start of the next block.
    notificationsToRepeat.fetch_or (heldBackNotifications.load() | notificationsInFlight.load());
}

} // namespace brausewind
