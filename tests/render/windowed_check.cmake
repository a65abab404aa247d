# Windowed checks of the game on a virtual display. Called by CTest with
#   -DBIN -DCHECK (render_png_check) -DVIRTUAL_DISPLAY -DSCENES (fixture scenes) -DOUT -DCASE [-DSCENE -DSCENE_DIR]
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/../window/virtual_display.cmake)

# Runs the game on a virtual display; sets rc, out (stdout and stderr together). With ES_CHECK
# set it also builds every shader for phones (GLSL ES 3.00), some hundreds of programs the
# software rasteriser compiles one by one: the fixture case alone does.
function(run_game name)
  set(env)
  if(ES_CHECK)
    set(env ENV BUSLANE_CHECK_GLSL_ES=1)
  endif()
  run_on_virtual_display(SIZE 1920x1080 TIMEOUT 240 RESULT code OUTPUT o ${env}
    COMMAND ${BIN} --store ${OUT}/${name}.db ${ARGN})
  message("${o}")
  set(rc ${code} PARENT_SCOPE)
  set(out "${o}" PARENT_SCOPE)
endfunction()

# Checks a screenshot's size and, with a minimum spread of brightness, that it is not blank;
# sets mean to its mean brightness.
function(check_png file w h min_stddev)
  execute_process(COMMAND ${CHECK} ${file} ${w} ${h} ${min_stddev} RESULT_VARIABLE code OUTPUT_VARIABLE o ERROR_VARIABLE e)
  message("${file}: ${o}${e}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "screenshot check failed: ${file}")
  endif()
  string(REGEX MATCH "mean ([0-9.]+)" _ "${o}")
  set(mean ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(expect_ok what)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: the game exited with ${rc}")
  endif()
endfunction()

function(expect_output text)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected the game to print '${text}'")
  endif()
endfunction()

# The busiest view's draw calls, printed by --draw-calls, must stay under 300.
function(expect_draw_calls_under limit)
  string(REGEX MATCH "busiest view: ([0-9]+) draw calls" _ "${out}")
  if("${CMAKE_MATCH_1}" STREQUAL "")
    message(FATAL_ERROR "the game printed no draw-call count")
  endif()
  if(NOT CMAKE_MATCH_1 LESS ${limit})
    message(FATAL_ERROR "the busiest view takes ${CMAKE_MATCH_1} draw calls, ${limit} or more")
  endif()
endfunction()

if(CASE STREQUAL "splash")
  # The game starts at the first scene of its list, "Splash", in a 1280x720 window.
  run_game(splash --scenes ${SCENES} --screenshot ${OUT}/splash.png --after 1)
  expect_ok("fixture splash")
  expect_output("scene: Splash")
  check_png(${OUT}/splash.png 1280 720 0)
  get_filename_component(game_scenes ${SCENES}/../../../assets/scenes ABSOLUTE)
  if(EXISTS ${game_scenes}/scenes.json)
    run_game(splash_game --screenshot ${OUT}/splash_game.png --after 4)
    expect_ok("the game's splash")
    expect_output("scene: Splash")
    check_png(${OUT}/splash_game.png 1280 720 4)
  endif()

elseif(CASE STREQUAL "fixture")
  # A chosen window size, the shaders for phones too, and the draw calls in budget.
  set(ES_CHECK ON)
  run_game(fixture --scenes ${SCENES} --scene Render_Fixture -s 960x540 --screenshot ${OUT}/fixture.png --after 1 --draw-calls)
  unset(ES_CHECK)
  expect_ok("Render_Fixture")
  expect_output("GLSL ES 3.00: every shader compiles")
  check_png(${OUT}/fixture.png 960 540 20)
  expect_draw_calls_under(300)

elseif(CASE STREQUAL "missing_assets")
  # The fixture's poster texture and its sounds do not exist: each logs a warning, the scene runs.
  run_game(missing --scenes ${SCENES} --scene Render_Fixture --screenshot ${OUT}/missing.png --after 2)
  expect_ok("Render_Fixture with missing assets")
  expect_output("texture 'no_such_poster'")
  expect_output("sound 'no_such_sound'")
  check_png(${OUT}/missing.png 1280 720 20)

elseif(CASE STREQUAL "night_and_rain")
  # The same place by day, at night (no sun, night sky) and in rain (rain sky, fog, rain effect).
  set(dir ${OUT}/weather)
  file(MAKE_DIRECTORY ${dir})
  file(READ ${SCENES}/Render_Fixture.json day)
  string(REPLACE "\"Sky_Day\", \"fog\": false" "\"Sky_Night\", \"fog\": false" night "${day}")
  string(REPLACE "{\"name\": \"Sun\"" "{\"name\": \"Sun\", \"active\": false" night "${night}")
  string(REPLACE "\"Sky_Day\", \"fog\": false" "\"Sky_Rain\", \"fog\": true, \"fogDensity\": 0.02" rain "${day}")
  string(REPLACE "{\"name\": \"Sun\"" "{\"name\": \"Rain\", \"components\": [{\"type\": \"MeshRenderer\", \"mesh\": \"rain\"}]},
    {\"name\": \"Sun\", \"active\": false" rain "${rain}")
  file(WRITE ${dir}/Day.json "${day}")
  file(WRITE ${dir}/Night.json "${night}")
  file(WRITE ${dir}/Rain.json "${rain}")
  file(WRITE ${dir}/scenes.json "[\"Day\", \"Night\", \"Rain\"]")
  foreach(look Day Night Rain)
    run_game(${look} --scenes ${dir} --scene ${look} --screenshot ${OUT}/${look}.png --after 1)
    expect_ok(${look})
    check_png(${OUT}/${look}.png 1280 720 4)
    set(mean_${look} ${mean})
  endforeach()
  if(NOT mean_Night LESS mean_Day)
    message(FATAL_ERROR "the night (${mean_Night}) is not darker than the day (${mean_Day})")
  endif()
  if(mean_Rain STREQUAL mean_Day)
    message(FATAL_ERROR "the rain looks exactly like the day")
  endif()

elseif(CASE STREQUAL "models")
  # The glTF fixture drawn from its front, from an assets folder that is the game's own plus a
  # models folder holding the fixture (the game ships no fixture model). A missing model warns.
  get_filename_component(assets ${SCENES}/../../../assets ABSOLUTE)
  get_filename_component(fixtures ${CMAKE_CURRENT_LIST_DIR}/fixtures ABSOLUTE)
  set(dir ${OUT}/model-assets)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/models)
  file(GLOB entries RELATIVE ${assets} ${assets}/*)
  foreach(e ${entries})
    if(NOT e STREQUAL "models")
      file(CREATE_LINK ${assets}/${e} ${dir}/${e} SYMBOLIC)
    endif()
  endforeach()
  file(COPY ${fixtures}/shapes.glb DESTINATION ${dir}/models)
  run_on_virtual_display(SIZE 1920x1080 TIMEOUT 240 RESULT rc OUTPUT out ENV BUSLANE_ASSETS=${dir}
    COMMAND ${BIN} --store ${OUT}/models.db --scenes ${fixtures}/scenes --scene Model_Fixture -s 960x540
            --screenshot ${OUT}/models.png --after 1 --draw-calls)
  message("${out}")
  expect_ok("Model_Fixture")
  expect_output("model 'models/no_such_model.glb'")
  check_png(${OUT}/models.png 960 540 20)
  expect_draw_calls_under(300)

elseif(CASE STREQUAL "plays")
  # The real loop: frames by the clock for two seconds, then a clean exit.
  run_game(plays --scenes ${SCENES} --scene Render_Fixture --seconds 2)
  expect_ok("playing Render_Fixture")
  expect_output("scene: Render_Fixture")

elseif(CASE STREQUAL "scene")
  # One scene in the window: it plays, and its screenshot has the window's size. Every scene of
  # the game itself must show something (its pixels vary); the fixture scenes test other
  # subsystems and may hold nothing to see. A scene with a vehicle camera keeps its busiest view
  # under 300 draw calls. The fixture list's "Broken" scene must be refused with exit code 2.
  file(READ ${SCENE_DIR}/${SCENE}.json text)
  set(min 4)
  if(SCENE_DIR MATCHES "/fixtures/")
    set(min 0)
  endif()
  if(SCENE STREQUAL "Complete")
    # Opened on its own it has no result to show, only its backdrop: tests/window/screens/
    # complete.json looks at it after a won and a failed drive.
    set(min 0)
  endif()
  set(extra)
  if(text MATCHES "\"type\": *\"VehicleCamera\"")
    set(extra --draw-calls)
  endif()
  set(shot ${OUT}/scene${TAG}_${SCENE}.png)
  run_game(scene${TAG}_${SCENE} --scenes ${SCENE_DIR} --scene ${SCENE} -s 1024x576 --screenshot ${shot} --after 2 ${extra})
  if(SCENE STREQUAL "Broken" AND SCENE_DIR MATCHES "/fixtures/")
    if(NOT rc EQUAL 2)
      message(FATAL_ERROR "the broken scene should be refused with exit code 2, not ${rc}")
    endif()
    expect_output("Broken.json")
    return()
  endif()
  expect_ok(${SCENE})
  check_png(${shot} 1024 576 ${min})
  if(extra)
    expect_draw_calls_under(300)
  endif()

else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
