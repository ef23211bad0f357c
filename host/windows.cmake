# quibo-render and the host tests for Windows.
# Only the editor's readout numbers come from the engine; the editor's window is a
# top-level window of the desktop library.
target_link_libraries(quibo-render PRIVATE quibo_host quibo_engine quibo_desktop)
# The instrument from this build tree is the default plug-in.
if(TARGET Quibo)
  target_compile_definitions(quibo-render PRIVATE QUIBO_DEFAULT_PLUGIN="$<TARGET_FILE:Quibo>")
  add_dependencies(quibo-render Quibo QuiboFX)
endif()

if(QUIBO_BUILD_TESTS)
  include(GoogleTest)
  add_executable(host_tests
    tests/midi_file_test.cpp
    tests/wav_file_test.cpp
    tests/render_cli_win32_test.cpp
    tests/test_files.cpp
  )
  target_link_libraries(host_tests PRIVATE quibo_host GTest::gtest_main)
  target_compile_definitions(host_tests PRIVATE
    QUIBO_RENDER_PATH="$<TARGET_FILE:quibo-render>" QUIBO_INSTRUMENT_PATH="$<TARGET_FILE:Quibo>")
  add_dependencies(host_tests quibo-render Quibo)
  gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

  # quibo-render.exe as a user runs it: what a host sees of each DLL, the demo through
  # the instrument, and that render through the effect with its pedals on.
  foreach(plugin Quibo QuiboFX)
    add_test(NAME quibo_render_info_${plugin} COMMAND quibo-render --info $<TARGET_FILE:${plugin}>)
    set_tests_properties(quibo_render_info_${plugin} PROPERTIES TIMEOUT 60
      PASS_REGULAR_EXPRESSION "vendor version: 1100.*unique ID: +Qb9[KF].*parameters: 23.*settings file: [A-Z]:.*${plugin}\\.dat")
  endforeach()
  add_test(NAME quibo_render_demo_Quibo
    COMMAND quibo-render --plugin $<TARGET_FILE:Quibo> --demo -o ${CMAKE_CURRENT_BINARY_DIR}/demo.wav)
  add_test(NAME quibo_render_demo_QuiboFX
    COMMAND quibo-render --plugin $<TARGET_FILE:QuiboFX> --program 2 --input ${CMAKE_CURRENT_BINARY_DIR}/demo.wav
            -o ${CMAKE_CURRENT_BINARY_DIR}/demo-effect.wav)
  set_tests_properties(quibo_render_demo_Quibo PROPERTIES TIMEOUT 60 FIXTURES_SETUP demo_render
    PASS_REGULAR_EXPRESSION "demo.wav: 10.50 s, peak -[0-9.]+ dBFS")
  set_tests_properties(quibo_render_demo_QuiboFX PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED demo_render
    PASS_REGULAR_EXPRESSION "demo-effect.wav: 10.50 s, peak -[0-9.]+ dBFS")
endif()

# quibo-render.exe --gui: the editor in a window of its own for a second, then closed.
# Wine needs an X display for it (scripts/test_windows.sh starts one); without one the
# test is skipped.
if(QUIBO_BUILD_TESTS AND TARGET Quibo)
  add_test(NAME quibo_render_gui
    COMMAND sh -c "test -n \"$DISPLAY\" || exit 77; exec \"$@\"" quibo_render_gui
            ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh $<TARGET_FILE:quibo-render> --gui --gui-seconds 1 $<TARGET_FILE:Quibo>)
  set_tests_properties(quibo_render_gui PROPERTIES TIMEOUT 60 RUN_SERIAL TRUE SKIP_RETURN_CODE 77
    PASS_REGULAR_EXPRESSION "^window 0x[0-9a-f]+\n$")
endif()
