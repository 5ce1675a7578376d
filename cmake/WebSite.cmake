# The web page (the Emscripten build, included from src/): the game's module, the helper that
# lists the characters the page's font must hold, and the site in build/web/site/.
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)

add_executable(snapsum_page cli/web_main.cpp)
target_link_libraries(snapsum_page PRIVATE snapsum_app snapsum_web)
target_compile_options(snapsum_page PRIVATE -fno-exceptions)
set_target_properties(snapsum_page PROPERTIES OUTPUT_NAME snapsum SUFFIX .js)
# No main: the page calls snapsum_start once the fonts and the stored values are in. The page
# hands texts over as bytes in the heap (malloc, HEAPU8), and the module takes nothing else from
# it (INCOMING_MODULE_JS_API). Binaryen's -Oz after its -Os takes off another half kilobyte.
target_link_options(snapsum_page PRIVATE
    -fno-exceptions --no-entry -sBINARYEN_EXTRA_PASSES=-Oz
    -sINCOMING_MODULE_JS_API=[canvas,instantiateWasm]
    -sFILESYSTEM=0 -sMALLOC=emmalloc -sMODULARIZE=1 -sEXPORT_NAME=createSnapsum
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2
    -sEXPORTED_FUNCTIONS=[_malloc,_free] -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,HEAPU8]
    --js-library ${web_dir}/library.js)
set_property(TARGET snapsum_page APPEND PROPERTY LINK_DEPENDS ${web_dir}/library.js)

add_executable(snapsum_font_chars cli/web_font_chars.cpp)
target_link_libraries(snapsum_font_chars PRIVATE snapsum_app)
target_compile_options(snapsum_font_chars PRIVATE -fno-exceptions)
target_link_options(snapsum_font_chars PRIVATE -fno-exceptions -sENVIRONMENT=node -sEXIT_RUNTIME=1)

# The script player, loaded by the page only when a script is played (tests, bug reports). The
# page hands it the script's bytes in its heap (malloc, HEAPU8) and reads the output there.
add_executable(snapsum_script_page cli/web_script_main.cpp)
target_link_libraries(snapsum_script_page PRIVATE snapsum_app)
target_compile_options(snapsum_script_page PRIVATE -fno-exceptions)
set_target_properties(snapsum_script_page PROPERTIES OUTPUT_NAME snapsum_script SUFFIX .js)
target_link_options(snapsum_script_page PRIVATE
    -fno-exceptions --no-entry -sFILESYSTEM=0 -sMALLOC=emmalloc -sMODULARIZE=1
    -sEXPORT_NAME=createSnapsumScript -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2 -sEXPORTED_FUNCTIONS=[_malloc,_free]
    -sEXPORTED_RUNTIME_METHODS=[HEAPU8])

# Debian's own fonttools: a python3 found earlier on PATH may lack its modules.
find_program(SNAPSUM_PYFTSUBSET pyftsubset PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(SNAPSUM_RSVG rsvg-convert REQUIRED)
find_program(SNAPSUM_BROTLI brotli REQUIRED)
# What makes the first load small: the scripts minified, the icons and the gzip copies
# recompressed.
find_program(SNAPSUM_ESBUILD esbuild REQUIRED)
find_program(SNAPSUM_ZOPFLI zopfli REQUIRED)
find_program(SNAPSUM_ZOPFLIPNG zopflipng REQUIRED)
find_program(SNAPSUM_NODE NAMES node nodejs REQUIRED)
find_path(SNAPSUM_DEJAVU DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)

set(site ${CMAKE_BINARY_DIR}/site)
file(GLOB site_sources CONFIGURE_DEPENDS ${web_dir}/site/*)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/make_web_site.sh ${site} ${web_dir}/site
            $<TARGET_FILE:snapsum_page> $<TARGET_FILE:snapsum_script_page>
            $<TARGET_FILE:snapsum_font_chars> ${SNAPSUM_NODE}
            ${SNAPSUM_PYFTSUBSET} ${SNAPSUM_DEJAVU} ${PROJECT_SOURCE_DIR}/packaging/snapsum.svg
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
    DEPENDS snapsum_page snapsum_script_page snapsum_font_chars ${site_sources} ${PROJECT_SOURCE_DIR}/cmake/make_web_site.sh
            ${PROJECT_SOURCE_DIR}/packaging/snapsum.svg
    COMMENT "Making the web site in ${site}"
    VERBATIM)
add_custom_target(web_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)
