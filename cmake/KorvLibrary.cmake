# korv_include_root(<target>)
# Gives the library of the current folder an include root of its own: a folder in the build
# tree holding a single link, named like the folder, to the folder itself. Headers keep their
# spelling ("base/Errors.h"); a library finds another library's headers only through that
# library's root, which it gets by linking it (target_link_libraries exports the roots of the
# libraries linked PUBLIC). An include against the layers therefore fails to compile.
function(korv_include_root target)
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(root "${PROJECT_BINARY_DIR}/include-roots/${folder}")
    file(MAKE_DIRECTORY "${root}")
    # made afresh, in case the tree was moved or the link replaced
    file(REMOVE "${root}/${folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
