// quibo-render.exe takes its arguments from the wide command line: a plug-in and an
// output file in a folder named with letters beyond any code page are found and written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/tests/test_files.h"

namespace fs = std::filesystem;

TEST(RenderCommandLine, PathsWithAnyLettersReachTheProgram) {
    TemporaryFolder folder;
    const fs::path unusual = fs::u8path(folder.path()) / fs::u8path(u8"Kl\u00e4nge \u97f3 \u0394");
    fs::create_directory(unusual);
    fs::copy_file(fs::u8path(QUIBO_INSTRUMENT_PATH), unusual / "Quibo.dll");
    const fs::path output = unusual / L"d\u00e9mo.wav";
    const std::wstring command = L"\"\"" + fs::absolute(fs::u8path(QUIBO_RENDER_PATH)).wstring() + L"\" --plugin \"" +
                                 (unusual / "Quibo.dll").wstring() + L"\" --demo -o \"" + output.wstring() + L"\" >NUL\"";
    EXPECT_EQ(_wsystem(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_GT(fs::file_size(output), 100000u);
}
