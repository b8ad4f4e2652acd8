# Shared build rules: warnings, debug information, the linker, precompiled headers, sanitizers,
# and one static library per folder. docs/decisions.md ("Build") has the figures behind them.

# A new warning fails the developers' and CI's build (`make build`, `make test` turn this on).
# Off by default: a packager's build with another compiler or optimisation level (GCC 12 at -O3
# reports overflows that cannot happen) must still build. The sanitizer, fuzz and benchmark
# builds leave it off, since instrumentation brings warnings of its own.
option(KORVEX_WERROR "Treat warnings as errors" OFF)
set(KORVEX_WARNINGS -Wall -Wextra)
if(KORVEX_WERROR)
    list(APPEND KORVEX_WARNINGS -Werror)
endif()
# signals/slots/emit clash with other libraries' names; we write Q_SIGNALS and Q_EMIT.
add_compile_definitions(QT_NO_KEYWORDS)

# Line tables (-g1) are enough for stack traces, sanitizer reports and stepping by line, and
# cost far less to compile and link than full debug information; `full` for a session in a
# debugger that shows variables. Asserts stay on outside Release: the invariant checks are part
# of the test suite.
set(KORVEX_DEBUG_INFO lines CACHE STRING "Debug information outside Release: lines, full or none")
set_property(CACHE KORVEX_DEBUG_INFO PROPERTY STRINGS lines full none)
if(KORVEX_DEBUG_INFO STREQUAL "lines")
    set(KORVEX_DEBUG_FLAG -g1)
elseif(KORVEX_DEBUG_INFO STREQUAL "full")
    set(KORVEX_DEBUG_FLAG -g)
elseif(KORVEX_DEBUG_INFO STREQUAL "none")
    set(KORVEX_DEBUG_FLAG -g0)
else()
    message(FATAL_ERROR "KORVEX_DEBUG_INFO must be lines, full or none")
endif()
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 ${KORVEX_DEBUG_FLAG}")
set(CMAKE_CXX_FLAGS_DEBUG "-O0 ${KORVEX_DEBUG_FLAG}")

# The linker: mold, else lld, else the compiler's own. KORVEX_LINKER names one (e.g. gold, bfd)
# to use it instead.
set(KORVEX_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: mold, else lld, else the default)")
include(CheckLinkerFlag)
set(korvex_linker "${KORVEX_LINKER}")
if(NOT korvex_linker)
    foreach(candidate IN ITEMS mold lld)
        check_linker_flag(CXX -fuse-ld=${candidate} KORVEX_HAVE_LINKER_${candidate})
        if(KORVEX_HAVE_LINKER_${candidate})
            set(korvex_linker ${candidate})
            break()
        endif()
    endforeach()
endif()
if(korvex_linker)
    add_link_options(-fuse-ld=${korvex_linker})
    message(STATUS "Linker: ${korvex_linker}")
else()
    message(STATUS "Linker: the compiler's default (install mold or lld for faster links)")
endif()

# Thin archives: a library lists its object files instead of copying them (every linker above
# reads them), which saves writing each library a second time.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qc --thin <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> q --thin <TARGET> <LINK_FLAGS> <OBJECTS>")

# A target's moc step waits only for its own sources, not for the libraries it links: tests
# compile beside the libraries, and a library's change does not re-run the programs' moc steps.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

