#pragma once
// The typed errors of the program. Whatever no window handles reaches the
// application-wide handler (tratadorerros.h), which decides what the user sees
// by the error's type and kind, never by its wording.
#include <QByteArray>
#include <QString>
#include <exception>

namespace bovanta {

// Base of the program's errors: a user-readable text.
class ErroBovanta : public std::exception
{
public:
    explicit ErroBovanta(QString texto) : texto_(std::move(texto)), utf8_(texto_.toUtf8()) {}
    const QString &texto() const noexcept { return texto_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString texto_;
    QByteArray utf8_;
};

// A text that does not convert to the value asked for.
class ErroConversao : public ErroBovanta
{
public:
    enum Tipo {
        DataInvalida,      // not a date in the short date format
        HoraInvalida,      // not a time HH:MM
        DataHoraInvalida,  // not a date followed by a time
        EntradaInvalida    // any other text that is not what was expected (number, colour, ...)
    };
    ErroConversao(Tipo tipo, QString texto) : ErroBovanta(std::move(texto)), tipo_(tipo) {}
    Tipo tipo() const noexcept { return tipo_; }

private:
    Tipo tipo_;
};

// A value typed into a data-bound edit that the edit refuses.
class ErroEdicao : public ErroBovanta
{
public:
    enum Tipo {
        ValorInvalido,  // the typed value does not fit the field's mask or type
        Outro
    };
    ErroEdicao(Tipo tipo, QString texto) : ErroBovanta(std::move(texto)), tipo_(tipo) {}
    Tipo tipo() const noexcept { return tipo_; }

private:
    Tipo tipo_;
};

// A file that could not be read or written.
class ErroArquivo : public ErroBovanta
{
public:
    ErroArquivo(QString texto, QString caminho)
        : ErroBovanta(std::move(texto)), caminho_(std::move(caminho)) {}
    const QString &caminho() const noexcept { return caminho_; }

private:
    QString caminho_;
};

} // namespace bovanta
