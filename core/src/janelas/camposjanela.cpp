/*
 * Helpers shared by the editor windows: a validator that recases text, a settings reload that
 * reports exceptions instead of letting them escape, a background fill, and two loops that copy
 * values between a data set's columns and widgets found by object name. CarregarCampos and
 * GravarCampos walk the same table, so one table drives both directions. For each entry the first
 * match among line edit, plain-text edit and check box wins, and a name with no such child is
 * skipped.
 */
#include "janelas/camposjanela.h"

#include "base/configuracoes.h"
#include "base/conversoes.h"
#include "base/variaveis.h"
#include "mensagens/tratadorerros.h"
#include "dados/modeloconsulta.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace bovanta {

QValidator::State ValidadorCaixa::validate(QString &texto, int &) const
{
    // The text is changed in place and always accepted, so typing or pasting is never rejected,
    // only recased; for example "ab1" becomes "AB1" when m_maiusculas is set.
    texto = m_maiusculas ? texto.toUpper() : texto.toLower();
    return Acceptable;
}

void RecarregarConfiguracoes()
{
    try {
        // An empty program folder means none is known, so the loading without a folder is used.
        if (PastaPrograma.isEmpty())
            CarregarConfiguracoes();
        else
            CarregarConfiguracoes(PastaPrograma);
    } catch (...) {
        TratarExcecao(std::current_exception());
    }
}

void Colorir(QWidget *w, const QColor &cor)
{
    if (!w || !cor.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    // Without auto-fill, a child widget does not paint the Window role of its palette.
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

namespace {

// Numbers keep every stored decimal, so loading and saving changes nothing.
QString textoCampo(const QVariant &valor)
{
    if (valor.isNull())
        return QString();
    // Reals go through RealParaTexto. Other types use the grid's formatting, so an edit shows what
    // the list shows.
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return RealParaTexto(valor.toDouble());
    return ModeloConsulta::textoValor(valor);
}

} // namespace

void CarregarCampos(const Consulta &dados, const QWidget *janela, const TabelaCampos &campos)
{
    for (const CampoColuna &c : campos) {
        const QString nome = QString::fromLatin1(c.widget);
        const QVariant valor = dados.valor(QString::fromLatin1(c.coluna));
        if (auto *e = janela->findChild<QLineEdit *>(nome))
            e->setText(textoCampo(valor));
        else if (auto *t = janela->findChild<QPlainTextEdit *>(nome))
            t->setPlainText(valor.toString());
        else if (auto *k = janela->findChild<QCheckBox *>(nome))
            k->setChecked(valor.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0);
    }
}

void GravarCampos(Consulta &dados, const QWidget *janela, const TabelaCampos &campos, const ConverterCampo &converter)
{
    for (const CampoColuna &c : campos) {
        const QString nome = QString::fromLatin1(c.widget);
        const QString coluna = QString::fromLatin1(c.coluna);
        QString texto;
        if (auto *e = janela->findChild<QLineEdit *>(nome)) {
            texto = e->text();
        } else if (auto *t = janela->findChild<QPlainTextEdit *>(nome)) {
            texto = t->toPlainText();
        } else if (auto *k = janela->findChild<QCheckBox *>(nome)) {
            // A check box always writes "S" or "N" and never passes through the converter.
            dados.definirValor(coluna, k->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            continue;
        } else {
            continue;
        }
        // With no converter, an empty text becomes a null value, so clearing an edit clears the
        // column instead of storing an empty string.
        const QVariant valor = converter ? converter(coluna, texto)
                               : texto.isEmpty() ? QVariant()
                                                 : QVariant(texto);
        dados.definirValor(coluna, valor);
    }
}

} // namespace bovanta
