# run_on_virtual_display(SIZE WxH TIMEOUT seconds RESULT var OUTPUT var [ENV NAME=value...] COMMAND ...)
# Runs the game on a virtual display of its own (tools/display/on_virtual_display.sh, passed in
# as -DVIRTUAL_DISPLAY) with the dummy audio driver; sets RESULT to its exit code and OUTPUT to
# its stdout and stderr. A display or a window that did not start is tried again, twice.
#
# Under the sanitizers the leak check stays off here: the X, D-Bus and Mesa libraries the window
# loads leave allocations behind at exit (some in driver modules already unloaded, which no
# suppression can name). The unit tests run the game's own code with the leak check on.
function(run_on_virtual_display)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "SIZE;TIMEOUT;RESULT;OUTPUT" "ENV;COMMAND")
  set(asan_options "$ENV{ASAN_OPTIONS}")
  if(asan_options)
    set(asan_options "${asan_options}:detect_leaks=0")
  else()
    set(asan_options "detect_leaks=0")
  endif()
  foreach(attempt 1 2 3)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${asan_options} ${arg_ENV}
              ${VIRTUAL_DISPLAY} ${arg_SIZE} ${arg_COMMAND}
      RESULT_VARIABLE code OUTPUT_VARIABLE o ERROR_VARIABLE e TIMEOUT ${arg_TIMEOUT})
    if(NOT code EQUAL 125 AND NOT "${o}${e}" MATCHES "cannot start the window system|cannot open the window")
      break()
    endif()
    message("the virtual display or the window did not start (attempt ${attempt}); trying again")
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep ${attempt})
  endforeach()
  set(${arg_RESULT} ${code} PARENT_SCOPE)
  set(${arg_OUTPUT} "${o}${e}" PARENT_SCOPE)
endfunction()
