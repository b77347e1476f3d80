# The JUCE project settings shared by the VST3 plug-in and the standalone program.
# juce_add_plugin makes the static shared-code library "Brausewind"; the VST3 and
# standalone targets are thin wrappers around it, and the tests link it too, so
# JUCE's modules are compiled once per build.

set(BRAUSEWIND_COMPANY "Morvik Soft")

juce_add_plugin(Brausewind
    PRODUCT_NAME "Brausewind"
    COMPANY_NAME "${BRAUSEWIND_COMPANY}"
    COMPANY_WEBSITE "https://morvik-soft.example"
    COMPANY_EMAIL ""
    VERSION 1.1.0
    PLUGIN_MANUFACTURER_CODE Mvks
    PLUGIN_CODE Brwd
    FORMATS VST3 Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)

set(BRAUSEWIND_ENGINE_SOURCES
    ${PROJECT_SOURCE_DIR}/engine/BrausewindVoice.cpp
    ${PROJECT_SOURCE_DIR}/engine/BrausewindSynthesiser.cpp
    ${PROJECT_SOURCE_DIR}/engine/Parameters.cpp
    ${PROJECT_SOURCE_DIR}/engine/Presets.cpp
    ${PROJECT_SOURCE_DIR}/engine/PluginProcessor.cpp
    ${PROJECT_SOURCE_DIR}/engine/AudioBlock.cpp
    ${PROJECT_SOURCE_DIR}/engine/TuningState.cpp
    ${PROJECT_SOURCE_DIR}/engine/SavedState.cpp
    ${PROJECT_SOURCE_DIR}/engine/StateText.cpp)

# The window: JUCE GUI code lives only here and includes the engine, never the other way round.
set(BRAUSEWIND_EDITOR_SOURCES
    ${PROJECT_SOURCE_DIR}/editor/Formatters.cpp
    ${PROJECT_SOURCE_DIR}/editor/KeyList.cpp
    ${PROJECT_SOURCE_DIR}/editor/KeyRepeat.cpp
    ${PROJECT_SOURCE_DIR}/editor/LookAndFeel.cpp
    ${PROJECT_SOURCE_DIR}/editor/MappingPanel.cpp
    ${PROJECT_SOURCE_DIR}/editor/MappingPanelDrawing.cpp
    ${PROJECT_SOURCE_DIR}/editor/ParameterControls.cpp
    ${PROJECT_SOURCE_DIR}/editor/StepKeyboard.cpp
    ${PROJECT_SOURCE_DIR}/editor/Views.cpp
    ${PROJECT_SOURCE_DIR}/editor/PluginEditor.cpp
    ${PROJECT_SOURCE_DIR}/editor/EditorLayout.cpp
    ${PROJECT_SOURCE_DIR}/editor/EditorStatus.cpp
    ${PROJECT_SOURCE_DIR}/editor/ScalaDialogs.cpp
    ${PROJECT_SOURCE_DIR}/editor/DialogOwner.cpp
    ${PROJECT_SOURCE_DIR}/editor/WineRepaints.cpp)

target_sources(Brausewind PRIVATE ${BRAUSEWIND_ENGINE_SOURCES} ${BRAUSEWIND_EDITOR_SOURCES})
brausewind_strict_sources(${BRAUSEWIND_ENGINE_SOURCES} ${BRAUSEWIND_EDITOR_SOURCES})

# Compiled into both deliverables; the badge is reachable as BinaryData::morvikbadge_svg.
juce_add_binary_data(BrausewindBinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${PROJECT_SOURCE_DIR}/resources/morvik-badge.svg)

target_compile_definitions(Brausewind
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        $<$<PLATFORM_ID:Linux>:JUCE_ALSA=1>
        $<$<PLATFORM_ID:Linux>:JUCE_JACK=1>)

target_include_directories(Brausewind SYSTEM PRIVATE ${JUCE_MODULES_DIR})
target_include_directories(Brausewind PUBLIC ${PROJECT_SOURCE_DIR})

target_link_libraries(Brausewind
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        brausewind_system_libraries
        juce::juce_recommended_config_flags
        BrausewindBinaryData
    PUBLIC
        brausewind_tuning)

# JUCE attaches its generated version resource to the standalone program only,
# and that block has no fixed product version: both deliverables take ours
# instead (JUCE's would add an icon, and Brausewind has none).
if(WIN32)
    set(BRAUSEWIND_FILE_TYPE VFT_APP)
    configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version-standalone.rc @ONLY)
    set(BRAUSEWIND_FILE_TYPE VFT_DLL)
    configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version-vst3.rc @ONLY)
    get_target_property(brausewind_generated Brausewind JUCE_GENERATED_SOURCES_DIRECTORY)
    get_target_property(brausewind_standalone_sources Brausewind_Standalone SOURCES)
    list(REMOVE_ITEM brausewind_standalone_sources ${brausewind_generated}/resources.rc)
    set_property(TARGET Brausewind_Standalone PROPERTY SOURCES ${brausewind_standalone_sources})
    target_sources(Brausewind_Standalone PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/version-standalone.rc)
    target_sources(Brausewind_VST3 PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/version-vst3.rc)
endif()

# On Linux the standalone program starts through our own entry point, which
# ends with a message where JUCE's window would crash for want of a display.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_compile_definitions(Brausewind_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
    target_sources(Brausewind_Standalone PRIVATE ${PROJECT_SOURCE_DIR}/plugin/StandaloneMain.cpp)
    brausewind_strict_sources(${PROJECT_SOURCE_DIR}/plugin/StandaloneMain.cpp)
endif()

# Tests, the benchmark and the fuzzers link the shared code as it is: its
# headers (JUCE's as system headers) and its settings come along.
function(brausewind_use_shared_code target)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Brausewind,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Brausewind,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE Brausewind)
endfunction()
