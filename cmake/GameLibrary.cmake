# The game's components: run/, track/, session/, ui/ and services/ call one another both ways (a run state
# switches panels, a panel's button starts a run), so they form one library, lr_game. Every .cpp file in
# those folders is part of it. content/ (scene and template builders, lr_content) and play/ (scenario
# runner, trace and bot, lr_play) are layered above it.

set(lr_game_folders run track session ui services)
set(lr_game_sources "")
foreach(folder ${lr_game_folders})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(APPEND lr_game_sources ${sources})
endforeach()

set(lr_platform_libraries "")
foreach(lib lr_core lr_device lr_physics lr_anim lr_effects lr_camera lr_audio lr_ui lr_text lr_input lr_net
            lr_render lr_ads lr_push lr_signin)
  if(TARGET ${lib})
    list(APPEND lr_platform_libraries ${lib})
  endif()
endforeach()

lr_library(lr_game SOURCES ${lr_game_sources} DEPS ${lr_platform_libraries} lr_gamedata)
# The backend client's tests still name the session part by its old library name.
add_library(lr_session ALIAS lr_game)

foreach(layer content play)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  if(sources)
    if(layer STREQUAL "content")
      lr_library(lr_content SOURCES ${sources} DEPS lr_game)
    else()
      if(TARGET lr_content)
        lr_library(lr_play SOURCES ${sources} DEPS lr_content lr_host)
      else()
        lr_library(lr_play SOURCES ${sources} DEPS lr_game lr_host)
      endif()
    endif()
  endif()
endforeach()
