#!/usr/bin/perl
# Reads a screen as tmux capture-pane -e gives it and writes each cell as what a person sees:
# a character with its foreground, background and bold, and a blank with its background only
# (the foreground of a blank does not show, and the two programs set it differently). Light grey
# on black is the terminal's default colours: wine's console writes the PC's attribute 0x07 as
# the default foreground and background, the Linux editor as light grey (37) and black (40).
use strict;
use warnings;
use utf8;
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

# tmux writes a colour only where it changes: it holds on from one row to the next.
my ($fg, $bg, $bold) = ('d', 'd', 0);
while (my $line = <STDIN>) {
  chomp $line;
  my $cells = '';
  while (length $line) {
    if ($line =~ s/^\e\[([0-9;]*)m//) {
      my @codes = split /;/, ($1 eq '' ? '0' : $1);
      while (@codes) {
        my $code = shift @codes;
        if ($code == 0) { ($fg, $bg, $bold) = ('d', 'd', 0); }
        elsif ($code == 1) { $bold = 1; }
        elsif ($code == 22) { $bold = 0; }
        elsif ($code == 39 || $code == 37) { $fg = 'd'; }
        elsif ($code == 40 || $code == 49) { $bg = 'd'; }
        elsif (($code >= 30 && $code <= 37) || ($code >= 90 && $code <= 97)) { $fg = $code; }
        elsif (($code >= 41 && $code <= 47) || ($code >= 100 && $code <= 107)) { $bg = $code; }
        elsif ($code == 38 || $code == 48) {
          my $kind = shift @codes // 5;
          my $value = $kind == 5 ? (shift @codes // 0) : join(',', splice(@codes, 0, 3));
          if ($code == 38) { $fg = "c$value"; } else { $bg = "c$value"; }
        }
      }
    } elsif ($line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) {
      # any other sequence changes no cell
    } else {
      my $char = substr($line, 0, 1, '');
      $cells .= $char eq ' ' ? " [$bg]" : "$char\[$fg,$bg,$bold]";
    }
  }
  # Blanks on the default background at the end of a row are not written by either.
  $cells =~ s/( \[d\])+$//;
  print "$cells\n";
}
