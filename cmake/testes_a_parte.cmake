# Test files compiled on their own instead of in a batch: each defines, in its
# unnamed namespace, a helper, fixture or constant of the same name as another
# file of the batch it would fall in (see bovanta_testes_a_parte in
# cmake/Bovanta.cmake). A new clash shows as a redefinition or an ambiguous
# call in a build/.../Unity/unity_<n>_cxx.cxx unit: add one of the two files here.
bovanta_testes_a_parte(core tests/test_gravacaoarquivo.cpp tests/test_mensagens.cpp tests/test_saidarebanho.cpp)
bovanta_testes_a_parte(herd tests/test_servicoinventario.cpp tests/test_leiturainventario.cpp tests/test_movimentos.cpp
                            tests/test_janelasinventario.cpp)
bovanta_testes_a_parte(repro tests/test_janelasreproducao.cpp tests/test_partos.cpp)
bovanta_testes_a_parte(chute tests/test_processadorleitor.cpp tests/test_revisaobaixa_banco.cpp
                             tests/test_tformmodulomanejo.cpp tests/test_revisaobaixa.cpp
                             tests/test_saidasnosdoiscaminhos.cpp)
bovanta_testes_a_parte(reports tests/test_existencia.cpp tests/test_relatoriosreproducao.cpp tests/test_contagens.cpp
                               tests/test_saidasrebanho.cpp)
bovanta_testes_a_parte(companions/readerpull/tests test_readerpull.cpp)
