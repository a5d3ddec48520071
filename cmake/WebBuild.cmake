# Settings of the web build (the web preset's emscripten toolchain), for every target of ours.

# libc++ 14 has only <experimental/coroutine> and no floating-point <charconv>: cmake/web/include fills
# both in, and clang 14 then warns at each coroutine that it found the traits in std::experimental.
# The header-only libraries scripts/web-deps copied come with the built ones.
target_include_directories(lr_options SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/cmake/web/include ${LR_WEB_DEPS_PREFIX}/include)
target_compile_options(lr_options INTERFACE -Wno-deprecated-experimental-coroutine)
# The game catches exceptions (settings, records, logging): catching stays on, as natively.
target_compile_options(lr_options INTERFACE -fexceptions)
target_link_options(lr_options INTERFACE -fexceptions)

# lr_icu_data_name(VAR): the name ICU gives its data (U_ICUDATA_NAME, e.g. icudt72l: version and byte
# order), as the ICU headers scripts/web-deps installed expand it for this target; ICU looks for its data
# files in a folder of that name.
function(lr_icu_data_name var)
  set(probe ${CMAKE_BINARY_DIR}/icu-data-name.c)
  file(WRITE ${probe} "#include <unicode/utypes.h>\nlr_icu_data_name U_ICUDATA_NAME\n")
  execute_process(COMMAND ${CMAKE_C_COMPILER} -E -P -I${LR_WEB_DEPS_PREFIX}/include ${probe}
    OUTPUT_VARIABLE expanded RESULT_VARIABLE failed ERROR_VARIABLE why)
  # The macro is adjacent string literals: "icudt" "72" "l".
  string(REGEX MATCH "lr_icu_data_name[ \t]*(\"[^\n]*)" line "${expanded}")
  string(REGEX REPLACE "[\" \t]" "" name "${CMAKE_MATCH_1}")
  if(failed OR NOT name MATCHES "^icudt[0-9]+[lbe]$")
    message(FATAL_ERROR "The ICU data name could not be read from the ICU headers in ${LR_WEB_DEPS_PREFIX}/include: ${why}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LR_WEB_DEPS_PREFIX}/include/unicode/uvernum.h)
  set(${var} ${name} PARENT_SCOPE)
endfunction()

# lr_web_app(TARGET): links TARGET as the page's module in the page shell of web/: lanerunner.html, .js,
# .worker.js and .wasm, with the page's own files, in the build tree's site/ folder, which holds nothing
# else and is what a server serves.
function(lr_web_app target)
  set(shell ${PROJECT_SOURCE_DIR}/web/shell.html)
  lr_icu_data_name(icu_data)
  # The browser has no fonts of ours: the game's faces, cut to what it shows and what nicknames hold
  # (scripts/cut-fonts), are packaged where the text facility looks for them (/fonts).
  set(fonts ${CMAKE_BINARY_DIR}/fonts)
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  add_custom_command(OUTPUT ${fonts}.stamp
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/cut-fonts ${fonts}
    COMMAND ${CMAKE_COMMAND} -E touch ${fonts}.stamp
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/cut-fonts ${texts}
    COMMENT "Cutting the fonts the page carries"
    VERBATIM)
  add_custom_target(${target}_fonts DEPENDS ${fonts}.stamp)
  add_dependencies(${target} ${target}_fonts)
  # The game's settings, with the page's origin as the backend, at a path of the module's own file system
  # that the game is built to read (the tree's own path would make each checkout's package differ). They
  # carry the payload key, as the desktop game's settings do.
  set(settings ${CMAKE_BINARY_DIR}/settings)
  set(settings_path /settings/game.toml)
  target_compile_definitions(${target} PRIVATE LR_GAME_CONFIG_FILE="${settings_path}")
  file(MAKE_DIRECTORY ${settings})
  add_custom_target(${target}_settings
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/.dev/game.toml -DOUT=${settings}/game.toml
            -P ${PROJECT_SOURCE_DIR}/cmake/web/settings.cmake
    BYPRODUCTS ${settings}/game.toml
    VERBATIM)
  add_dependencies(${target} ${target}_settings)
  set_target_properties(${target} PROPERTIES SUFFIX ".html"
    LINK_DEPENDS "${shell};${PROJECT_SOURCE_DIR}/web/page.js;${PROJECT_SOURCE_DIR}/web/page.css;${PROJECT_SOURCE_DIR}/web/scenario.js;${settings}/game.toml"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  target_link_options(${target} PRIVATE
    --shell-file ${shell}
    -sENVIRONMENT=web,worker
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sINITIAL_MEMORY=134217728 -sALLOW_MEMORY_GROWTH=1
    # The engine's timer, service and transfer threads start at once from workers made before main.
    -sPTHREAD_POOL_SIZE=4
    # The page starts main after its tap; tests read files (a trace) through FS.
    -sEXPORTED_RUNTIME_METHODS=FS,callMain
    # SHELL: keeps each option with its value (CMake folds repeated options into one).
    "SHELL:--preload-file ${fonts}@/fonts"
    "SHELL:--preload-file ${settings}/game.toml@${settings_path}"
    # The emoji properties of the nickname rules: the one ICU data file they read (scripts/web-deps), in
    # the folder named after the ICU data that library was built for.
    "SHELL:--preload-file ${LR_WEB_DEPS_PREFIX}/share/icu/data/uemoji.icu@/icu/${icu_data}/uemoji.icu"
    -sEXIT_RUNTIME=0
    # This emscripten's HTML minifier call is broken (it hands the minifier a list as one argument).
    -sMINIFY_HTML=0
    # What SDL's browser backend calls in the runtime's JavaScript (its port would pull these in); a
    # file, as the names start with a $ that the shell would take.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/sdl-library-funcs.json
    -Wno-pthreads-mem-growth)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/web -DOUT=$<TARGET_FILE_DIR:${target}>
            -P ${PROJECT_SOURCE_DIR}/cmake/web/page-files.cmake
    VERBATIM)
endfunction()
