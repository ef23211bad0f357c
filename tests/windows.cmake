# The suites that need nothing of Linux, built for Windows and run under wine through
# the toolchain's emulator, plus the checks only a Windows build has.
include(GoogleTest)

add_executable(engine_tests ${QUIBO_ENGINE_TEST_SOURCES})
target_link_libraries(engine_tests PRIVATE quibo_engine GTest::gtest_main)
gtest_discover_tests(engine_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

add_executable(shell_tests
  shell/midi_input_test.cpp
  shell/settings_file_test.cpp
)
target_link_libraries(shell_tests PRIVATE quibo_shell_instrument quibo_host GTest::gtest_main)
gtest_discover_tests(shell_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 RESOURCE_LOCK shell_tests.dat)

add_library(quibo_plugin_fixture STATIC plugin/plugin_fixture.cpp)
target_link_libraries(quibo_plugin_fixture PUBLIC quibo_host GTest::gtest)
target_compile_definitions(quibo_plugin_fixture PRIVATE
  QUIBO_INSTRUMENT_PATH="$<TARGET_FILE:Quibo>" QUIBO_EFFECT_PATH="$<TARGET_FILE:QuiboFX>")

# The DLLs loaded through their entry point and played, as a Windows host does.
add_executable(plugin_tests
  plugin/plugin_interface_test.cpp
  plugin/instrument_sound_test.cpp
  plugin/effect_chain_test.cpp
  plugin/event_timing_test.cpp
  windows/settings_file_win32_test.cpp
)
target_link_libraries(plugin_tests PRIVATE quibo_plugin_fixture quibo_platform GTest::gtest_main)
target_compile_definitions(plugin_tests PRIVATE QUIBO_WITH_EDITOR=1)
add_dependencies(plugin_tests Quibo QuiboFX)
gtest_discover_tests(plugin_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# Many instances in one process, instances saving the settings file at once, and the
# caller's floating-point control register.
add_executable(instances_test realtime/instances_test.cpp)
target_link_libraries(instances_test PRIVATE quibo_plugin_fixture quibo_shell_instrument GTest::gtest_main)
add_dependencies(instances_test Quibo QuiboFX)
gtest_discover_tests(instances_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

add_executable(robustness_tests
  robustness/parameter_extremes_test.cpp
  robustness/malformed_midi_test.cpp
  robustness/rates_and_blocks_test.cpp
)
target_link_libraries(robustness_tests PRIVATE quibo_plugin_fixture GTest::gtest_main)
add_dependencies(robustness_tests Quibo QuiboFX)
gtest_discover_tests(robustness_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The same performances as on Linux, sample for sample. The Linux renders come from
# the Linux build's write_reference_renders (scripts/test_windows.sh makes them).
set(QUIBO_LINUX_RENDERS "" CACHE PATH "Folder of the Linux build's reference renders (write_reference_renders)")
add_library(quibo_reference_performances STATIC plugin/reference_performances.cpp)
target_link_libraries(quibo_reference_performances PUBLIC quibo_plugin_fixture)
if(QUIBO_LINUX_RENDERS)
  add_executable(render_comparison_tests windows/linux_render_comparison_test.cpp)
  target_link_libraries(render_comparison_tests PRIVATE quibo_reference_performances GTest::gtest_main)
  target_compile_definitions(render_comparison_tests PRIVATE QUIBO_LINUX_RENDERS="${QUIBO_LINUX_RENDERS}")
  add_dependencies(render_comparison_tests Quibo QuiboFX)
  gtest_discover_tests(render_comparison_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()

# The editor drawn offscreen, pixel for pixel as the Linux build draws it. The Linux
# pictures come from the Linux build's write_editor_scenes (scripts/test_windows.sh).
set(QUIBO_LINUX_SCENES "" CACHE PATH "Folder of the Linux build's editor scenes (write_editor_scenes)")
if(QUIBO_LINUX_SCENES)
  add_executable(editor_scene_tests editor/editor_scenes.cpp windows/linux_editor_scenes_test.cpp)
  target_link_libraries(editor_scene_tests PRIVATE quibo_shell_instrument quibo_editor quibo_shell_instrument
    GTest::gtest_main)
  target_compile_definitions(editor_scene_tests PRIVATE QUIBO_LINUX_SCENES="${QUIBO_LINUX_SCENES}")
  gtest_discover_tests(editor_scene_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()

# What a host sees of each DLL before loading it: exports, imports, version resource.
find_program(QUIBO_STRINGS NAMES ${QUIBO_MINGW_TRIPLE}-strings strings REQUIRED)
foreach(plugin Quibo QuiboFX)
  add_test(NAME dll_interface_${plugin}
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_dll_interface.sh ${CMAKE_OBJDUMP} ${QUIBO_STRINGS}
            $<TARGET_FILE:${plugin}> ${PROJECT_VERSION})
endforeach()

# The editor of the real DLLs in Win32 windows under wine, driven through the system's
# input queue and compared with the kit's offscreen pictures drawn in this process.
# They need an X display for wine (scripts/test_windows.sh starts one) and move the
# one mouse pointer of the desktop, so they never run beside each other.
add_executable(editor_win32_tests windows/editor_win32_test.cpp)
target_link_libraries(editor_win32_tests PRIVATE quibo_plugin_fixture quibo_shell_instrument quibo_editor
  quibo_desktop GTest::gtest_main)
target_compile_definitions(editor_win32_tests PRIVATE QUIBO_ARTEFACT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
add_dependencies(editor_win32_tests Quibo QuiboFX)
gtest_discover_tests(editor_win32_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
