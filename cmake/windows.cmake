# The Windows build (cross-built with MinGW-w64, see cmake/toolchains/mingw-w64-x86_64.cmake):
# the plain C++ libraries, velmora-cli with its programs, and their tests, which CTest runs
# under Wine. The libraries come from scripts/windows/bootstrap's cache; the desktop program
# (Qt) is not part of it.
# The C library's printf family as C99 has it (%zu, %lld), not as the system's msvcrt.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
# Windows 10's API (the HTTP library's sockets need Windows 8 or later); windows.h without its
# min and max macros, which would break std::min and std::max.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX)

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# hidapi's Windows backend, a static library.
find_path(VELMORA_HIDAPI_INCLUDE_DIR hidapi.h PATH_SUFFIXES hidapi REQUIRED)
find_library(VELMORA_HIDAPI_LIBRARY NAMES hidapi REQUIRED)
add_library(velmora_hidapi_windows INTERFACE)
target_include_directories(velmora_hidapi_windows SYSTEM INTERFACE ${VELMORA_HIDAPI_INCLUDE_DIR})
target_link_libraries(velmora_hidapi_windows INTERFACE ${VELMORA_HIDAPI_LIBRARY} setupapi hid)

# libxlsxwriter, linked statically with zlib.
find_path(VELMORA_XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
find_library(VELMORA_XLSXWRITER_LIBRARY NAMES xlsxwriter REQUIRED)
add_library(velmora_xlsxwriter_windows INTERFACE)
target_include_directories(velmora_xlsxwriter_windows SYSTEM INTERFACE
  ${VELMORA_XLSXWRITER_INCLUDE_DIR})
target_link_libraries(velmora_xlsxwriter_windows INTERFACE ${VELMORA_XLSXWRITER_LIBRARY}
  ZLIB::ZLIB)

enable_testing()
include(GoogleTest)
set(VELMORA_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/test-output)
file(MAKE_DIRECTORY ${VELMORA_TEST_OUTPUT_DIR})

foreach(folder src/model src/link src/link/sim src/link/hidapi src/report src/monitor src/cli
               tests/windows)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${folder})
  endif()
endforeach()
