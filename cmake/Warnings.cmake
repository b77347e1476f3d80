# Strict warnings on our own sources only; JUCE and the VST3 SDK are system headers.
set(BRAUSEWIND_WARNING_FLAGS -Wall -Wextra)
if(BRAUSEWIND_WERROR)
    list(APPEND BRAUSEWIND_WARNING_FLAGS -Werror)
endif()

function(brausewind_strict_sources)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${BRAUSEWIND_WARNING_FLAGS}")
endfunction()
