# The Windows build (cross-built with MinGW-w64, see cmake/toolchains/mingw-w64-x86_64.cmake):
# the plain C++ libraries, velmora-cli with its programs, and their tests, which CTest runs
# under Wine. The libraries come from scripts/windows/bootstrap's cache; the desktop program
# (Qt) is built when scripts/windows/build-qt has put Qt there too.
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

# The desktop program and its Qt-dependent tests, when Qt for Windows is in the cache
# (scripts/windows/build-qt). Its moc, rcc and uic are the host's own Qt tools of the same
# version.
set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose tools run during the build")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake files")
find_package(Qt6 QUIET COMPONENTS Core Gui Widgets Test)
set(VELMORA_DESKTOP_FOLDERS "")
if(Qt6Widgets_FOUND AND Qt6Test_FOUND)
  message(STATUS "Qt ${Qt6_VERSION} for Windows: building the desktop program velmora.exe")
  set(VELMORA_DESKTOP_FOLDERS src/widgets src/controls/trend src/controls/editlist src/views/chart src/views/meter
      src/views/record src/views/live src/dialogs src/app tests/support)
else()
  message(STATUS "No Qt for Windows in ${VELMORA_MINGW_CACHE}: the desktop program is not "
                 "built (scripts/windows/build-qt builds Qt)")
endif()

# Puts beside a Qt program what it loads at run time: Qt's DLLs; the MinGW runtime DLLs that
# they import (winpthread, zlib, and libstdc++ with libgcc, which the platform plugins, linked as
# modules, take as DLLs); and the platform plugins (windows for the screen, offscreen for the
# tests) in platforms/. Runs after the link and before the test discovery that runs the program.
set(VELMORA_MINGW_RUNTIME_DLLS "")
foreach(dll libwinpthread-1.dll zlib1.dll libstdc++-6.dll libgcc_s_seh-1.dll)
  string(MAKE_C_IDENTIFIER "VELMORA_DLL_${dll}" var)
  find_file(${var} ${dll} PATHS /usr/${VELMORA_MINGW_TRIPLET}/lib /usr/${VELMORA_MINGW_TRIPLET}/bin
    /usr/lib/gcc/${VELMORA_MINGW_TRIPLET}/12-posix NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(${var})
    list(APPEND VELMORA_MINGW_RUNTIME_DLLS ${${var}})
  endif()
endforeach()
function(velmora_deploy_qt target)
  set(dir $<TARGET_FILE_DIR:${target}>)
  set(dlls $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>)
  if(TARGET Qt6::Test)
    list(APPEND dlls $<TARGET_FILE:Qt6::Test>)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${VELMORA_MINGW_RUNTIME_DLLS} ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
            $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> ${dir}/platforms
    VERBATIM)
endfunction()

# The chart's program (src/chart_program) is built when the Record view's chart is, after
# src/cli, whose command programs' folders it shares.
foreach(folder src/model src/link src/link/sim src/link/hidapi src/report src/monitor src/heap
               ${VELMORA_DESKTOP_FOLDERS} src/cli src/chart_program tests/windows)
  add_subdirectory(${folder})
endforeach()
