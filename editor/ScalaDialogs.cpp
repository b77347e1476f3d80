#include "PluginEditor.h"

#include "Formatters.h"

namespace brausewind
{

juce::File BrausewindEditor::scalaStartFolder()
{
    if (processorRef.lastScalaFolder.isDirectory())
        return processorRef.lastScalaFolder;

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return home.isDirectory() ? home : juce::File();
}

void BrausewindEditor::loadScalaFile()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Scala-Datei laden", scalaStartFolder(), "*.scl", true);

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

    processorRef.lastScalaFolder = file.getParentDirectory();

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

    // A fresh account may have no documents folder yet; a proposal in a
    // folder that is not there cannot be saved.
    auto folder = processorRef.lastScalaFolder;

    if (! folder.isDirectory())
    {
        folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

        if (! folder.isDirectory() && ! folder.createDirectory())
            folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    return folder.getChildFile (name + ".scl");
}

void BrausewindEditor::saveScalaFile()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Als Scala-Datei sichern", proposedScalaFile(), "*.scl", true);

    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe = juce::Component::SafePointer<BrausewindEditor> (this)] (const juce::FileChooser& chooser)
                              { saveChosenFileIfOpen (safe, chooser.getResult()); });
}

juce::File BrausewindEditor::replacedUnasked (const juce::File& chosen)
{
    // The dialog warned only about the name as typed.
    if (chosen == juce::File())
        return {};

    const auto target = chosen.withFileExtension ("scl");
    return target != chosen && target.exists() ? target : juce::File();
}

void BrausewindEditor::saveChosenFileIfOpen (juce::Component::SafePointer<BrausewindEditor> editor, const juce::File& file)
{
    if (editor == nullptr)
        return;

    const auto existing = replacedUnasked (file);

    if (existing == juce::File())
    {
        showScalaWarning (editor->saveChosenFile (file));
        return;
    }

    editor->askBeforeReplacing (existing, [editor, file]
    {
        if (editor != nullptr)
            showScalaWarning (editor->saveChosenFile (file));
    });
}

juce::String BrausewindEditor::saveChosenFile (juce::File file)
{
    if (file == juce::File())
        return {};

    file = file.withFileExtension ("scl");
    processorRef.lastScalaFolder = file.getParentDirectory();

    // UTF-8 without a byte-order mark, CR LF line ends, through a temporary file beside the target.
    if (file.replaceWithText (processorRef.exportScala()))
        return {};

    return file.getFullPathName() + "\nkonnte nicht geschrieben werden.";
}

void BrausewindEditor::askBeforeReplacingScalaFile (const juce::File& target, std::function<void()> replace)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Scala-Datei",
                                        target.getFullPathName() + "\ngibt es schon. Ersetzen?",
                                        "Ersetzen", "Abbrechen", nullptr,
                                        juce::ModalCallbackFunction::create ([replace] (int result)
                                        {
                                            if (result == 1)
                                                replace();
                                        }));
}

void BrausewindEditor::showScalaWarning (const juce::String& message)
{
    if (message.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Scala-Datei", message);
}

} // namespace brausewind
