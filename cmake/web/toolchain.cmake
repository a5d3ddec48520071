# The web build: Debian's emscripten, with the libraries scripts/web-deps built into build/web-deps/prefix.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(LR_WEB_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../build/web-deps/prefix" ABSOLUTE)
if(DEFINED ENV{LR_WEB_DEPS})
  set(LR_WEB_DEPS_PREFIX "$ENV{LR_WEB_DEPS}/prefix")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${LR_WEB_DEPS_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${LR_WEB_DEPS_PREFIX}")

# pkg-config must see only the libraries built for the browser, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${LR_WEB_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# emcc's JavaScript tools load their modules from Debian's node path.
set(ENV{NODE_PATH} "/usr/share/nodejs")


# Threads run on web workers over shared memory: every object is compiled for it.
set(CMAKE_C_FLAGS_INIT "-pthread")
set(CMAKE_CXX_FLAGS_INIT "-pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread")