if(KORVEX_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(KORVEX_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread)
    add_link_options(-fsanitize=thread)
elseif(NOT KORVEX_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KORVEX_SANITIZE must be empty, address or thread")
endif()

if(KORVEX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KORVEX_FUZZ needs clang (CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# korvex_watch_sources(<target> <sources...>)
# AUTOMOC looks at a target again only when a file it already reads changes. The target's list
# of sources, written as a header it reads (rewritten only when the list differs), makes a file
# added to the folder one of them.
function(korvex_watch_sources target)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.h)
    string(REPLACE ";" "\n// " content "${ARGN}")
    file(CONFIGURE OUTPUT ${list_file}
        CONTENT "// The sources of ${target}; the moc step depends on this list.\n// ${content}\n")
    target_sources(${target} PRIVATE ${list_file})
endfunction()

# Precompiled headers: one per kind of target, built once by a small host target and reused
# (REUSE_FROM) by every target of that kind, instead of one per target. GCC takes a header
# precompiled with other code generation flags or macros it uses only with a warning
# (-Winvalid-pch, an error with -Werror), so a mismatch cannot pass unseen. Every target here
# is compiled -fPIC (Qt asks for it), libraries and programs alike.
set(KORVEX_PCH_CORE_HEADERS
    <algorithm> <cstdint> <functional> <memory> <string> <utility> <vector>
    <QByteArray> <QHash> <QIODevice> <QList> <QMetaType> <QObject> <QPoint> <QPointer> <QRect>
    <QSize> <QString> <QStringList> <QStringView> <QVarLengthArray>)
set(KORVEX_PCH_GUI_HEADERS ${KORVEX_PCH_CORE_HEADERS}
    <QAbstractScrollArea> <QColor> <QFont> <QFontMetrics> <QImage> <QPixmap> <QWidget>)

# korvex_pch_host(<host> LIBS <targets...> HEADERS <headers...>)
# A target that only precompiles HEADERS with the compile flags its LIBS bring.
function(korvex_pch_host host)
    cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
    set(source ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Hosts a precompiled header shared by other targets.\n")
    add_library(${host} STATIC ${source})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_compile_options(${host} PRIVATE ${KORVEX_WARNINGS})
    target_link_libraries(${host} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
endfunction()

# korvex_use_pch(<target> <host>): the target compiles with the host's precompiled header.
function(korvex_use_pch target host)
    if(KORVEX_PCH)
        target_precompile_headers(${target} REUSE_FROM ${host})
    endif()
endfunction()

if(KORVEX_PCH)
    korvex_pch_host(korvex_pch_core LIBS Qt6::Core HEADERS ${KORVEX_PCH_CORE_HEADERS})
    korvex_pch_host(korvex_pch_gui LIBS Qt6::Widgets HEADERS ${KORVEX_PCH_GUI_HEADERS})
endif()

# Programs link these, filled in by each layer as it is added.
set(KORVEX_GUI_LIBRARIES "" CACHE INTERNAL "")
set(KORVEX_CONSOLE_LIBRARIES "" CACHE INTERNAL "")

# korvex_library(<target> [CONSOLE|CONSOLE_ONLY] [RECURSE] DEPS <targets...> QT <Qt targets...>)
# Builds every .cpp of the calling folder (not its subfolders) into a static library. RECURSE
# takes the sub-folders too: one library whose parts call each other, laid out by concern (but
# for a sub-folder that is a library of its own).
# CONSOLE marks a library that Korvexc links as well (QtCore only); CONSOLE_ONLY one that only
# Korvexc links. A library that names Qt6::Widgets shares the GUI precompiled header, the others
# the QtCore one.
function(korvex_library target)
    cmake_parse_arguments(ARG "CONSOLE;CONSOLE_ONLY;RECURSE" "" "DEPS;QT" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        # A sub-folder with a CMakeLists.txt of its own is another library (tools/core in tools).
        file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
        foreach(own_list IN LISTS own_lists)
            get_filename_component(own_dir ${own_list} DIRECTORY)
            list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
        endforeach()
    else()
        file(GLOB sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${target} STATIC ${sources})
    korvex_watch_sources(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${KORVEX_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_QT})
    if("Qt6::Widgets" IN_LIST ARG_QT)
        korvex_use_pch(${target} korvex_pch_gui)
    else()
        korvex_use_pch(${target} korvex_pch_core)
    endif()
    if(NOT ARG_CONSOLE_ONLY)
        set(KORVEX_GUI_LIBRARIES ${target} ${KORVEX_GUI_LIBRARIES} CACHE INTERNAL "")
    endif()
    if(ARG_CONSOLE OR ARG_CONSOLE_ONLY)
        set(KORVEX_CONSOLE_LIBRARIES ${target} ${KORVEX_CONSOLE_LIBRARIES} CACHE INTERNAL "")
    endif()
endfunction()
