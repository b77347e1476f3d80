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

std::string writeScala (const std::string& description, const Scale& scale);

/** Strips spaces, tabs, CR, LF (and, in front, UTF-8 byte-order-mark bytes). */
std::string trimWhitespace (const std::string& text);

} // namespace brausewind
