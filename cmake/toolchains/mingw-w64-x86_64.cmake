# Cross-builds 64-bit Windows programs on Debian with MinGW-w64 (the posix thread model, so that
# std::thread and std::mutex work) and runs them, and the tests, under Wine.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# scripts/windows/bootstrap installs the compilers and Wine and builds the libraries that Debian
# has no MinGW build of into a cache folder, one folder per library and version:
# ${VELMORA_MINGW_CACHE:-$HOME/.cache/velmora/mingw}/<library>-<version>/ with include/ and lib/.
# This file puts every finished one of them (those with a stamp file) on the find root path, and
# points pkg-config at their .pc files, so that find_package(), find_library(), find_path() and
# pkg_check_modules() find the Windows builds and never the host's.
#
# The header-only libraries come from their Debian packages: the bootstrap copies CLI11's and
# nlohmann/json's headers and CMake package files into the cache as well, so find_package(CLI11
# CONFIG) and find_package(nlohmann_json) work unchanged. Debian's /usr/include itself is not
# searched: as an include folder of a Windows build it would put glibc's headers before MinGW's.
# A project that does want one header from there names its folder alone, never /usr/include,
# e.g. find_path(X_INCLUDE_DIR x/x.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH) and then
# target_include_directories(t SYSTEM PRIVATE ${X_INCLUDE_DIR}/x) with includes written as "x.h";
# or target_compile_options(t PRIVATE -idirafter /usr/include), which searches it after MinGW's
# own folders. Debian's httplib.h cannot be used at all: it only declares what Debian's (Linux)
# libcpp-httplib.so defines; the cache holds the header-only httplib.h of the same version.
#
# The C and C++ runtimes (and winpthreads) are linked statically: the programs need no MinGW DLL,
# only Windows' own. Tests, and gtest_discover_tests() after each link, run through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR): give each run its own WINEPREFIX and WINEDEBUG=-all, and start
# Wine before the build with velmora_wine_start from scripts/windows/env.sh (a fresh prefix takes
# longer than the 5 s gtest_discover_tests() waits by default). A program that needs a DLL Wine
# cannot find exits at once with code 53 and, under WINEDEBUG=-all, no message: WINEDEBUG=err+module
# names the DLL.

# This file is read a second time, as CMAKE_USER_MAKE_RULES_OVERRIDE, after CMake's platform
# files (which have set CMAKE_FIND_LIBRARY_SUFFIXES by then): find_library() is to take a static
# archive before an import library of the same name (libz.a before libz.dll.a, libpthread.a
# before libpthread.dll.a), also where pkg_check_modules() looks up a .pc file's -l names, since
# an import library would make the program need the DLL after all.
if(DEFINED CMAKE_FIND_LIBRARY_SUFFIXES)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)
  return()
endif()
if(NOT CMAKE_USER_MAKE_RULES_OVERRIDE)
  set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_FILE}")
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${VELMORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${VELMORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${VELMORA_MINGW_TRIPLET}-windres)
set(CMAKE_AR /usr/bin/${VELMORA_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${VELMORA_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# The cache of libraries: -DVELMORA_MINGW_CACHE=..., else the environment's, else the default.
if(NOT VELMORA_MINGW_CACHE)
  if(DEFINED ENV{VELMORA_MINGW_CACHE} AND NOT "$ENV{VELMORA_MINGW_CACHE}" STREQUAL "")
    set(VELMORA_MINGW_CACHE "$ENV{VELMORA_MINGW_CACHE}")
  else()
    set(VELMORA_MINGW_CACHE "$ENV{HOME}/.cache/velmora/mingw")
  endif()
endif()
# try_compile() projects read this file again; they get the same cache folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_MINGW_CACHE)

# One folder per library and version; a folder counts only once its build finished (stamp file).
# Should two versions of one library be there, the newest is taken.
set(VELMORA_MINGW_LIBRARY_DIRS "")
file(GLOB _velmora_stamps LIST_DIRECTORIES false "${VELMORA_MINGW_CACHE}/*/.velmora-built")
list(SORT _velmora_stamps COMPARE NATURAL ORDER DESCENDING)
set(_velmora_seen "")
foreach(_velmora_stamp IN LISTS _velmora_stamps)
  get_filename_component(_velmora_dir "${_velmora_stamp}" DIRECTORY)
  get_filename_component(_velmora_folder "${_velmora_dir}" NAME)
  string(REGEX REPLACE "-[0-9][^-]*(-[^-]*)?$" "" _velmora_name "${_velmora_folder}")
  list(FIND _velmora_seen "${_velmora_name}" _velmora_index)  # IN_LIST needs a newer policy
  if(_velmora_index EQUAL -1)
    list(APPEND _velmora_seen "${_velmora_name}")
    list(APPEND VELMORA_MINGW_LIBRARY_DIRS "${_velmora_dir}")
  endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLET} ${VELMORA_MINGW_LIBRARY_DIRS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The root folders themselves are the prefixes that hold include/, lib/ and lib/cmake/.
set(CMAKE_SYSTEM_PREFIX_PATH /)

# pkg-config sees the Windows .pc files only (zlib's and the cache's), never the host's.
set(_velmora_pc_dirs /usr/${VELMORA_MINGW_TRIPLET}/lib/pkgconfig)
foreach(_velmora_dir IN LISTS VELMORA_MINGW_LIBRARY_DIRS)
  foreach(_velmora_sub lib/pkgconfig share/pkgconfig)
    if(IS_DIRECTORY "${_velmora_dir}/${_velmora_sub}")
      list(APPEND _velmora_pc_dirs "${_velmora_dir}/${_velmora_sub}")
    endif()
  endforeach()
endforeach()
string(REPLACE ";" ":" _velmora_pc_dirs "${_velmora_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_velmora_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# MinGW ships zlib as both libz.a and libz.dll.a; FindZLIB takes the static one.
set(ZLIB_USE_STATIC_LIBS ON)

# No MinGW runtime DLL beside the programs: libgcc, libstdc++ and winpthreads go into each .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Tests and programs run during the build run under Wine. /usr/bin/wine starts 64-bit programs
# through wine64 without a 32-bit Wine. They go through scripts/windows/run-under-wine, which
# starts a program again when Wine failed to start it at all.
find_program(VELMORA_WINE NAMES wine PATHS /usr/bin NO_DEFAULT_PATH)
if(VELMORA_WINE)
  get_filename_component(_velmora_run_under_wine
                         "${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/run-under-wine" ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_velmora_run_under_wine};${VELMORA_WINE}")
endif()
