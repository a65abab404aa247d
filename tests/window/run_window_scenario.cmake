# Runs one scenario in the game's window on a virtual display and checks its exit code. Called by CTest
# with -DBIN -DVIRTUAL_DISPLAY -DSCENARIO -DEXPECTED -DOUT [-DSCENES]. Screenshots, and the picture of a
# failing frame, go to OUT. A scenario that is meant to fail (*.fail1.json) must leave that
# picture behind.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
get_filename_component(stem ${SCENARIO} NAME_WLE)
if(SCENES)
  set(scene_args --scenes ${SCENES})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/virtual_display.cmake)
# The screen is larger than any window a scenario asks for (a phone's 2340x1080).
run_on_virtual_display(SIZE 2560x1440 TIMEOUT 1500 RESULT rc OUTPUT out
  COMMAND ${BIN} --scenario ${SCENARIO} --shots ${OUT} ${scene_args})
message("${out}")
if(NOT "${rc}" STREQUAL "${EXPECTED}")
  if(EXISTS ${OUT}/${stem}.failed.png)
    message("the failing frame: ${OUT}/${stem}.failed.png")
  endif()
  message(FATAL_ERROR "exit ${rc}, expected ${EXPECTED}")
endif()
if(EXPECTED EQUAL 1 AND NOT EXISTS ${OUT}/${stem}.failed.png)
  message(FATAL_ERROR "the scenario failed but left no picture of the failing frame (${OUT}/${stem}.failed.png)")
endif()
