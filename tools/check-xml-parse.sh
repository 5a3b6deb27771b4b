#!/usr/bin/env bash
# Fails when the game parses XML anywhere but its one padded reader. TinyXML reads past the end of a
# document cut inside a UTF-8 character unless the text has a zero tail, so every TinyXML parse goes through
# ParseXmlText (foundation/XmlReaders.cpp) and every RapidXml parse through Xml::Parse (render/XmlNodes.h).
# Names the file and line of any other Parse or LoadFile of a TinyXML object and any other RapidXml parse.
#   tools/check-xml-parse.sh [FOLDER...]   the game's folders by default
set -euo pipefail
cd "$(dirname "$0")/.."

folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
  for dir in platform foundation render sound gui script widgets profile Movie game map menu screens shell; do
    [ -d "$dir" ] && folders+=("$dir")
  done
fi

find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z |
  xargs -0 perl -e '
    my %allowed = map { $_ => 1 } ("foundation/XmlReaders.cpp", "render/XmlNodes.h");
    my (%lines, %tinyNames);
    for my $file (@ARGV) {
      open(my $in, "<", $file) or die "$file: $!";
      my @text = map { s{//.*$}{}r } <$in>;
      close $in;
      $lines{$file} = \@text;
      # Every name declared as a TinyXML object, reference, pointer or smart pointer, anywhere.
      for (@text) {
        $tinyNames{$1} = 1 while /\bTiXml\w+\s*(?:const\s*)?[&*]*\s*>?\s*[&*]*\s*(\w+)\s*[;,=(){\[]/g;
        $tinyNames{$1} = 1 while /\bauto\s*[&*]*\s*(\w+)\s*=.*\bTiXml\w+/g;
      }
    }
    my $names = join("|", map { quotemeta } sort keys %tinyNames) || "(?!)";
    my $bad = 0;
    for my $file (sort keys %lines) {
      my $path = $file =~ s{^\./}{}r;
      next if $allowed{$path};
      my $n = 0;
      for (@{$lines{$file}}) {
        $n++;
        my $why;
        $why = "parses a TinyXML object directly"
          if /\b(?:$names)\s*(?:\.|->)\s*(?:Parse|LoadFile)\s*\(/ || /\bTiXml\w+\s*(?:\([^()]*\))?\s*(?:\.|::)\s*(?:Parse|LoadFile)\s*\(/;
        $why = "parses with RapidXml directly" if /(?:\.|->)\s*parse\s*</ || /\brapidxml::file\b/;
        if ($why) {
          chomp(my $line = $_);
          $line =~ s/^\s+//;
          print "$path:$n: $why (use LoadXmlFile, LoadXmlWholeFile, LoadXmlDocument, ParseXmlText or Xml::Parse): $line\n";
          $bad = 1;
        }
      }
    }
    exit 1 if $bad;
    print "Every XML parse goes through the padded reader.\n";
  ' || exit 1
