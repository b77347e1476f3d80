/*
 * Reads and writes scales in the Scala text format, and repairs byte strings into well-formed
 * UTF-8. parseScala walks the text line by line through three states. The first non-comment line
 * is the description, the next non-blank one is the count, and later lines are values in cents or
 * as ratios until the announced count is reached. It stops at the first bad line with a German
 * error that names the line, and sets ok only when every final check passes. writeScala emits the
 * same layout, writing each value with a decimal point so that it reads back as cents.
 */
#include "Scala.h"

#include "CNumber.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace brausewind
{

namespace
{
    constexpr std::string_view byteOrderMark { "\xEF\xBB\xBF" };

    // Only these four characters count as blank; other control characters stay in the text.
    bool isBlank (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // Only whole marks are dropped: a lone EF, BB or BF byte begins or continues
    // some other character, and cutting it would break the UTF-8.
    std::string_view trimmed (std::string_view text) noexcept
    {
        // Leading blanks and whole byte-order marks may alternate, so one loop skips both; only
        // blanks are cut from the end.
        std::size_t begin = 0;

        while (begin < text.size())
        {
            if (isBlank (text[begin]))
                ++begin;
            else if (text.substr (begin, byteOrderMark.size()) == byteOrderMark)
                begin += byteOrderMark.size();
            else
                break;
        }

        std::size_t end = text.size();

        while (end > begin && isBlank (text[end - 1]))
            --end;

        return text.substr (begin, end - begin);
    }

    // Nothing converted gives 0.
    double partToDouble (std::string_view part) noexcept
    {
        // readCDouble converts the number at the start of the text, so "3abc" gives 3 and the
        // trailing text is ignored.
        return readCDouble (part).value;
    }

    // The what text is appended directly after the closing quote, so it must bring its own leading
    // space.
    std::string lineError (long long lineNumber, std::string_view token, const char* what)
    {
        std::string error = "Zeile " + std::to_string (lineNumber) + ": \"";
        error.append (token);
        error += "\"";
        error += what;
        return error;
    }
} // namespace

std::string trimWhitespace (const std::string& text)
{
    // Besides blanks, this also drops byte-order marks at the start of the text.
    return std::string (trimmed (text));
}

ScalaParseResult parseScala (const std::string& text)
{
    enum class State
    {
        description,
        count,
        values
    };

    ScalaParseResult result;
    State state = State::description;
    // Counts every line read, comments and blanks included, so the number in an error is the line
    // of the file, counting from 1.
    long long lineNumber = 0;
    // The value count read from the count line; reading stops once this many values are stored.
    std::size_t announced = 0;

    const std::string_view all (text);
    std::size_t position = 0;

    // A byte-order mark would hide a comment's "!" on the first line.
    if (all.substr (0, byteOrderMark.size()) == byteOrderMark)
        position = byteOrderMark.size();

    while (position < all.size())
    {
        std::size_t lineEnd = all.find ('\n', position);

        if (lineEnd == std::string_view::npos)
            lineEnd = all.size();

        std::string_view line = all.substr (position, lineEnd - position);
        // For a last line without a newline, this moves past the end of the text, which ends the
        // loop.
        position = lineEnd + 1;
        ++lineNumber;

        // Lines ending in CR LF lose the CR.
        if (! line.empty() && line.back() == '\r')
            line.remove_suffix (1);

        // Only a "!" in the very first column marks a comment; an indented one reaches the value
        // parser. Comment lines before the description are skipped too.
        if (! line.empty() && line.front() == '!')
            continue;

        if (state == State::description)
        {
            // The description is the first non-comment line, even when that line is empty.
            result.description = std::string (trimmed (line));
            state = State::count;
            continue;
        }

        const std::string_view content = trimmed (line);

        if (content.empty())
            continue;

        // Only the first word is read; anything after a space or tab on the same line is ignored.
        const std::string_view token = content.substr (0, content.find_first_of (" \t"));

        if (state == State::count)
        {
            const auto [count, length] = readCInteger (token);

            // readCInteger reads a leading number, so "12x" counts as 12. Zero, negative counts
            // and counts above maxScaleSteps are rejected.
            if (length == 0 || count < 1 || count > maxScaleSteps)
            {
                result.error = "Zeile " + std::to_string (lineNumber) + ": Anzahl der Stufen fehlt oder ist ungültig";
                return result;
            }

            announced = (std::size_t) count;
            result.cents.reserve (announced);
            state = State::values;
            continue;
        }

        double cents = 0.0;

        // A point marks a cent value, so "701.955" is taken as written.
        if (token.find ('.') != std::string_view::npos)
        {
            const auto number = readCDouble (token);
            cents = number.value;

            // inf. and nan. convert, but no pitch can be built from them.
            if (number.length == 0 || ! std::isfinite (cents))
            {
                result.error = lineError (lineNumber, token, " ist kein Cent-Wert");
                return result;
            }
        }
        else
        {
            // Otherwise the token is a ratio or a whole number. "3/2" gives 1200 * log2(1.5),
            // about 701.955 cents, and "2" gets denominator 1, giving 1200.
            const std::size_t slash = token.find ('/');
            const double numerator = partToDouble (token.substr (0, slash));
            const double denominator = slash == std::string_view::npos ? 1.0 : partToDouble (token.substr (slash + 1));

            if (numerator > 0.0 && denominator > 0.0)
                cents = 1200.0 * std::log2 (numerator / denominator);

            // Also catches quotients that overflow to infinity or underflow to 0.
            if (! (numerator > 0.0 && denominator > 0.0) || ! std::isfinite (cents))
            {
                result.error = lineError (lineNumber, token, " ist kein gültiges Verhältnis");
                return result;
            }
        }

        result.cents.push_back (cents);

        // Lines after the announced values are never read.
        if (result.cents.size() == announced)
            break;
    }

    // The last value is the period and must exceed minPeriodCents; the negated comparison also
    // rejects NaN.
    if (state != State::values)
        result.error = "Keine Scala-Datei: Beschreibung oder Anzahl fehlt";
    else if (result.cents.size() < announced)
        result.error = "Es sind " + std::to_string (announced) + " Stufen angekündigt, aber nur "
                     + std::to_string (result.cents.size()) + " vorhanden";
    else if (! (result.cents.back() > minPeriodCents))
        result.error = "Die letzte Stufe (Periode) muss größer als 0 ct sein";
    else
        result.ok = true;

    return result;
}

// Copies bytes up to the first zero byte or numBytes. Each well-formed UTF-8 sequence is kept, and
// each byte that cannot start one is replaced by a fixed three-byte sequence. Scanning resumes at
// the next byte, so C3 followed by 28 gives the replacement and then "(".
std::string validUtf8 (const char* bytes, std::size_t numBytes)
{
    const auto* in = reinterpret_cast<const unsigned char*> (bytes);
    std::string out;
    out.reserve (numBytes);

    const auto isContinuation = [&] (std::size_t i, unsigned char low = 0x80, unsigned char high = 0xbf)
    {
        return i < numBytes && in[i] >= low && in[i] <= high;
    };

    for (std::size_t i = 0; i < numBytes && in[i] != 0;)
    {
        const unsigned char lead = in[i];
        std::size_t length = 0;

        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, match no branch
        // and keep length 0.
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xc2 && lead <= 0xdf)
            length = isContinuation (i + 1) ? 2 : 0;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
            const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
            const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
            length = isContinuation (i + 1, low, high) && isContinuation (i + 2) ? 3 : 0;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            // No overlong forms (F0 80..8F) and nothing above U+10FFFF (F4 90..).
            const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
            length = isContinuation (i + 1, low, high) && isContinuation (i + 2) && isContinuation (i + 3) ? 4 : 0;
        }

        if (length == 0)
        {
            out += "\xef\xbf\xbd";
            ++i;
        }
        else
        {
            out.append (bytes + i, length);
            i += length;
        }
    }

    return out;
}

std::string writeScala (const std::string& description, const Scale& scale)
{
    // Writes two comment lines, the description, the count indented by a space, one more comment
    // line, then each value on its own indented line.
    std::string text = "! Brausewind (Morvik Soft)\n!\n";

    // The description must stay one line and must not read back as a comment.
    if (! description.empty() && description.front() == '!')
        text += ' ';

    for (const char c : description)
        text += (c == '\n' || c == '\r') ? ' ' : c;

    text += "\n " + std::to_string (scale.size()) + "\n!\n";

    // Fixed notation of the largest double needs about 320 characters.
    char buffer[400];

    for (const double value : scale)
    {
        // Five fixed decimals always include a point, so parseScala reads each value back as
        // cents: 701.955 becomes 701.95500.
        const auto converted = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 5);
        text += ' ';
        // If to_chars fails, only the leading space is written on that value's line.
        text.append (buffer, converted.ec == std::errc() ? converted.ptr : buffer);
        text += '\n';
    }

    return text;
}

} // namespace brausewind
