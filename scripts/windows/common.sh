# Shared by the Windows scripts (sourced, not run).
# The folders they use:
#   $KORV_MINGW_CACHE            (default ~/.cache/korv-mingw)
#     src/                       Debian's source packages, unpacked by scripts/install-deps-windows
#     qt-<key>/                  SQLite and Qt for MinGW-w64 (scripts/windows/build-qt)
#     libs-<key>/                libxml2, zlib and libzip (scripts/windows/build-libs)
# A key is a hash of the source versions, the compiler and the layer's recipe (its build options),
# so a change of any of them builds a new prefix instead of reusing a stale one.

korv_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
korv_cache="${KORV_MINGW_CACHE:-$HOME/.cache/korv-mingw}"
korv_src="$korv_cache/src"
korv_triple=x86_64-w64-mingw32
korv_toolchain="$korv_root/cmake/mingw-w64-x86_64.cmake"

# The two layers of the prefix and the Debian source packages each is built from.
korv_layer_packages() {
    case "$1" in
    qt) echo "qt6-base sqlite3" ;;
    libs) echo "libxml2 zlib libzip" ;;
    esac
}
korv_source_packages=(qt6-base sqlite3 libxml2 zlib libzip)

# The unpacked folder of one source package, or nothing when it was not fetched.
korv_source_dir() {
    local dir
    dir="$(find "$korv_src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" 2>/dev/null | sort | tail -n 1)"
    printf '%s' "$dir"
}

# The cache key of a layer: the versions of its sources and of the compiler, and its recipe.
korv_layer_key() {
    local layer="$1" p
    {
        for p in $(korv_layer_packages "$layer"); do
            find "$korv_src" -maxdepth 1 -name "${p}_*.dsc" -printf '%f\n' 2>/dev/null | sort
        done
        dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null
        cat "$korv_root/scripts/windows/build-$layer" "$korv_toolchain"
        [ "$layer" = libs ] && cat "$korv_root"/scripts/windows/iconv/*
    } | sha256sum | cut -c1-16
}

# The folder of a layer's prefix (it is complete when it holds .complete).
korv_layer_prefix() {
    printf '%s/%s-%s' "$korv_cache" "$1" "$(korv_layer_key "$1")"
}

# The folders of the MinGW runtime DLLs (libstdc++, libgcc_s, libwinpthread).
korv_mingw_runtime_dirs() {
    printf '%s /usr/%s/lib' "$(dirname "$($korv_triple-gcc-posix -print-libgcc-file-name)")" "$korv_triple"
}

# WINEPATH for the programs of the build: the prefixes' DLLs and the MinGW runtime.
korv_wine_dll_path() {
    local d out=""
    for d in "$(korv_layer_prefix qt)/bin" "$(korv_layer_prefix libs)/bin" $(korv_mingw_runtime_dirs); do
        out="${out:+$out;}Z:$d"
    done
    printf '%s' "$out"
}

korv_wine() {
    if command -v wine64 >/dev/null 2>&1; then
        printf 'wine64'
    elif [ -x /usr/lib/wine/wine64 ]; then
        printf '/usr/lib/wine/wine64'
    else
        printf 'wine'
    fi
}
