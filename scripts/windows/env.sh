# Settings shared by the Windows scripts (source it from bash): the cache folder of the
# cross-built libraries and the CMake toolchain file that selects the MinGW-w64 compilers.
#   VELMORA_MINGW_CACHE      where scripts/windows/bootstrap puts the libraries (one folder per
#                            library and version); the toolchain file reads the same variable
#   VELMORA_MINGW_TOOLCHAIN  the toolchain file, for -DCMAKE_TOOLCHAIN_FILE=
#   VELMORA_WINE             the Wine that runs the 64-bit programs
# velmora_wine_prefix DIR exports WINEPREFIX=DIR and WINEDEBUG=-all for one run of programs.

export VELMORA_MINGW_CACHE="${VELMORA_MINGW_CACHE:-$HOME/.cache/velmora/mingw}"
VELMORA_MINGW_TOOLCHAIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake/toolchains" && pwd)/mingw-w64-x86_64.cmake"
export VELMORA_MINGW_TOOLCHAIN
export VELMORA_WINE=/usr/bin/wine

velmora_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all
}
