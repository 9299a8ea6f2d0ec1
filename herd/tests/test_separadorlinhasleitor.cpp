// Tag lines of a stick reader in its reading mode, as they come off the
// serial port in chunks cut anywhere.
#include "herd/separadorlinhasleitor.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

struct Caso
{
    const char *nome;
    std::vector<QByteArray> blocos;
    QStringList tags;  // read after the last chunk, in order
};

const QString T1 = QStringLiteral("076000000000123");
const QString T2 = QStringLiteral("982000123456789");

TEST(SeparadorLinhasLeitor, TagsDosBlocos)
{
    const std::vector<Caso> casos = {
        {"uma tag num bloco", {"076000000000123\r\n"}, {T1}},
        {"duas tags num bloco", {"076000000000123\r\n982000123456789\r\n"}, {T1, T2}},
        {"tag cortada em dois blocos", {"07600000", "0000123\r\n"}, {T1}},
        {"fim de linha cortado entre CR e LF", {"076000000000123\r", "\n"}, {T1}},
        {"segunda tag começa no fim do bloco", {"076000000000123\r\n98200", "0123456789\r\n"}, {T1, T2}},
        {"um byte por bloco",
         {"0", "7", "6", "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "2", "3", "\r", "\n"}, {T1}},
        {"espaço entre os dígitos", {"0760000 00000123\r\n"}, {T1}},
        {"16 dígitos", {"0760000000001234\r\n"}, {}},
        {"14 dígitos", {"07600000000012\r\n"}, {}},
        {"linha vazia", {"\r\n\r\n"}, {}},
        {"ruído longo sem fim de linha, depois uma tag",
         {QByteArray(30, '1'), QByteArray(30, '2'), "076000000000123\r\n", "982000123456789\r\n"}, {T2}},
        {"ruído longo dentro de uma linha", {QByteArray(60, 'x') + "076000000000123\r\n"}, {}},
        {"tag sem fim de linha ainda", {"076000000000123"}, {}},
    };
    for (const Caso &c : casos) {
        SeparadorLinhasLeitor s;
        QStringList lidas;
        for (const QByteArray &b : c.blocos)
            lidas += s.acrescentar(b);
        EXPECT_EQ(lidas, c.tags) << c.nome;
    }
}

TEST(SeparadorLinhasLeitor, NadaAntesDoFimDaLinhaELimparDescartaOPendente)
{
    SeparadorLinhasLeitor s;
    EXPECT_TRUE(s.acrescentar("0760000000").isEmpty());
    EXPECT_EQ(s.pendente(), QByteArray("0760000000"));
    s.limpar();
    // The rest of a tag cut by a closed port is no tag of its own.
    EXPECT_TRUE(s.acrescentar("00123\r\n").isEmpty());
    EXPECT_EQ(s.acrescentar("982000123456789\r\n"), QStringList{T2});
}

} // namespace
