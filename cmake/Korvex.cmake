# Shared build rules: warnings, sanitizers, and one static library per folder.

set(KORVEX_WARNINGS -Wall -Wextra)
# signals/slots/emit clash with other libraries' names; we write Q_SIGNALS and Q_EMIT.
add_compile_definitions(QT_NO_KEYWORDS)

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

# Programs link these, filled in by each layer as it is added.
set(KORVEX_GUI_LIBRARIES "" CACHE INTERNAL "")
set(KORVEX_CONSOLE_LIBRARIES "" CACHE INTERNAL "")

# korvex_library(<target> [CONSOLE|CONSOLE_ONLY] [RECURSE] DEPS <targets...> QT <Qt targets...>)
# Builds every .cpp of the calling folder (not its subfolders) into a static library. RECURSE
# takes the sub-folders too: one library whose parts call each other, laid out by concern.
# CONSOLE marks a library that Korvexc links as well (QtCore only); CONSOLE_ONLY one that only
# Korvexc links.
function(korvex_library target)
    cmake_parse_arguments(ARG "CONSOLE;CONSOLE_ONLY;RECURSE" "" "DEPS;QT" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    else()
        file(GLOB sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${KORVEX_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_QT})
    if(KORVEX_PCH)
        target_precompile_headers(${target} PRIVATE
            <QString> <QStringList> <QByteArray> <QList> <QHash> <vector> <memory> <functional>)
    endif()
    if(NOT ARG_CONSOLE_ONLY)
        set(KORVEX_GUI_LIBRARIES ${target} ${KORVEX_GUI_LIBRARIES} CACHE INTERNAL "")
    endif()
    if(ARG_CONSOLE OR ARG_CONSOLE_ONLY)
        set(KORVEX_CONSOLE_LIBRARIES ${target} ${KORVEX_CONSOLE_LIBRARIES} CACHE INTERNAL "")
    endif()
endfunction()
