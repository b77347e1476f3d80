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
    // Owned by this window, so the dialog stays above the window it blocks
    // (on Windows JUCE leaves that to fileDialogOwner).
    const juce::String title ("Scala-Datei laden");
    fileChooser = std::make_unique<juce::FileChooser> (title, scalaStartFolder(), "*.scl", true, false, this);

    fileChooser->launchAsync (scalaLoadDialogFlags,
                              [safe = juce::Component::SafePointer<BrausewindEditor> (this)] (const juce::FileChooser& chooser)
                              { loadChosenFileIfOpen (safe, chooser.getResult()); });
    fileDialogOwner.watchFor (title, *this);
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
    // Only a folder that gave a tuning is worth opening again.
    if (error.isEmpty())
    {
        processorRef.lastScalaFolder = file.getParentDirectory();
        return {};
    }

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
    const juce::String title ("Als Scala-Datei sichern");
    fileChooser = std::make_unique<juce::FileChooser> (title, proposedScalaFile(), "*.scl", true, false, this);

    fileChooser->launchAsync (scalaSaveDialogFlags,
                              [safe = juce::Component::SafePointer<BrausewindEditor> (this)] (const juce::FileChooser& chooser)
                              { saveChosenFileIfOpen (safe, chooser.getResult()); });
    fileDialogOwner.watchFor (title, *this);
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

    editor->askBeforeReplacing (replaceQuestion (existing), replaceAnswer ([editor, file]
    {
        if (editor != nullptr)
            showScalaWarning (editor->saveChosenFile (file));
    }));
}

juce::String BrausewindEditor::saveChosenFile (juce::File file)
{
    if (file == juce::File())
        return {};

    file = file.withFileExtension ("scl");

    // UTF-8 without a byte-order mark, CR LF line ends, through a temporary file beside the target.
    // A folder that refused the file is not proposed again.
    if (file.replaceWithText (processorRef.exportScala()))
    {
        processorRef.lastScalaFolder = file.getParentDirectory();
        return {};
    }

    return file.getFullPathName() + "\nkonnte nicht geschrieben werden.";
}

juce::MessageBoxOptions BrausewindEditor::replaceQuestion (const juce::File& target)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::WarningIcon)
        .withTitle ("Scala-Datei")
        .withMessage (target.getFullPathName() + "\ngibt es schon. Ersetzen?")
        .withButton ("Ersetzen")
        .withButton ("Abbrechen");
}

juce::ModalComponentManager::Callback* BrausewindEditor::replaceAnswer (std::function<void()> replace)
{
    // The box answers 1 for its first button; "Abbrechen", Escape and closing it answer 0.
    return juce::ModalCallbackFunction::create ([replace] (int result)
    {
        if (result == 1)
            replace();
    });
}

void BrausewindEditor::showReplaceQuestion (const juce::MessageBoxOptions& question, juce::ModalComponentManager::Callback* answer)
{
    juce::AlertWindow::showOkCancelBox (question.getIconType(), question.getTitle(), question.getMessage(),
                                        question.getButtonText (0), question.getButtonText (1), nullptr, answer);
}

void BrausewindEditor::showScalaWarning (const juce::String& message)
{
    if (message.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Scala-Datei", message);
}

} // namespace brausewind
