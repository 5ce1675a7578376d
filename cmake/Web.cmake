# The browser build (Emscripten): the libraries find_package cannot find under the toolchain.

# nlohmann-json from a folder that holds nothing but nlohmann/: the whole of /usr/include would
# put the host's C headers before the toolchain's.
find_path(SNAPSUM_NLOHMANN_PARENT nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
set(json_include ${CMAKE_BINARY_DIR}/include-nlohmann)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${SNAPSUM_NLOHMANN_PARENT}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# GoogleTest built from Debian's sources (libgtest-dev) with the toolchain.
if(SNAPSUM_TESTS)
    find_path(SNAPSUM_GTEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest
              NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${SNAPSUM_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(library gtest gtest_main gmock gmock_main)
        if(NOT TARGET GTest::${library})
            add_library(GTest::${library} ALIAS ${library})
        endif()
    endforeach()
endif()
