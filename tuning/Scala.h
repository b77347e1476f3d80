#pragma once

// Reading and writing Scala .scl text. Works on UTF-8 byte strings and knows
// nothing of files.

#include "Tuning.h"

#include <cstddef>
#include <string>

namespace brausewind
{

struct ScalaParseResult
{
    bool ok = false;
    std::string description;
    Scale cents;
    std::string error; // German, empty when ok
};

ScalaParseResult parseScala (const std::string& text);

/** CR and LF in the description become spaces, and a leading "!" gets a space
    in front, so the text always reads back with its description. */
std::string writeScala (const std::string& description, const Scale& scale);

/** Strips spaces, tabs, CR, LF (and, in front, whole UTF-8 byte-order marks). */
std::string trimWhitespace (const std::string& text);

/** Bytes from outside (a user's file, a host's block) as valid UTF-8. Stops at
    the first zero byte; every byte that is not part of a valid sequence
    becomes U+FFFD. Text from a file must pass through this before a string
    class that steps over a malformed sequence by its lead byte alone (and so
    can run past the end of the text) sees it. */
std::string validUtf8 (const char* bytes, std::size_t numBytes);

} // namespace brausewind
