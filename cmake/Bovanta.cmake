# Shared build helpers.

# Each library and test program is compiled in batches of sources (one unit
# includes several .cpp files): the Qt headers and the precompiled header are
# read once per batch instead of once per file. A file that cannot share a
# unit with others is marked SKIP_UNITY_BUILD_INCLUSION where it is listed.
option(BOVANTA_UNITY "Compile the sources of a target in batches (unity build)" ON)
if(BOVANTA_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# Warnings as errors: CI turns it on (scripts/test.sh passes it when CI is set).
option(BOVANTA_WERROR "Treat compiler warnings as errors" OFF)

# The precompiled header: the Qt class headers most sources include, not the
# module umbrella headers (those made a 300 MB header that cost each unit
# seconds to load, more than it saved a small file).
set(BOVANTA_PCH_HEADERS
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
    <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList>
    <QTimer> <QVariant>
    <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
    <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog> <QGridLayout>
    <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPushButton>
    <QRadioButton> <QTableView> <QVBoxLayout> <QWidget>
    <string> <vector> <map> <memory> <optional> <functional>)

# Built once in bovanta_pch, reused by every library and program.
add_library(bovanta_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/pch.cpp")
target_link_libraries(bovanta_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_precompile_headers(bovanta_pch PRIVATE ${BOVANTA_PCH_HEADERS})

# The test programs' own: the same headers and GoogleTest, compiled as the
# tests are (-O1). Qt's test library stays out: it defines a macro that
# differs in each folder (QT_TESTCASE_BUILDDIR), which would void the header.
add_library(bovanta_pch_testes STATIC "${CMAKE_CURRENT_LIST_DIR}/pch.cpp")
target_link_libraries(bovanta_pch_testes PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql GTest::gtest)
target_compile_options(bovanta_pch_testes PRIVATE -O1)
target_precompile_headers(bovanta_pch_testes PRIVATE ${BOVANTA_PCH_HEADERS} <gtest/gtest.h>)

function(bovanta_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(BOVANTA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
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
    # optimisation: about half the compile time of -O2.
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
    # Test files are compiled in batches like the libraries'. A fixture in a
    # file's unnamed namespace is, inside a batch, a type of another file's
    # unit: the warning for that is meant for headers and says nothing here.
    target_compile_options(${name} PRIVATE -O1 -Wno-subobject-linkage)
    # Qt's test library types keys and clicks into the windows as a user does.
    target_link_libraries(${name} PRIVATE ${T_LIBS} bovanta_testmain GTest::gtest Qt6::Test
                                          Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
    target_precompile_headers(${name} REUSE_FROM bovanta_pch_testes)
    bovanta_warnings(${name})
    # The test main sets QT_QPA_PLATFORM and the BOVANTA_*_DIR variables when
    # they are not in the environment already. Tests on a farm database are
    # labelled "banco" (scripts/test.sh runs them again against a server).
    set(propriedades "")
    if("bovanta_testdb" IN_LIST T_LIBS)
        set(propriedades PROPERTIES LABELS banco)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST ${propriedades})
endfunction()

# Test files are compiled in batches as the libraries' are. A test file that
# defines, in its unnamed namespace, a helper of the same name as another
# file of its batch ("ler", a fixture, a constant "Vaca") is compiled on its
# own instead: bovanta_testes_a_parte(<folder of the CMakeLists.txt that makes
# its program> <paths from that folder>...), listed in cmake/testes_a_parte.cmake.
function(bovanta_testes_a_parte pasta)
    set(arquivos "")
    foreach(arquivo IN LISTS ARGN)
        list(APPEND arquivos "${PROJECT_SOURCE_DIR}/${pasta}/${arquivo}")
    endforeach()
    set_source_files_properties(${arquivos} DIRECTORY "${PROJECT_SOURCE_DIR}/${pasta}"
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Every include names the header's path from the repository root
# ("core/dados/consulta.h", "register/tfmpesqanimal.h",
# "tests/support/bancoteste.h"): the root is the one include folder of every
# target, so the path an include gives is the file a reader opens.
include_directories(${PROJECT_SOURCE_DIR})

# A subsystem of the main program: its static library and its tests, each
# file listed once.
#
#   bovanta_subsystem(bovanta_repro
#       SOURCES a.cpp b.cpp ...             # the library
#       SEPARATE b.cpp                      # of those, compiled on their own
#       LIBS bovanta_register bovanta_core  # what it builds on (public)
#       TESTS tests/test_x.cpp ...          # tests without a database
#       TESTS_BANCO tests/test_y.cpp ...    # tests on a farm database (label "banco")
#       TEST_LIBS ...)                      # more for both test programs
#
# SEPARATE names sources that define a helper of the same name as another
# source of the library in their unnamed namespace; they are compiled on
# their own instead of in a batch. The tests become
# at most two programs, <name without bovanta_>_tests and ..._banco_tests: one
# link each, and their files compile in batches like the library's.
function(bovanta_subsystem name)
    cmake_parse_arguments(S "" "" "SOURCES;SEPARATE;LIBS;TESTS;TESTS_BANCO;TEST_LIBS" ${ARGN})
    if(S_SEPARATE)
        set_source_files_properties(${S_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    add_library(${name} STATIC ${S_SOURCES})
    target_link_libraries(${name} PUBLIC ${S_LIBS})
    bovanta_pch(${name})
    string(REGEX REPLACE "^bovanta_" "" curto "${name}")
    if(S_TESTS)
        bovanta_test(${curto}_tests SOURCES ${S_TESTS} LIBS ${name} ${S_TEST_LIBS})
    endif()
    if(S_TESTS_BANCO)
        bovanta_test(${curto}_banco_tests SOURCES ${S_TESTS_BANCO} LIBS ${name} bovanta_testdb ${S_TEST_LIBS})
    endif()
endfunction()

# A companion program's library; the headers of its folder are public.
function(bovanta_companion_library name)
    cmake_parse_arguments(C "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${C_SOURCES})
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
    add_dependencies(${name} ${C_PROGRAMS})
endfunction()

# A companion program with its own library and tests: the library
# bovanta_<name in lower case> (SOURCES, LIBS), the program <Name> from
# main.cpp, and <name in lower case>_tests (TESTS, with the library and
# TEST_LIBS), which start the program.
function(bovanta_companion_program programa)
    cmake_parse_arguments(C "" "" "SOURCES;LIBS;TESTS;TEST_LIBS" ${ARGN})
    string(TOLOWER "${programa}" curto)
    bovanta_companion_library(bovanta_${curto} SOURCES ${C_SOURCES} LIBS ${C_LIBS})
    bovanta_companion(${programa} SOURCES main.cpp LIBS bovanta_${curto})
    bovanta_companion_test(${curto}_tests
        SOURCES ${C_TESTS}
        LIBS bovanta_${curto} ${C_TEST_LIBS}
        PROGRAMS ${programa})
endfunction()
