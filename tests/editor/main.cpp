#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#if ! defined(_WIN32)
 #include <unistd.h>
#endif

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

   #if ! defined(_WIN32)
    // A home of the tests' own: proposing a Scala file makes the documents
    // folder, and nothing here may touch the home of whoever runs the tests.
    std::string home = (std::filesystem::temp_directory_path() / "brausewind-editor-tests-XXXXXX").string();

    if (mkdtemp (home.data()) == nullptr || setenv ("HOME", home.c_str(), 1) != 0)
        return 1;
   #endif

    int result = 0;
    {
        // Components render into images; none is ever put on the desktop.
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

   #if ! defined(_WIN32)
    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
   #endif
    return result;
}
