# How every C++ file of the project is compiled: through the compile cache, with paths that do not
# depend on where the tree lies, and with debug information kept to what stack traces need.

# The compile cache is shared by every build folder and every clone on the machine. ccache rewrites
# paths under the project root to relative ones and leaves the working folder out of its keys; the
# prefix map keeps the absolute root out of the object files, whose debug information the key then no
# longer covers. Compiles that use a precompiled header are cached only with pch_defines,time_macros.
# The cache itself is ccache's per-user one, with ccache's size bound (5 GB unless configured).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER env
        "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros
        "${CCACHE_PROGRAM}")
endif()
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")

# Line tables only (-g1) in the default build: stack traces, ASan's included, keep their functions, files
# and lines, while objects shrink several times and links get quicker. Debug builds keep full -g.
option(VESTARO_LINE_DEBUG_INFO "RelWithDebInfo builds carry line tables only (-g1) instead of full -g" ON)
if(VESTARO_LINE_DEBUG_INFO)
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# gold (part of binutils) links these programs in about a third of the default linker's CPU time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold VESTARO_LINKER_GOLD)
if(VESTARO_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
endif()
