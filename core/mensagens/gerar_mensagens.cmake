# Writes the numbered message files from the message catalogue.
#
#   cmake -DCATALOGO=<catalogo.tsv> -DPASTA_PROGRAMA=<program folder> [-DMARCA=<stamp file>] -P gerar_mensagens.cmake
#
# Catalogue: one message per line, five fields separated by tabs:
#   number, kind (OK, SIMNAO, OK/SIMNAO, SIMNAO/OK, ROTULO), situation, Portuguese text, Spanish text.
# Lines starting with "#" and empty lines are skipped. In a text, "|" starts a new paragraph and
# **words** are written in bold. Every message becomes OBS<n>.RTF in MSG_PT/ and MSG_ES/ of the
# program folder; a ROTULO entry (a label text read by a window, not a message box) becomes
# obs<n>.RTF. The files are plain RTF in the Windows-1252 code page.

cmake_minimum_required(VERSION 3.25)

foreach(obrigatorio CATALOGO PASTA_PROGRAMA)
    if(NOT DEFINED ${obrigatorio} OR "${${obrigatorio}}" STREQUAL "")
        message(FATAL_ERROR "gerar_mensagens: ${obrigatorio} is required")
    endif()
endforeach()

# Characters outside ASCII that the texts may use, with their Windows-1252 code.
set(_cp1252
    À=c0 Á=c1 Â=c2 Ã=c3 Ä=c4 Å=c5 Æ=c6 Ç=c7 È=c8 É=c9 Ê=ca Ë=cb
    Ì=cc Í=cd Î=ce Ï=cf Ð=d0 Ñ=d1 Ò=d2 Ó=d3 Ô=d4 Õ=d5 Ö=d6 ×=d7
    Ø=d8 Ù=d9 Ú=da Û=db Ü=dc Ý=dd Þ=de ß=df à=e0 á=e1 â=e2 ã=e3
    ä=e4 å=e5 æ=e6 ç=e7 è=e8 é=e9 ê=ea ë=eb ì=ec í=ed î=ee ï=ef
    ð=f0 ñ=f1 ò=f2 ó=f3 ô=f4 õ=f5 ö=f6 ÷=f7 ø=f8 ù=f9 ú=fa û=fb
    ü=fc ý=fd þ=fe ÿ=ff ¡=a1 ª=aa «=ab °=b0 º=ba »=bb ¿=bf §=a7
    ²=b2 ³=b3 ¹=b9 ½=bd ¼=bc ¾=be £=a3 ¢=a2 ¥=a5 ©=a9 ®=ae ±=b1
    µ=b5 ·=b7 €=80 …=85 ‘=91 ’=92 “=93 ”=94 –=96 —=97)

# Characters that CMake lists treat specially are carried as tokens until the file is written.
set(_tk_pv "@PV@")   # ;
set(_tk_ab "@AB@")   # [
set(_tk_fb "@FB@")   # ]
set(_tk_bs "@BS@")   # backslash

# Turns one catalogue text into the body of an RTF document.
function(_texto_para_rtf texto saida)
    set(t "${texto}")
    string(REPLACE "${_tk_bs}" "\\\\" t "${t}")
    string(REPLACE "{" "\\{" t "${t}")
    string(REPLACE "}" "\\}" t "${t}")
    string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "{\\\\b \\1}" t "${t}")
    if(t MATCHES "\\*\\*")
        message(FATAL_ERROR "gerar_mensagens: unbalanced ** in: ${texto}")
    endif()
    foreach(par IN LISTS _cp1252)
        string(FIND "${par}" "=" pos)
        string(SUBSTRING "${par}" 0 ${pos} car)
        math(EXPR pos "${pos} + 1")
        string(SUBSTRING "${par}" ${pos} -1 cod)
        string(REPLACE "${car}" "\\'${cod}" t "${t}")
    endforeach()
    string(REPLACE "|" "\\par\n" t "${t}")
    if(NOT t MATCHES "^[ -~\n]*$")
        message(FATAL_ERROR "gerar_mensagens: a character of this text has no Windows-1252 code in the table: ${texto}")
    endif()
    string(REPLACE "${_tk_pv}" ";" t "${t}")
    string(REPLACE "${_tk_ab}" "[" t "${t}")
    string(REPLACE "${_tk_fb}" "]" t "${t}")
    set(${saida} "${t}" PARENT_SCOPE)
