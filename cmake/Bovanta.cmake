# Shared build helpers.

# Precompiled headers: built once in bovanta_pch, reused by every target.
add_library(bovanta_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/pch.cpp")
target_link_libraries(bovanta_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_precompile_headers(bovanta_pch PRIVATE
    <QtCore/QtCore>
    <QtGui/QtGui>
    <QtWidgets/QtWidgets>
    <QtSql/QtSql>
    <string>
    <vector>
    <map>
    <memory>
    <optional>
    <functional>)

function(bovanta_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Gives a target the shared precompiled headers and warnings.
function(bovanta_pch target)
    target_precompile_headers(${target} REUSE_FROM bovanta_pch)
    target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
    bovanta_warnings(${target})
endfunction()

# A GoogleTest executable registered with ctest; runs headless.
function(bovanta_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    # moc runs only for a test program whose sources declare a class of their
    # own for it (most have none, and an empty moc unit costs as much as a
    # source with the precompiled header). Tests are compiled with light
    # optimisation: about half the compile time of -O2, and the shared
    # precompiled header still fits them.
    set(automoc OFF)
    foreach(fonte IN LISTS T_SOURCES)
        get_filename_component(caminho "${fonte}" ABSOLUTE)
        file(STRINGS "${caminho}" declara REGEX "Q_OBJECT")
        if(declara)
            set(automoc ON)
        endif()
    endforeach()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests-bin"
                                             AUTOMOC ${automoc})
    target_compile_options(${name} PRIVATE -O1)
    # Qt's test library types keys and clicks into the windows as a user does.
    target_link_libraries(${name} PRIVATE ${T_LIBS} bovanta_testmain GTest::gtest Qt6::Test)
    bovanta_pch(${name})
    # The test main sets QT_QPA_PLATFORM and the BOVANTA_*_DIR variables when
    # they are not in the environment already. Tests on a farm database are
    # labelled "banco" (scripts/test.sh runs them again against a server).
    set(propriedades "")
    if("bovanta_testdb" IN_LIST T_LIBS)
        set(propriedades PROPERTIES LABELS banco)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST ${propriedades})
endfunction()

# A companion program's library; the headers of its folder are public.
function(bovanta_companion_library name)
    cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${C_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${C_LIBS})
    bovanta_pch(${name})
endfunction()

# A companion program's executable.
function(bovanta_companion name)
    cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${C_SOURCES})
    target_link_libraries(${name} PRIVATE ${C_LIBS})
    bovanta_pch(${name})
endfunction()

# Tests that start companion programs from the program folder; the programs
# are built first.
function(bovanta_companion_test name)
    cmake_parse_arguments(C "" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
    bovanta_test(${name} SOURCES ${C_SOURCES} LIBS ${C_LIBS})
    target_compile_definitions(${name} PRIVATE BOVANTA_PASTA_PROGRAMAS="${BOVANTA_PROGRAM_DIR}")
    add_dependencies(${name} ${C_PROGRAMS})
endfunction()
