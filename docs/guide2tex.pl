#!/usr/bin/perl
# Typesets the writer's guide: turns docs/latex.md (the Markdown that the
# repository shows) into a LaTeX document, so that the PDF that `texdoc zembu`
# opens and the page on screen come from one text. It knows the Markdown the
# guide uses: headings, paragraphs, lists, fenced code, tables, images,
# links, `code` (and ``code`` that holds a backtick), **bold** and
# *emphasis*.
#
#   guide2tex.pl GUIDE.md OUT.tex
use strict;
use warnings;

# Text outside code: TeX's special characters made printable.
sub esc {
    my $s = shift;
    $s =~ s/\\/\x01/g;
    $s =~ s/([#\$%&_{}])/\\$1/g;
    $s =~ s/~/\\textasciitilde{}/g;
    $s =~ s/\^/\\textasciicircum{}/g;
    $s =~ s/\x01/\\textbackslash{}/g;
    $s =~ s/</\$<\$/g;
    $s =~ s/>/\$>\$/g;
    $s =~ s/--/-{}-/g;
    return $s;
}

# Code inline: typewriter, every character as it is. The typewriter font
# holds every printable ASCII character in its place, so the special ones are
# given by their codes.
sub code {
    my $s = shift;
    $s =~ s/([\\{}#\$%&_~^<>'`"\-])/'\\char' . ord($1) . '{}'/ge;
    $s =~ s/ /\\ /g;
    return "\\texttt{$s}";
}

# Code spans become placeholders first, so that bold and emphasis may hold
# them and nothing in them is taken for markup.
sub inline {
    my $s = shift;
    my (@codes, @links);
    # ``...`` may hold a single backtick, as in Markdown
    $s =~ s/`` ?(.*?) ?``|`([^`]*)`/push @codes, $1 \/\/ $2; "\x04" . $#codes . "\x05"/ge;
    $s =~ s/\[([^\]]*)\]\(([^)]*)\)/push @links, [$1, $2]; "\x02" . $#links . "\x03"/ge;
    $s = esc($s);
    $s =~ s/\*\*(.+?)\*\*/\\textbf{$1}/g;
    $s =~ s/(?<![\\\w])\*(\S.*?)\*/\\emph{$1}/g;
    $s =~ s/\x02(\d+)\x03/esc($links[$1][0]) . "\\footnote{" . code($links[$1][1]) . "}"/ge;
    $s =~ s/\x04(\d+)\x05/code($codes[$1])/ge;
    return $s;
}

my $file = shift or die "usage: guide2tex.pl GUIDE.md OUT.tex\n";
my $outfile = shift or die "usage: guide2tex.pl GUIDE.md OUT.tex\n";
open my $out, '>', $outfile or die "$outfile: $!\n";
select $out;
open my $in, '<', $file or die "$file: $!\n";
my @lines = <$in>;
close $in;
chomp @lines;

print <<'HEAD';
\documentclass[a4paper]{article}
\usepackage{graphicx}
\usepackage{textcomp}
\setlength{\parindent}{0pt}
\setlength{\parskip}{0.6\baselineskip}
\begin{document}
HEAD

my $i = 0;
my $para = '';
sub flush { print inline($para), "\n\n" if $para ne ''; $para = ''; }
while ($i < @lines) {
    my $l = $lines[$i];
    if ($l =~ /^```/) {
        flush();
        print "{\\small\\begin{verbatim}\n";
        for ($i++; $i < @lines && $lines[$i] !~ /^```/; $i++) { print "$lines[$i]\n"; }
        print "\\end{verbatim}}\n\n";
        $i++;
        next;
    }
    if ($l =~ /^(#+)\s+(.*)$/) {
        flush();
        my $level = length $1;
        if ($level == 1) { print "\\title{", inline($2), "}\\author{}\\date{}\\maketitle\n\n"; }
        else { print "\\", ($level == 2 ? 'section*' : 'subsection*'), "{", inline($2), "}\n\n"; }
        $i++;
        next;
    }
    if ($l =~ /^!\[([^\]]*)\]\(([^)]*)\)\s*$/) {
        flush();
        print "\\begin{center}\\includegraphics[width=0.8\\linewidth]{$2}\\end{center}\n\n";
        $i++;
        next;
    }
    if ($l =~ /^\|/) {
        flush();
        my @rows;
        for (; $i < @lines && $lines[$i] =~ /^\|/; $i++) {
            next if $lines[$i] =~ /^\|[-| :]+\|\s*$/;
            my $r = $lines[$i];
            $r =~ s/^\|\s*//;
            $r =~ s/\s*\|\s*$//;
            push @rows, [map { inline($_) } split /\s*\|\s*/, $r];
        }
        my $n = @{$rows[0]};
        print "\\begin{center}\\small\\begin{tabular}{", join('', map { 'p{' . sprintf('%.2f', 0.9 / $n) . '\linewidth}' } 1 .. $n), "}\n";
        my $first = 1;
        for my $r (@rows) {
            print join(' & ', @$r), " \\\\\n";
            print "\\hline\n" if $first;
            $first = 0;
        }
        print "\\end{tabular}\\end{center}\n\n";
        next;
    }
    if ($l =~ /^\s*[-*]\s+(.*)$/) {
        flush();
        print "\\begin{itemize}\n";
        while ($i < @lines && $lines[$i] =~ /^\s*[-*]\s+(.*)$/) {
            my $item = $1;
            for ($i++; $i < @lines && $lines[$i] =~ /^\s+\S/ && $lines[$i] !~ /^\s*[-*]\s+/; $i++) {
                (my $more = $lines[$i]) =~ s/^\s+//;
                $item .= " $more";
            }
            print "\\item ", inline($item), "\n";
        }
        print "\\end{itemize}\n\n";
        next;
    }
    if ($l =~ /^\s*$/) { flush(); $i++; next; }
    $para .= ($para eq '' ? '' : ' ') . $l;
    $i++;
}
flush();
print "\\end{document}\n";
