/*
 * Builds the widgets the windows share, each created under its parent with an object name, and
 * ties a QTableView to a Consulta so that the grid's current row and the query's current row
 * follow each other. AvisoQuebrado is a word-wrapping label whose minimum height follows the width
 * its layout really gave it. Each of the other helpers sets one behaviour: colour, length limit,
 * read-only, uppercase typing, column order or first focus.
 */
#include "core/janelas/auxiliarjanelas.h"

#include "core/base/variaveis.h"
#include "core/janelas/rotinasjanela.h"
#include "core/dados/consulta.h"
#include "core/dados/modeloconsulta.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

namespace bovanta {

void ColorirEdit(QLineEdit *edit, const QColor &cor)
{
    // An invalid colour means none was chosen, and the field goes back to white.
    ColorirCampo(edit, cor.isValid() ? cor : QColor(Qt::white));
}

QLineEdit *CriarEdit(QWidget *pai, const char *nome, int tamanhoMaximo)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Zero or a negative size leaves QLineEdit's own limit in place.
    if (tamanhoMaximo > 0)
        e->setMaxLength(tamanhoMaximo);
    return e;
}

QLineEdit *CriarEditLeitura(QWidget *pai, const char *nome)
{
    QLineEdit *e = CriarEdit(pai, nome);
    e->setReadOnly(true);
    // NoFocus keeps Tab from stopping on a field the user cannot change.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QString TextoDataCaixa(const QDate &data)
{
    // An invalid date shows as an empty box; the day and the month always take two digits.
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QLabel *CriarRotulo(QWidget *pai, const char *nome, const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    if (campo)
        l->setBuddy(campo);
    return l;
}

namespace {

// A layout asks a label that wraps its words for its minimum height without a
// width, and gets the height of some width of its own guess: it may then give
// the label fewer lines than its text takes at the width it really has.
// Until a layout has placed it, the label's width is Qt's 100-pixel default:
// the height of its text at that width would make the window open several
// hundred pixels taller than it needs, and a window never shrinks to its
// least size by itself.
class AvisoQuebrado : public QLabel
{
public:
    AvisoQuebrado(const QString &texto, QWidget *pai) : QLabel(texto, pai) { setWordWrap(true); }
    QSize minimumSizeHint() const override
    {
        QSize s = QLabel::minimumSizeHint();
        // Only once the label has been given a size is width() the width the layout chose; before
        // that the plain hint is kept, so the 100-pixel default never decides the height.
        if (testAttribute(Qt::WA_Resized) && width() > 0)
            s.setHeight(qMax(s.height(), heightForWidth(width())));
        return s;
    }

protected:
    void resizeEvent(QResizeEvent *evento) override
    {
        QLabel::resizeEvent(evento);
        // Only a change of width changes the wrapped height, so only then is the layout asked to
        // read the hint again.
        if (evento->size().width() != evento->oldSize().width())
            updateGeometry();
    }
};

} // namespace

QLabel *CriarAviso(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = new AvisoQuebrado(texto, pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

QPushButton *CriarBotao(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // The button is neither default nor auto-default, so Enter in a field of the window does not
    // press it.
    b->setAutoDefault(false);
    b->setDefault(false);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

QPushButton *CriarBotaoFuncao(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    QPushButton *b = CriarBotao(pai, nome, texto, dica);
    b->setProperty(PropriedadeTag, 1);
    return b;
}

void OrdenarColunasGrade(QTableView *grade, const QStringList &colunas)
{
    // Only a ModeloConsulta maps view columns to query columns; with any other model the order
    // stays as it is.
    auto *modelo = qobject_cast<ModeloConsulta *>(grade->model());
    if (!modelo)
        return;
    QHeaderView *h = grade->horizontalHeader();
    const QStringList nomes = modelo->consulta()->colunas();
    int destino = 0;
    // Names are placed in the order given: with colunas B, A, column B moves to visual position 0
    // and A to 1. A name with no column is skipped without taking a position, and columns not
    // listed keep their relative order after the placed ones.
    for (const QString &nome : colunas) {
        for (int c = 0; c < modelo->columnCount(); ++c) {
            const int q = modelo->colunaConsulta(c);
            if (q >= 0 && nomes.value(q) == nome) {
                h->moveSection(h->visualIndex(c), destino++);
                break;
            }
        }
    }
}

void TornarMaiusculo(QLineEdit *edit)
{
    // textEdited fires only for the user's typing, not for setText, so the change below does not
    // call this again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        // setText puts the cursor at the end, so the position is taken first and put back, and
        // typing in the middle goes on where it was.
        const int pos = edit->cursorPosition();
        edit->setText(maiusculo);
        edit->setCursorPosition(pos);
    });
}

void LigarGrade(QTableView *grade, Consulta *consulta, ModeloConsulta *modelo)
{
    // A model given by the caller becomes the grid's child, so it is deleted with the grid.
    if (modelo)
        modelo->setParent(grade);
    else
        modelo = new ModeloConsulta(consulta, grade);
    QAbstractItemModel *antigo = grade->model();
    grade->setModel(modelo);
    // The previous model is deleted on return to the event loop; setting the same model again
    // keeps it.
    if (antigo && antigo != modelo)
        antigo->deleteLater();
    // The shared flag stops the echo: a move in the grid calls irPara, the query then reports a
    // new row, and that would move the grid again, and the same happens the other way round.
    auto seguindo = std::make_shared<bool>(false);
    QPointer<QTableView> g(grade);
    const auto seguirConsulta = [g, modelo, seguindo](int linha) {
        // If the grid is destroyed, the QPointer makes the call return without touching it.
        if (!g || *seguindo)
            return;
        *seguindo = true;
        // A row outside the model clears the selection; otherwise the whole row is selected,
        // keeping the current column, or column 0 when there is none.
        if (linha >= 0 && linha < modelo->rowCount())
            g->selectionModel()->setCurrentIndex(modelo->index(linha, qMax(0, g->currentIndex().column())),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            g->selectionModel()->clearSelection();
        *seguindo = false;
    };
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, grade,
                     [consulta, seguindo](const QModelIndex &atual) {
                         // The query follows the grid only while it is Navegando, and not when it
                         // already stands on that row.
                         if (*seguindo || !atual.isValid() || consulta->linhaAtual() == atual.row()
                             || consulta->estado() != Consulta::Navegando)
                             return;
                         *seguindo = true;
                         consulta->irPara(atual.row());
                         *seguindo = false;
                     });
    QObject::connect(consulta, &Consulta::linhaAtualMudou, grade, seguirConsulta);
    // After a reset the grid is placed again on the query's row.
    QObject::connect(consulta, &Consulta::resetDone, grade,
                     [consulta, seguirConsulta] { seguirConsulta(consulta->linhaAtual()); });
    // The grid is put on the query's current row at once, before any signal arrives.
    seguirConsulta(consulta->linhaAtual());
}

void EncurtarTitulosADireita(QTableView *grade)
{
    grade->horizontalHeader()->setTextElideMode(Qt::ElideRight);
}

QTableView *CriarGrade(QWidget *pai, const char *nome, Consulta *consulta, ModeloConsulta *modelo)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    // The grid is read-only, with one whole row selected at a time, rows 20 pixels high, and the
    // last column stretched to the grid's width.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    EncurtarTitulosADireita(g);
    // When CorGrade is invalid, the header keeps the style's colour.
    if (CorGrade.isValid()) {
        g->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }").arg(CorGrade.name()));
    }
    if (consulta)
        LigarGrade(g, consulta, modelo);
    return g;
}

void FocarInicio(QLineEdit *edit)
{
    edit->setFocus();
    // With the cursor at 0, a text longer than the box shows from its start.
    edit->setCursorPosition(0);
}

} // namespace bovanta
