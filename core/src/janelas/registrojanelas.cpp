/*
 * A single registry, shared by the whole process, that keeps window factories and menu actions by
 * name. obter builds a window on first request with the main window as parent, caches it, and
 * returns the same window afterwards. Registering a name again replaces its factory or action.
 */
#include "janelas/registrojanelas.h"
#include "janelas/botoes.h"

namespace bovanta {

RegistroJanelas &RegistroJanelas::global()
{
    static RegistroJanelas registro;
    return registro;
}

void RegistroJanelas::registrar(const QString &classe, FabricaJanela fabrica)
{
    m_fabricas.insert(classe, std::move(fabrica));
}

bool RegistroJanelas::disponivel(const QString &classe) const
{
    return m_fabricas.contains(classe);
}

QDialog *RegistroJanelas::janela(const QString &classe) const
{
    return m_janelas.value(classe);
}

QDialog *RegistroJanelas::obter(const QString &classe)
{
    // A window already made is returned even if its factory has been replaced since.
    if (QDialog *existente = janela(classe))
        return existente;
    const auto fabrica = m_fabricas.constFind(classe);
    if (fabrica == m_fabricas.constEnd())
        return nullptr;
    QDialog *nova = (*fabrica)(JanelaPrincipal());
    if (nova && nova->objectName().isEmpty())
        nova->setObjectName(classe.mid(1)); // TfmLSTANI -> fmLSTANI
    // The window is stored under the class name passed in, so later calls to obter and janela find
    // it.
    m_janelas.insert(classe, nova);
    return nova;
}

QStringList RegistroJanelas::classes() const
{
    return m_fabricas.keys();
}

void RegistroJanelas::registrarAcao(const QString &nome, AcaoMenu acao)
{
    m_acoes.insert(nome, std::move(acao));
}

bool RegistroJanelas::acaoDisponivel(const QString &nome) const
{
    return m_acoes.contains(nome);
}

bool RegistroJanelas::executarAcao(const QString &nome, const QString &item)
{
    const auto acao = m_acoes.constFind(nome);
    // An unknown name returns false without calling anything.
    if (acao == m_acoes.constEnd())
        return false;
    (*acao)(item);
    return true;
}

} // namespace bovanta