endfunction()

function(_gravar_rtf arquivo lingua corpo)
    # No \par after the last paragraph: callers append their text to the last line.
    set(conteudo "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang${lingua}{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial")
    string(APPEND conteudo "${_tk_pv}}}\n\\viewkind4\\uc1\\pard\\f0\\fs20 ${corpo}\n}\n")
    string(REPLACE "${_tk_pv}" ";" conteudo "${conteudo}")
    file(WRITE "${arquivo}" "${conteudo}")
endfunction()

file(READ "${CATALOGO}" conteudo)
string(REPLACE "\r" "" conteudo "${conteudo}")
string(REPLACE "\\" "${_tk_bs}" conteudo "${conteudo}")
string(REPLACE ";" "${_tk_pv}" conteudo "${conteudo}")
string(REPLACE "[" "${_tk_ab}" conteudo "${conteudo}")
string(REPLACE "]" "${_tk_fb}" conteudo "${conteudo}")
string(REPLACE "\n" ";" linhas "${conteudo}")

set(pasta_pt "${PASTA_PROGRAMA}/MSG_PT")
set(pasta_es "${PASTA_PROGRAMA}/MSG_ES")
file(MAKE_DIRECTORY "${pasta_pt}" "${pasta_es}")
# Files of messages taken out of the catalogue must not linger.
file(GLOB antigos "${pasta_pt}/OBS*.RTF" "${pasta_pt}/obs*.RTF" "${pasta_es}/OBS*.RTF" "${pasta_es}/obs*.RTF")
if(antigos)
    file(REMOVE ${antigos})
endif()

set(vistos "")
set(nlinha 0)
set(total 0)
foreach(linha IN LISTS linhas)
    math(EXPR nlinha "${nlinha} + 1")
    if(linha STREQUAL "" OR linha MATCHES "^#")
        continue()
    endif()
    string(REPLACE "\t" ";" campos "${linha}")
    list(LENGTH campos ncampos)
    if(NOT ncampos EQUAL 5)
        message(FATAL_ERROR "gerar_mensagens: ${CATALOGO}:${nlinha}: expected 5 tab-separated fields, found ${ncampos}")
    endif()
    list(GET campos 0 numero)
    list(GET campos 1 tipo)
    list(GET campos 3 texto_pt)
    list(GET campos 4 texto_es)
    if(NOT numero MATCHES "^[0-9]+$")
        message(FATAL_ERROR "gerar_mensagens: ${CATALOGO}:${nlinha}: bad message number '${numero}'")
    endif()
    if(NOT tipo MATCHES "^(OK|SIMNAO|OK/SIMNAO|SIMNAO/OK|ROTULO)$")
        message(FATAL_ERROR "gerar_mensagens: ${CATALOGO}:${nlinha}: bad kind '${tipo}'")
    endif()
    if(texto_pt STREQUAL "" OR texto_es STREQUAL "")
        message(FATAL_ERROR "gerar_mensagens: ${CATALOGO}:${nlinha}: message ${numero} needs both texts")
    endif()
    if("${numero}" IN_LIST vistos)
        message(FATAL_ERROR "gerar_mensagens: ${CATALOGO}:${nlinha}: message ${numero} appears twice")
    endif()
    list(APPEND vistos "${numero}")

    if(tipo STREQUAL "ROTULO")
        set(nome "obs${numero}.RTF")
    else()
        set(nome "OBS${numero}.RTF")
    endif()
    _texto_para_rtf("${texto_pt}" corpo_pt)
    _texto_para_rtf("${texto_es}" corpo_es)
    _gravar_rtf("${pasta_pt}/${nome}" 1046 "${corpo_pt}")
    _gravar_rtf("${pasta_es}/${nome}" 3082 "${corpo_es}")
    math(EXPR total "${total} + 1")
endforeach()

if(NOT "0" IN_LIST vistos)
    message(FATAL_ERROR "gerar_mensagens: the catalogue has no message 0 (the fallback message)")
endif()
if(DEFINED MARCA AND NOT MARCA STREQUAL "")
    file(WRITE "${MARCA}" "${total}\n")
endif()
