#pragma once

#include "../tuning/Limits.h"
#include "../tuning/Scala.h"
#include "../tuning/Tuning.h"
#include "../tuning/TuningSystems.h"
#include "ParameterIds.h"
#include "Presets.h"
#include "VoiceContext.h"
#include "BrausewindSynthesiser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace brausewind
{

/** The editor's page: 0 play page, 1 mapping page. */
using EditorPage = int;

class BrausewindProcessor final : public juce::AudioProcessor
{
public:
    BrausewindProcessor();
    ~BrausewindProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Tuning state (message thread unless noted).
    bool buildTuning (Tuning& target, bool fromAudioThread); // audio or message thread
    Tuning getCurrentTuning();
    juce::String getTuningName();
    juce::String loadScala (const juce::String& text, const juce::String& fileName);
    juce::String exportScala();
    void editStep (int stepNumber, double cents);
    void setKeymap (const Keymap& map);
    void setKeymapEntry (int key, int step);
    void resetKeymap (int kind);
    Keymap getEffectiveKeymap();
    juce::String getScalaName();
    int getSystem() const noexcept;
    int getLayout() const noexcept;

    /** Sets a parameter from a plain value (snapped to its range) and tells the host. */
    void setParameterValue (const juce::String& parameterId, float plainValue);
    /** True while every parameter holds what applying that program would set (message thread). */
    bool soundIsProgram (int index) const;

    // Read and written by the editor.
    juce::AudioProcessorValueTreeState apvts;
    juce::MidiKeyboardState keyboardState;
    // Written by the audio thread, read by the editor without a lock: relaxed
    // atomics make that defined; a picture may still mix two blocks.
    std::array<std::atomic<float>, scopeBufferSize> scopeBuffer {};
    std::atomic<int> scopeWritePosition { 0 };
    std::atomic<int> lastNote { -1 };
    std::atomic<int> lastHostNote { -1 };
    std::atomic<int> hostNoteCount { 0 };
    EditorPage editorPage = 0;
    // The folder of the Scala file last loaded or saved in this session; both
    // dialogs open there (message thread).
    juce::File lastScalaFolder;

private:
    friend struct ProcessorTestAccess;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
    void updateParameters() noexcept;
    VoiceParams readVoiceParams() const noexcept;
    float rawValue (int index) const noexcept;
    void applyTuningParameters (Tuning& target) const noexcept;
    void setNotifyingHost (juce::RangedAudioParameter& parameter, float normalisedValue);
    void repeatHeldBackNotifications() noexcept;

    BrausewindSynthesiser synth;
    juce::Reverb reverb;
    VoiceContext voiceContext;
    float lastHall = -1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;

public:
    // A host may set the program from any thread; the editor polls it.
    std::atomic<int> currentProgram { 0 };

private:
    std::array<Scale, numTuningSystems> systemSteps;
    juce::SpinLock tuningLock;
    Scale scalaSteps;
    Scale customSteps;
    Keymap keymap {};
    juce::MidiBuffer filteredMidi;
    juce::String scalaName;
    juce::String customName;
    std::atomic<int> tuningVersion { 0 };
    int builtVersion = -1;
    int builtSystem = -1;
    int builtDivisions = -1;
    float builtPeriod = -1.0f;

    // The parameters by their layout position (ids::index), found once at construction.
    std::array<juce::RangedAudioParameter*, ids::count> parameters {};
    std::array<std::atomic<float>*, ids::count> rawParameters {};
    // Plain defaults, read in place of a value that is not a finite number.
    std::array<float, ids::count> parameterDefaults {};

    // JUCE's plug-in wrappers hand a host notification made off their message
    // thread to the host only at the end of the next block, with the value it
    // had then. A restore in between is not reported that way, so the old value
    // would come back from the host and undo the restore. One bit per parameter:
    // notified off the message thread since the current block began; before it
    // began (sent to the host when it ends); to be notified again, with its
    // value then, at the start of the next block.
    std::atomic<std::uint64_t> heldBackNotifications { 0 };
    std::atomic<std::uint64_t> notificationsInFlight { 0 };
    std::atomic<std::uint64_t> notificationsToRepeat { 0 };
    static_assert (ids::count <= 64);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrausewindProcessor)
};

} // namespace brausewind
