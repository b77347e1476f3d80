#pragma once

// Shared by the fuzz targets that need JUCE: start-up, invariant checks and a
// reader that turns the fuzzer's bytes into decisions.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport
{

/** Creates JUCE's message-manager singletons once; the processor's parameter tree needs them. */
void initialiseJuce();

[[noreturn]] void fail (const char* what);

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

/** Every sample finite and within -1 to 1, as the soft clip promises. */
void checkOutput (const juce::AudioBuffer<float>& buffer);

/** Writes a seed file into the directory named by BRAUSEWIND_FUZZ_WRITE_SEEDS; false when unset. */
bool seedDirectoryRequested();
void writeSeed (const std::string& name, const std::vector<std::uint8_t>& bytes);

/** For LLVMFuzzerInitialize: JUCE, and when seeds are requested, writeSeeds and exit. */
void initialiseWithSeeds (void (*writeSeeds)());

class ByteReader
{
public:
    ByteReader (const std::uint8_t* d, std::size_t n) noexcept : data (d), size (n) {}

    bool empty() const noexcept { return position >= size; }
    std::uint8_t byte() noexcept { return empty() ? 0 : data[position++]; }
    std::uint16_t u16() noexcept
    {
        const auto hi = byte();
        return (std::uint16_t) ((hi << 8) | byte());
    }
    /** 0 to 1 inclusive. */
    float unit() noexcept { return (float) u16() / 65535.0f; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

} // namespace fuzzsupport
