# Builds the template database from the schema SQL files with Firebird's own
# isql tool, embedded (no server). Called by the build:
#   cmake -DISQL=<isql-fb> -DMODELO=<out file> -DSQL_DIR=<dir> -P criar_modelo.cmake
# The template is built under a temporary name and renamed at the end, so a
# failed run never leaves a half-built template behind.
foreach(v ISQL MODELO SQL_DIR)
    if(NOT DEFINED ${v})
        message(FATAL_ERROR "criar_modelo.cmake: ${v} not set")
    endif()
endforeach()

file(GLOB arquivos "${SQL_DIR}/[0-9][0-9]_*.sql")
list(SORT arquivos)
set(temporario "${MODELO}.novo")
set(roteiro "${MODELO}.roteiro.sql")
file(REMOVE "${temporario}" "${roteiro}")

string(REPLACE "'" "''" caminho "${temporario}")
set(texto "SET SQL DIALECT 3;\n")
string(APPEND texto "CREATE DATABASE '${caminho}' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n")
foreach(f IN LISTS arquivos)
    string(REPLACE "'" "''" fq "${f}")
    string(APPEND texto "INPUT '${fq}';\n")
endforeach()
string(APPEND texto "COMMIT;\n")
file(WRITE "${roteiro}" "${texto}")

execute_process(
    COMMAND "${ISQL}" -q -b -ch UTF8 -i "${roteiro}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE saida
    ERROR_VARIABLE erros)
if(NOT rc EQUAL 0 OR erros MATCHES "Statement failed|SQLSTATE")
    file(REMOVE "${temporario}")
    message(FATAL_ERROR "Building the template database failed (${rc}):\n${saida}\n${erros}")
endif()
file(REMOVE "${roteiro}")
file(RENAME "${temporario}" "${MODELO}")
