# The browser build with emscripten (`make web`), in QUELLMAR_WEB_DIR: index.html with page.js (the
# page around the canvas and the loader), quellmar.js, quellmar.wasm and quellmar.data (the art,
# made by the native art generator), the two latter also gzipped (the page fetches those first and
# unpacks them itself, so any plain static server sends the small files), and favicon.png (the
# game's icon). The desktop window's SDL2 backend stays out; src/platform/web/ stands in.
set(QUELLMAR_ART_DIR "" CACHE PATH "Graphics/ made by the native art generator")
set(QUELLMAR_ICON "" CACHE FILEPATH "The game's icon (quellmar.png from the native art generator)")
if(NOT EXISTS ${QUELLMAR_ICON})
  message(FATAL_ERROR "QUELLMAR_ICON must name the game's icon (build the native `icon` target first)")
endif()
set(QUELLMAR_WEB_DIR ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "Where the page and its files go")
if(NOT EXISTS ${QUELLMAR_ART_DIR}/main.spr)
  message(FATAL_ERROR "QUELLMAR_ART_DIR must hold the generated art (build the native `art` target first)")
endif()

# The SSE2 loops become WebAssembly SIMD; the AVX2 and AVX-512 paths compile out (render/simd.h).
add_compile_options(-msimd128 -msse2)

file(GLOB_RECURSE WEB_CORE_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX ".*/src/app/main\\.cpp$")
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX ".*/src/platform/sdl/.*")  # the desktop backend: SDL
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX ".*/src/net/udp_link\\.cpp$")  # no UDP: net/web/ stands in
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX ".*/src/net/discovery\\.cpp$")  # no UDP: net/web/ stands in
add_library(quellmar_core STATIC ${WEB_CORE_SOURCES} ${VERSION_SOURCE})
add_dependencies(quellmar_core version_source)
target_include_directories(quellmar_core PUBLIC src)

set(WEB_SRC ${CMAKE_SOURCE_DIR}/src/platform/web)
# Waits yield to the browser (ASYNCIFY with emscripten_sleep), so the screens' loops stay as they
# are; the program's end runs the exit handlers (EXIT_RUNTIME) so the page hears of it; data/ is
# in IndexedDB (IDBFS); the sound goes out through Web Audio (audio.js). The game is a factory
# (MODULARIZE): the page starts it again at the title after EXIT, from the files it holds.
set(WEB_LINK_OPTIONS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS -lidbfs.js -sENVIRONMENT=web
  "SHELL:--pre-js ${WEB_SRC}/pre.js" "SHELL:--pre-js ${WEB_SRC}/audio.js")  # SHELL: CMake keeps both

add_executable(quellmar_web src/app/main.cpp)
target_link_libraries(quellmar_web PRIVATE quellmar_core)
target_link_options(quellmar_web PRIVATE ${WEB_LINK_OPTIONS} -sMODULARIZE=1 -sEXPORT_NAME=createQuellmar
  --preload-file ${QUELLMAR_ART_DIR}@/game/Graphics)
set_target_properties(quellmar_web PROPERTIES OUTPUT_NAME quellmar SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${QUELLMAR_WEB_DIR}
  LINK_DEPENDS "${WEB_SRC}/pre.js;${WEB_SRC}/audio.js;${QUELLMAR_ART_DIR}/main.spr")
find_program(GZIP gzip REQUIRED)
add_custom_command(TARGET quellmar_web POST_BUILD
  COMMAND ${GZIP} -9 -n -k -f ${QUELLMAR_WEB_DIR}/quellmar.wasm ${QUELLMAR_WEB_DIR}/quellmar.data)
# The page around the game (copied on every build, as cheap as checking): any static web server
# shows the game at the folder's address.
set(WEB_PAGE_FILES ${WEB_SRC}/index.html ${WEB_SRC}/page.js ${WEB_SRC}/touch.js)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUELLMAR_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE_FILES} ${QUELLMAR_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUELLMAR_ICON} ${QUELLMAR_WEB_DIR}/favicon.png
  VERBATIM)

# The two-player frame of BM_Frame2P in the browser, built as the game is (make web-bench).
add_executable(frame_bench_web EXCLUDE_FROM_ALL bench/web/frame_bench.cpp bench/frame_scene.cpp)
target_include_directories(frame_bench_web PRIVATE bench)
target_link_libraries(frame_bench_web PRIVATE quellmar_core)
target_link_options(frame_bench_web PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web -sMINIFY_HTML=0 --preload-file ${QUELLMAR_ART_DIR}@/game/Graphics)
set_target_properties(frame_bench_web PROPERTIES OUTPUT_NAME frame_bench SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
