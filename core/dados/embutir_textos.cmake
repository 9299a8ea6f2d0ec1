# Turns the text tables into a C++ source holding their bytes, so the program
# carries them compiled in and never reads them from disk.
#   cmake -DDADOS=<this folder> -DSAIDA=<file.cpp> -P embutir_textos.cmake
set(tabelas PtBr textos_pt_br.tsv Es textos_es.tsv Legado textos_legado.tsv)
set(byte "0x[0-9a-f][0-9a-f],")
set(conteudo "// Generated at build time from the .tsv text tables. Do not edit.\n")
string(APPEND conteudo "#include <cstddef>\n\nnamespace bovanta::dadostextos {\n\n")
while(tabelas)
    list(POP_FRONT tabelas nome arquivo)
    file(SIZE "${DADOS}/${arquivo}" tamanho)
    file(READ "${DADOS}/${arquivo}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    string(REGEX REPLACE "(${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte}${byte})"
           "\\1\n" hex "${hex}")
    # A trailing zero keeps the array non-empty; the size leaves it out.
    string(APPEND conteudo "extern const unsigned char ${nome}[] = {\n${hex}0x00};\n")
    string(APPEND conteudo "extern const std::size_t ${nome}Tamanho = ${tamanho};\n\n")
endwhile()
string(APPEND conteudo "} // namespace bovanta::dadostextos\n")
file(WRITE "${SAIDA}.tmp" "${conteudo}")
file(COPY_FILE "${SAIDA}.tmp" "${SAIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SAIDA}.tmp")
