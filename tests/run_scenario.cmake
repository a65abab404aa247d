# Runs one scenario and checks its exit code. Scenarios under scenarios/fixture/ run against the
# fixture scenes; the others against the game's own scenes.
if(SCENARIO MATCHES "/scenarios/fixture/" AND NOT REAL)
  set(scene_args --scenes ${SCENES})
endif()
execute_process(COMMAND ${BIN} --headless --scenario ${SCENARIO} ${scene_args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${rc}" STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "exit ${rc}, expected ${EXPECTED}")
endif()
