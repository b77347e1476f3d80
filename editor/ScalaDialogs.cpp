#include "PluginEditor.h"

#include "Formatters.h"

namespace brausewind
{

void BrausewindEditor::loadScalaFile()
{
    auto start = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (! start.isDirectory())
        start = juce::File();

    fileChooser = std::make_unique<juce::FileChooser> ("Scala-Datei laden", start, "*.scl", true);

    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = juce::Component::SafePointer<BrausewindEditor> (this)] (const juce::FileChooser& chooser)
                              { loadChosenFileIfOpen (safe, chooser.getResult()); });
}

void BrausewindEditor::loadChosenFileIfOpen (juce::Component::SafePointer<BrausewindEditor> editor, const juce::File& file)
{
    // The dialog may outlive the window; its answer then changes nothing.
    if (editor != nullptr)
        showScalaWarning (editor->loadChosenFile (file));
}

juce::String BrausewindEditor::loadChosenFile (const juce::File& file)
{
    // Cancelled, missing, or a folder: nothing to say.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    const auto error = processorRef.loadScala (file.loadFileAsString(), file.getFileNameWithoutExtension());

    // On success the processor has switched "system"; the box and info line follow by themselves.
    if (error.isEmpty())
        return {};

    return file.getFileName() + ":\n" + error;
}

juce::File BrausewindEditor::proposedScalaFile()
{
    // Characters that file systems refuse in a name become "-".
    const auto name = processorRef.getTuningName().replaceCharacters ("/\\:*?\"<>|", "---------").trim();
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (name + ".scl");
}

void BrausewindEditor::saveScalaFile()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Als Scala-Datei sichern", proposedScalaFile(), "*.scl", true);

    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe = juce::Component::SafePointer<BrausewindEditor> (this)] (const juce::FileChooser& chooser)
                              { saveChosenFileIfOpen (safe, chooser.getResult()); });
}

void BrausewindEditor::saveChosenFileIfOpen (juce::Component::SafePointer<BrausewindEditor> editor, const juce::File& file)
{
    if (editor != nullptr)
        showScalaWarning (editor->saveChosenFile (file));
}

juce::String BrausewindEditor::saveChosenFile (juce::File file)
{
    if (file == juce::File())
        return {};

    file = file.withFileExtension ("scl");

    // UTF-8 without a byte-order mark, CR LF line ends, through a temporary file beside the target.
    if (file.replaceWithText (processorRef.exportScala()))
        return {};

    return file.getFullPathName() + "\nkonnte nicht geschrieben werden.";
}

void BrausewindEditor::showScalaWarning (const juce::String& message)
{
    if (message.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Scala-Datei", message);
}

} // namespace brausewind
