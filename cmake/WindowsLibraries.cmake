# What Debian's JUCE takes from the system, for a MinGW build: zlib from Debian's
# MinGW package, libpng and libjpeg as tools/build-windows.sh builds them, and no
# FLAC or Ogg Vorbis (nothing here reads or writes audio files).
find_path(BRAUSEWIND_IMAGE_INCLUDE_DIR png.h REQUIRED)
find_library(BRAUSEWIND_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library(BRAUSEWIND_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_library(BRAUSEWIND_ZLIB_LIBRARY NAMES libz.a REQUIRED)

target_include_directories(brausewind_system_libraries SYSTEM INTERFACE ${BRAUSEWIND_IMAGE_INCLUDE_DIR})
target_link_libraries(brausewind_system_libraries INTERFACE
    ${BRAUSEWIND_PNG_LIBRARY} ${BRAUSEWIND_JPEG_LIBRARY} ${BRAUSEWIND_ZLIB_LIBRARY})
target_compile_definitions(brausewind_system_libraries INTERFACE JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
