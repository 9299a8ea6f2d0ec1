/*
 * Keeps named window factories, the windows they made, menu actions and change observers in hashes
 * of one process-wide registry. obter reuses a living window or builds one through its factory
 * with the main window as parent. The QPointer entries go null when a window is deleted, so the
 * next obter builds it anew. Registering a factory or an action, or removing a class, tells every
 * observer.
 */
#include "core/janelas/registrojanelas.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/botoes.h"

namespace bovanta {

bool RegistroJanelas::moduloDadosPronto()
{
    return dmBovanta != nullptr;
}

Consulta *RegistroJanelas::dadosDoModulo(Consulta *TdmBovanta::*dados)
{
    // A read through a pointer to member; it is null while dmBovanta is absent, so the factory
    // templates then return no window.
    return dmBovanta ? dmBovanta->*dados : nullptr;
}

RegistroJanelas &RegistroJanelas::global()
{
    static RegistroJanelas registro;
    return registro;
}

void RegistroJanelas::registrar(const QString &classe, FabricaJanela fabrica)
{
    m_fabricas.insert(classe, std::move(fabrica));
    avisar();
}

void RegistroJanelas::remover(const QString &classe)
{
    m_fabricas.remove(classe);
    // take removes the entry before the delete; deleting the null pointer of an already gone
    // window does nothing.
    delete m_janelas.take(classe).data();
    avisar();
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
    if (QDialog *existente = janela(classe))
        return existente;
    const auto fabrica = m_fabricas.constFind(classe);
    if (fabrica == m_fabricas.constEnd())
        return nullptr;
    // A factory may return null (data module not ready); the null is stored, janela then yields
    // null, and the next obter asks the factory again.
    QDialog *nova = (*fabrica)(JanelaPrincipal());
    if (nova && nova->objectName().isEmpty())
        nova->setObjectName(classe.mid(1)); // TfmLSTANI -> fmLSTANI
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
    avisar();
}

int RegistroJanelas::observar(std::function<void()> aviso)
{
    // Ids start at 1 and grow with each call, so an id handed back after deixarDeObservar is not
    // given out again.
    const int id = ++m_proximoObservador;
    m_observadores.insert(id, std::move(aviso));
    return id;
}

void RegistroJanelas::deixarDeObservar(int id)
{
    m_observadores.remove(id);
}

void RegistroJanelas::avisar()
{
    // A copy: an observer may stop observing while it is told.
    const auto observadores = m_observadores;
    for (const auto &aviso : observadores)
        if (aviso)
            aviso();
}

bool RegistroJanelas::acaoDisponivel(const QString &nome) const
{
    return m_acoes.contains(nome);
}

bool RegistroJanelas::executarAcao(const QString &nome, const QString &item)
{
    const auto acao = m_acoes.constFind(nome);
    if (acao == m_acoes.constEnd())
        return false;
    (*acao)(item);
    return true;
}

} // namespace bovanta
