#pragma once
// The animal of an entry window: its internal number typed (Enter or leaving
// the box looks it up among the animals the entry offers) or chosen with the
// animal picker, its management name beside it and its particulars below
// (birth date, category, location, group, sex). Which animals are offered
// is the picker's condition of the entry's kind of caller.
#include "register/condicaopesquisaanimal.h"
#include "repro/consultasaude.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include "core/base/classesqt.h"

class QGridLayout;

namespace bovanta {

class Consulta;
class LigacaoCampos;

class EscolhaAnimal : public QObject
{
    Q_OBJECT
public:
    EscolhaAnimal(QWidget *pai, const QString &conexao, ChamadorPesquisaAnimal chamador);

    QLineEdit *edANIMAL;
    QLabel *lbNOME, *lbINFO;
    QPushButton *btANI;

    // The animal shown (without a look-up among those offered: an existing
    // record keeps its animal whatever it became). Empty id clears.
    void mostrar(const QVariant &id);
    // Looks the typed number up among those offered; false (and nothing
    // chosen) when it is none of them.
    bool confirmarCodigo();
    // Before the save of `linha`: a number typed into a new row and not yet
    // looked up is looked up now; then whether `linha` is being edited and
    // its bound fields (`campos`) hold valid values.
    bool prontaParaGravar(const Consulta *linha, LigacaoCampos *campos);
    // The animal picker with the caller's condition; true when one was chosen.
    bool escolherNoPicker();
    // Enabled for a new record only.
    void habilitar(bool habilitado);
    // On the entry's grid: `rotulo` in column 0 of `linha`, the number, the
    // button and the name beside it, the particulars (when wanted) on the
    // row below.
    void colocar(QGridLayout *grade, QLabel *rotulo, int linha, bool comParticulares = true) const;

    const std::optional<AnimalEntrada> &animal() const { return m_animal; }
    QVariant id() const;

    // Tests pick without a screen: returns the chosen ID_ANIMAL or null.
    std::function<QVariant(const CondicaoPesquisaAnimal &)> picker;

signals:
    void escolhido();

private:
    void aplicar(const std::optional<AnimalEntrada> &a);

    QString m_conexao;
    ChamadorPesquisaAnimal m_chamador;
    std::optional<AnimalEntrada> m_animal;
};

} // namespace bovanta
