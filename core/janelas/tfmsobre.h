#pragma once
// The about box: the program's name and the version it was built with.
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmSOBRE : public QDialog
{
    Q_OBJECT
public:
    explicit TfmSOBRE(QWidget *pai = nullptr);

    QLabel *lbNOME;
    QLabel *lbVERSAO;
    QPushButton *btOK;
};

} // namespace bovanta
