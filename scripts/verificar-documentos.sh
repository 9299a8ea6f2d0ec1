#!/usr/bin/env bash
# Every path, source file and routine that README.md and the pages of docs/
# name in backticks exists in the tree. Prints each one that does not, with
# its page and line, and exits 1.
#
# What is checked, by rule:
# - a path from the repository root: a name with a slash whose first folder
#   is one of the root's (`core/base/textos.cpp`, `scripts/`); `*` matches
#   any part of a name and must match at least one file;
# - a source file by its name alone (`tfmgeral.h`, `test_login.cpp`): some
#   file of the tree has that name;
# - a routine, a name followed by its parentheses (`ProcessadorRevisao()`,
#   `Consulta::banco()`, `Desktop().abrirUrl`'s `Desktop()`): the last name
#   before "(" is called or declared somewhere in the sources.
# - a name of three or more capitalised words written without parentheses,
#   as test names are (`EveryChangeMissingRunsEveryStepAndGivesTheCurrentSchema`,
#   `HerdliftBanco.FixedRowsAreAddedOnlyWhereMissing`): the name (after the
#   suite's, when one is given) is a word of the sources; Qt's class names
#   (`QDataStream`) are left out.
# Names with a placeholder (`<name>`, `...`, `[...]`) are patterns, not names,
# and are left out.
#
# Code blocks (```) are read too:
# - a file an `#include "..."` names by its path from the root, and any path
#   from the root with a source file's ending (`scripts/test.sh`), exists;
# - a block whose first line is a comment naming a file of the tree
#   (`// docs/exemplo/lactacoes.h`, `# scripts/test.sh`) quotes that file:
#   the block's lines are, in order and one after the other, lines of it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

git ls-files -co --exclude-standard | perl -e '
use strict;
use warnings;

# Folders of the program folder and of the build, made at run or build time:
# the docs name files in them that the tree does not hold.
my %feitos = map { $_ => 1 } qw(build bd logs tmp manuais cfg_grids MSG_PT MSG_ES tests-bin BACKUP);
# Source kinds a bare file name is checked for.
my $fonte = qr/\.(?:cpp|h|cmake|sh|sql|tsv|md)$/;

my (@arquivos, %nomes, %raiz);
while (my $a = <STDIN>) {
    chomp $a;
    next unless -e $a;
    push @arquivos, $a;
    (my $nome = $a) =~ s{.*/}{};
    $nomes{$nome} = 1;
    $raiz{$1} = 1 if $a =~ m{^([^/]+)/};
}

