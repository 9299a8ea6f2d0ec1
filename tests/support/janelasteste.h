#pragma once
// Test helper: the windows a test registers in the program's window registry
// for its own run (made over its own database). They are forgotten when the
// helper goes, and the windows made of them deleted, so that no later test of
// the same program reaches (or is handed) a window over a database that is
// gone.
//
//   JanelasDoTeste janelas;   // a member of the fixture, or a local
//   janelas.registrar(QStringLiteral("TfmMANEJO"),
//                     [c = bd.nomeConexao()](QWidget *p) -> QDialog * { return new TfmMANEJO(c, p); });
#include "core/janelas/registrojanelas.h"

#include <QStringList>

namespace bovanta {

class JanelasDoTeste
{
public:
    JanelasDoTeste() = default;
    ~JanelasDoTeste()
    {
        for (const QString &classe : m_classes)
            RegistroJanelas::global().remover(classe);
    }
    JanelasDoTeste(const JanelasDoTeste &) = delete;
    JanelasDoTeste &operator=(const JanelasDoTeste &) = delete;

    void registrar(const QString &classe, FabricaJanela fabrica)
    {
        RegistroJanelas::global().registrar(classe, std::move(fabrica));
        if (!m_classes.contains(classe))
            m_classes << classe;
    }

    // The class unregistered for the test (what an earlier test of the
    // same program registered is not there in a run of this test alone).
    void remover(const QString &classe) { RegistroJanelas::global().remover(classe); }

private:
    QStringList m_classes;
};

} // namespace bovanta
