#pragma once
// Files a test writes for the code under test to read (settings, scripts,
// device files), as the program or its companions would find them.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace bovanta::teste {

// Writes to the file in the mode given; fails the test when it cannot.
inline void GravarArquivoTeste(const QString &caminho, const QByteArray &conteudo, QIODevice::OpenMode modo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(modo)) << caminho.toStdString();
    ASSERT_EQ(f.write(conteudo), conteudo.size()) << caminho.toStdString();
}

// The file made or replaced, holding `conteudo` alone.
inline void EscreverArquivoTeste(const QString &caminho, const QByteArray &conteudo)
{
    GravarArquivoTeste(caminho, conteudo, QIODevice::WriteOnly);
}

// `conteudo` added at the end of the file (made when missing).
inline void AcrescentarArquivoTeste(const QString &caminho, const QByteArray &conteudo)
{
    GravarArquivoTeste(caminho, conteudo, QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace bovanta::teste
