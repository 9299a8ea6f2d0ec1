#!/usr/bin/env bash
# Every path, source file and routine that README.md and the pages of docs/
# name in backticks exists in the tree. Prints each one that does not, with
# its page and line, and exits 1. Code blocks (```) are examples and are left
# out.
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
# Names with a placeholder (`<name>`, `...`, `[...]`) are patterns, not names,
# and are left out.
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

# Every name that some source calls or declares, in one pass over them.
my %rotinas;
for my $a (grep { /\.(?:cpp|h|cmake|sh|sql)$|(?:^|\/)CMakeLists\.txt$/ } @arquivos) {
    open(my $f, "<", $a) or next;
    local $/;
    my $texto = <$f>;
    $rotinas{$1} = 1 while $texto =~ /([A-Za-z_]\w*)\s*\(/g;
}

sub existe_caminho {
    my ($caminho) = @_;
    (my $sem_barra = $caminho) =~ s{/$}{};
    return -e $sem_barra unless $caminho =~ /\*/;
    my $padrao = join "[^/]*", map { quotemeta } split /\*/, $sem_barra, -1;
    return scalar grep { m{^$padrao(?:/|$)} } @arquivos;
}

my $falhas = 0;
for my $pagina ("README.md", sort grep { m{^docs/.*\.md$} } @arquivos) {
    open(my $f, "<", $pagina) or next;
    my $em_bloco = 0;
    while (my $linha = <$f>) {
        if ($linha =~ /^\s*```/) { $em_bloco = !$em_bloco; next; }
        next if $em_bloco;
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
            }
            if ($falta) {
                print "$pagina:$.: $falta `$nome` is not in the tree\n";
                $falhas = 1;
            }
        }
    }
}
exit $falhas;
'