# Every name that some source calls or declares, and every word of the
# sources, in one pass over them.
my (%rotinas, %palavras);
for my $a (grep { /\.(?:cpp|h|cmake|sh|sql)$|(?:^|\/)CMakeLists\.txt$/ } @arquivos) {
    open(my $f, "<", $a) or next;
    local $/;
    my $texto = <$f>;
    $rotinas{$1} = 1 while $texto =~ /([A-Za-z_]\w*)\s*\(/g;
    $palavras{$1} = 1 while $texto =~ /\b([A-Z]\w*)/g;
}

sub existe_caminho {
    my ($caminho) = @_;
    (my $sem_barra = $caminho) =~ s{/$}{};
    return -e $sem_barra unless $caminho =~ /\*/;
    my $padrao = join "[^/]*", map { quotemeta } split /\*/, $sem_barra, -1;
    return scalar grep { m{^$padrao(?:/|$)} } @arquivos;
}

my $falhas = 0;

sub falta {
    my ($pagina, $linha, $tipo, $nome) = @_;
    print "$pagina:$linha: $tipo `$nome` is not in the tree\n";
    $falhas = 1;
}

# The lines of a file, without their ends and trailing blanks.
sub linhas_de {
    my ($arquivo) = @_;
    open(my $f, "<", $arquivo) or return ();
    my @l = <$f>;
    s/\s+$// for @l;
    return @l;
}

# A code block: its paths, and the file it quotes.
sub verificar_bloco {
    my ($pagina, @bloco) = @_;   # [line number, text] each
    # The folder of the file the block quotes: a path may be relative to it.
    my $pasta_citada = "";
    $pasta_citada = $1 if @bloco && $bloco[0][1] =~ m{^\s*(?://|#|--)\s*([\w./-]+/)[\w.-]+\.\w+\b};
    for my $b (@bloco) {
        my ($n, $texto) = @$b;
        my @nomes;
        push @nomes, $1 while $texto =~ /#\s*include\s+"([^"]+)"/g;
        push @nomes, $1 while $texto =~ m{(?<![\w/.\-\$])([A-Za-z_][\w-]*/[\w./-]*\.(?:cpp|h|sh|cmake|sql|tsv|md))\b}g;
        my %vistos;
        for my $nome (grep { !$vistos{$_}++ } @nomes) {
            next if $nome =~ /<|>|\.\.\.|\*/;
            my ($primeira) = $nome =~ m{^([^/]+)/};
            next unless defined $primeira && $raiz{$primeira} && !$feitos{$primeira};
            falta($pagina, $n, "path", $nome) unless -e $nome || ($pasta_citada && -e "$pasta_citada$nome");
        }
    }
    return unless @bloco;
    my ($n0, $primeira) = @{$bloco[0]};
    return unless $primeira =~ m{^\s*(?://|#|--)\s*([\w./-]+\.\w+)\b};
    my $arquivo = $1;
    my ($pasta) = $arquivo =~ m{^([^/]+)/};
    return unless defined $pasta && $raiz{$pasta} && -f $arquivo;
    my @arquivo = linhas_de($arquivo);
    my @citado = map { (my $t = $_->[1]) =~ s/\s+$//; $t } @bloco;
    # the first line of the block may be the first line of the file, or the name alone
    shift @citado if @arquivo && $citado[0] ne $arquivo[0];
    my $achou = 0;
    for my $i (0 .. @arquivo - @citado) {
        my $j = 0;
        $j++ while $j < @citado && $arquivo[$i + $j] eq $citado[$j];
        if ($j == @citado) { $achou = 1; last; }
    }
    unless ($achou) {
        print "$pagina:$n0: the block quoting `$arquivo` differs from that file\n";
        $falhas = 1;
    }
}

for my $pagina ("README.md", sort grep { m{^docs/.*\.md$} } @arquivos) {
    open(my $f, "<", $pagina) or next;
    my $em_bloco = 0;
    my @bloco;
    while (my $linha = <$f>) {
        if ($linha =~ /^\s*```/) {
            verificar_bloco($pagina, @bloco) if $em_bloco;
            @bloco = ();
            $em_bloco = !$em_bloco;
            next;
        }
        if ($em_bloco) {
            chomp(my $texto = $linha);
            push @bloco, [$., $texto];
            next;
        }
        while ($linha =~ /`([^`]+)`/g) {
            my $nome = $1;
            my $falta;
            if ($nome =~ /<|>|\.\.\.|…|\[/) {
                next;
            } elsif ($nome =~ /^(?:new\s+)?[A-Za-z_][\w:]*\(/) {
                # A routine: the last name before the first "(".
                my ($rotina) = $nome =~ /(?:^|::|\s)([A-Za-z_]\w*)\(/;
                $falta = "routine" unless $rotinas{$rotina};
            } elsif ($nome =~ m{^([^/\s=:]+)/[^\s=:]*$}) {
                next if $feitos{$1} || !$raiz{$1};
                $falta = "path" unless existe_caminho($nome);
            } elsif ($nome =~ /^\w[\w.+-]*$/ && $nome =~ $fonte) {
                $falta = "file" unless $nomes{$nome};
            } elsif ($nome =~ /^(?:[A-Z]\w*\.)?([A-Z][A-Za-z0-9]*[a-z][A-Za-z0-9]*)$/ && ($1 =~ tr/A-Z//) >= 3 && $1 !~ /^Q[A-Z]/) {
                # A test (or another name) written without its parentheses;
                # the classes of Qt (QDataStream) are left out.
                $falta = "name" unless $palavras{$1};
            }
            falta($pagina, $., $falta, $nome) if $falta;
        }
    }
}
exit $falhas;
'
