# korv_add_test(<name> SOURCES <files...> [LIBS <libs...>] [GUI] [LABELS <labels...>])
# Makes one QtTest executable per test class and registers it with ctest.
# GUI tests run on the offscreen platform; every test gets its own HOME and
# configuration folders so the user's real settings are never touched. A Windows build made
# here runs its tests under wine (the emulator scripts/build-windows sets).
# A test program in which every test function skipped (QSKIP, for instance without the
# shared corpus) counts as skipped, not as passed: QtTest always passes initTestCase and
# cleanupTestCase, so no more than two passes with skips and no failure means nothing ran.
# The folder scripts/install-deps installs the JavaScript Jet reader mdb-reader into: the tests
# that read a Jet file back find it there (tests/OutsideReaders.h, tests/jet).
set(KORV_JET_READERS_DIR "$ENV{HOME}/.cache/korvanelle/jet-readers" CACHE PATH
    "The folder scripts/install-deps installs the JavaScript Jet reader into")
if(DEFINED ENV{KORV_JET_READERS})
    set(KORV_JET_READERS_DIR "$ENV{KORV_JET_READERS}")
endif()

function(korv_add_test name)
    cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_GUI)
        target_link_libraries(${name} PRIVATE korvgui korv_test_support Qt6::Test ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE korvcore korv_test_support Qt6::Test ${T_LIBS})
    endif()
    # Under wine the build machine's root folder is drive Z:.
    set(drive "")
    if(CMAKE_CROSSCOMPILING AND WIN32)
        set(drive "Z:")
    endif()
    target_compile_definitions(${name} PRIVATE
        KORV_SOURCE_DIR="${drive}${PROJECT_SOURCE_DIR}"
        KORV_FIXTURES_DIR="${drive}${PROJECT_SOURCE_DIR}/tests/fixtures"
        KORV_SHARED_DIR="${drive}${PROJECT_SOURCE_DIR}/../shared"
        KORV_BINARY_DIR="${drive}${PROJECT_BINARY_DIR}"
        KORV_JET_READERS_DIR="${KORV_JET_READERS_DIR}"
        KORV_EXE_SUFFIX="${CMAKE_EXECUTABLE_SUFFIX}")
    add_test(NAME ${name} COMMAND ${name})
    set(home "${CMAKE_CURRENT_BINARY_DIR}/${name}.home")
    set(env "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_DATA_HOME=${home}/.local/share"
            "XDG_CACHE_HOME=${home}/.cache" "XDG_RUNTIME_DIR=${home}/.runtime" "LC_ALL=C.UTF-8")
    if(T_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(T_GUI AND CMAKE_CROSSCOMPILING AND WIN32)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows/OffscreenFontHinting.cpp)
    endif()
    if(CMAKE_CROSSCOMPILING AND WIN32)
        # Run under wine by scripts/windows/wine-run, which writes QtTest's results to files.
        list(APPEND env "KORV_QTEST=1" "KORV_WINE_RESULTS=${PROJECT_BINARY_DIR}/test-results")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600
        SKIP_REGULAR_EXPRESSION "Totals: [0-2] passed, 0 failed, [1-9][0-9]* skipped")
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    add_custom_command(TARGET ${name} PRE_LINK COMMAND ${CMAKE_COMMAND} -E make_directory "${home}/.runtime"
                       COMMAND chmod 700 "${home}/.runtime")
endfunction()
