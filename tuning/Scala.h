#pragma once

// Reading and writing Scala .scl text. Works on UTF-8 byte strings and knows
// nothing of files.

#include "Tuning.h"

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

} // namespace brausewind
