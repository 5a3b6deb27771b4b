#!/usr/bin/env bash
# Keeps the folders layered. Fails, naming the file and line, when
#   - a source file includes a folder of a higher layer, or a library of the CMake files links one;
#   - folders include each other, or their libraries link each other, in a circle (also within one layer).
# Layers from the bottom:
#   0 log   1 platform   2 foundation   3 render, sound   4 gui   5 script
#   6 widgets, profile, Movie   7 game   8 map, menu, screens   9 script/wrap (the bindings)   10 shell
# The script core (the Lua state and its runners) sits on the GUI; the bindings sit above every class they
# bind, and a library takes the layer of its highest source. Tests, benchmarks and tools are outside.
#   tools/check-layers.sh [ROOT]   the repository by default
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

folders=()
for dir in log platform foundation render sound gui script widgets profile Movie game map menu screens shell; do
  [ -d "$dir" ] && folders+=("$dir")
done

find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' -o -name CMakeLists.txt \) \
  -print0 | sort -z |
  perl -0 -e '
    use strict;
    use warnings;
    my %layer = (log => 0, platform => 1, foundation => 2, render => 3, sound => 3, gui => 4, script => 5,
                 widgets => 6, profile => 6, Movie => 6, game => 7, map => 8, menu => 8, screens => 8,
                 "script/wrap" => 9, shell => 10);
    sub folder {
        my ($path) = @_;
        return "script/wrap" if $path =~ m{^script/wrap/};
        return $path =~ m{^([^/]+)/} && exists $layer{$1} ? $1 : undef;
    }

    my $bad = 0;
    my (%includes, %links);    # folder -> folder -> first "file:line: what"
    my (%targetFolder, @linkRows);
    my @files = <STDIN>;
    chomp @files;
    for my $file (@files) {
        open(my $in, "<", $file) or die "$file: $!";
        my $text = do { local $/; <$in> };
        my $own = folder($file);
        if ($file !~ m{CMakeLists\.txt$}) {
            my $line = 0;
            for (split /\n/, $text) {
                ++$line;
                next unless /^\s*#\s*include\s+"([^"]+)"/;
                my $theirs = folder($1);
                next unless defined $theirs;
                my $where = "$file:$line: includes \"$1\"";
                if ($layer{$theirs} > $layer{$own}) {
                    print "$where, a layer above its own\n";
                    $bad = 1;
                }
                $includes{$own}{$theirs} //= $where if $theirs ne $own;
            }
            next;
        }
        # CMake: the libraries a folder defines, the folder of their highest source, and what they link.
        (my $dir = $file) =~ s{/CMakeLists\.txt$}{};
        (my $code = $text) =~ s/#[^\n]*//g;
        while ($code =~ /\b(orvanthe_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)/g) {
            my ($call, $args, $start) = ($1, $2, $-[2]);
            my ($name, $section, $top) = (undef, $call eq "target_link_libraries" ? "LIBS" : "SOURCES", $own);
            while ($args =~ /(\S+)/g) {
                my ($word, $at) = ($1, $start + $-[1]);
                if (!defined $name) { $name = $word; next; }
                if ($word =~ /^(SOURCES)$/) { $section = "SOURCES"; next; }
                if ($word =~ /^(PUBLIC_LIBS|PRIVATE_LIBS|PUBLIC|PRIVATE|INTERFACE)$/) { $section = "LIBS"; next; }
                if ($section eq "SOURCES") {
                    my $source = folder("$dir/$word");
                    $top = $source if defined $source && $layer{$source} > $layer{$top};
                } elsif ($word =~ /^orv_\w+$/) {
                    my $line = 1 + (substr($code, 0, $at) =~ tr/\n//);
                    push @linkRows, [$name, $word, "$file:$line: $name links $word"];
                }
            }
            $targetFolder{$name} = $top if $call ne "target_link_libraries";
        }
    }
    for my $row (@linkRows) {
        my ($from, $to, $where) = @$row;
        next unless exists $targetFolder{$from} && exists $targetFolder{$to};
        my ($own, $theirs) = ($targetFolder{$from}, $targetFolder{$to});
        if ($layer{$theirs} > $layer{$own}) {
            print "$where, a layer above its own\n";
            $bad = 1;
        }
        $links{$own}{$theirs} //= $where if $theirs ne $own;
    }

    # Circles: the strongly connected groups of more than one folder, each shown by the arrows inside it.
    sub circles {
        my ($edges) = @_;
        my (%index, %low, %onStack, @stack, @groups);
        my $next = 0;
        my $visit;
        $visit = sub {
            my ($v) = @_;
            $index{$v} = $low{$v} = $next++;
            push @stack, $v;
            $onStack{$v} = 1;
            for my $w (sort keys %{ $edges->{$v} || {} }) {
                if (!exists $index{$w}) {
                    $visit->($w);
                    $low{$v} = $low{$w} if $low{$w} < $low{$v};
                } elsif ($onStack{$w} && $index{$w} < $low{$v}) {
                    $low{$v} = $index{$w};
                }
            }
            return unless $low{$v} == $index{$v};
            my @group;
            while (1) {
                my $w = pop @stack;
                $onStack{$w} = 0;
                push @group, $w;
                last if $w eq $v;
            }
            push @groups, [sort @group] if @group > 1;
        };
        $visit->($_) for grep { !exists $index{$_} } sort keys %$edges;
        return @groups;
    }
    for my $kind (["includes", \%includes], ["links", \%links]) {
        my ($what, $edges) = @$kind;
        for my $group (circles($edges)) {
            my %in = map { $_ => 1 } @$group;
            print "a circle of $what between " . join(", ", @$group) . ":\n";
            for my $from (@$group) {
                print "  $edges->{$from}{$_}\n" for grep { $in{$_} } sort keys %{ $edges->{$from} };
            }
            $bad = 1;
        }
    }
    exit 1 if $bad;
    print "Every include and link points down, and no folders form a circle.\n";
  '
