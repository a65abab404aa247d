# Runs one scenario in the game's window under xvfb-run and checks its exit code. Called by CTest
# with -DBIN -DXVFB_RUN -DSCENARIO -DEXPECTED -DOUT [-DSCENES]. Screenshots, and the picture of a
# failing frame, go to OUT. A scenario that is meant to fail (*.fail1.json) must leave that
# picture behind.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
get_filename_component(stem ${SCENARIO} NAME_WLE)
if(SCENES)
  set(scene_args --scenes ${SCENES})
endif()

# See render/windowed_check.cmake: the X, D-Bus and Mesa libraries leave allocations at exit.
set(asan_options "$ENV{ASAN_OPTIONS}")
if(asan_options)
  set(asan_options "${asan_options}:detect_leaks=0")
else()
  set(asan_options "detect_leaks=0")
endif()

# Parallel tests can race for the same display number (xvfb-run -a): a display that did not start
# is tried again. The screen is larger than any window a scenario asks for (a phone's 2340x1080).
foreach(attempt 1 2 3)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${asan_options}
            ${XVFB_RUN} -a -s "-screen 0 2560x1440x24" ${BIN} --scenario ${SCENARIO} --shots ${OUT} ${scene_args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 1500)
  if(NOT "${out}${err}" MATCHES "Xvfb failed to start|cannot start the window system|cannot open the window|problem while cleaning up temporary directory")
    break()
  endif()
  message("the virtual display did not start (attempt ${attempt}); trying again")
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep ${attempt})
endforeach()
message("${out}${err}")
if(NOT "${rc}" STREQUAL "${EXPECTED}")
  if(EXISTS ${OUT}/${stem}.failed.png)
    message("the failing frame: ${OUT}/${stem}.failed.png")
  endif()
  message(FATAL_ERROR "exit ${rc}, expected ${EXPECTED}")
endif()
if(EXPECTED EQUAL 1 AND NOT EXISTS ${OUT}/${stem}.failed.png)
  message(FATAL_ERROR "the scenario failed but left no picture of the failing frame (${OUT}/${stem}.failed.png)")
endif()
