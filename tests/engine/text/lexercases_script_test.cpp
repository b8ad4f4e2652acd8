// The scripting languages' lexers over their fixtures: heredocs, interpolation, long brackets,
// and the keywords that open a block only in some places.

#include "lexerfixture.h"

#include <gtest/gtest.h>

// A prefix is part of its string: f, r and b are Chaine together with the quotes. The f-string
// also stays whole, so {count} and {n} get no style of their own.
TEST(LexerCases, Python)
{
    // The entry for class carries a 4 because the same letters also occur inside longer words,
    // such as @dataclass, and only the keyword is meant. The docstring is one Chaine across its
    // blank line. It covers three lines and the only range, 18-22, covers five, so the docstring
    // has no fold of its own.
    CheckLexerCase({u"Python.sur"_qs, u"script.py"_qs,
        {
            {u"#!/usr/bin/env python3"_qs, u"Preprocesseur"_qs},
            {u"# Sums the sizes"_qs, u"Commentaire"_qs},
            {u"import"_qs, u"Mot cle"_qs},
            {u"@dataclass"_qs, u"Preprocesseur"_qs},
            {u"True"_qs, u"Mot cle"_qs},
            {u"class"_qs, u"Mot cle"_qs, 4},
            {u"\"\"\"One file and its size.\n\n    Sizes are in bytes.\"\"\""_qs, u"Chaine"_qs},
            {u"str"_qs, u"Type"_qs},
            {u"0x10"_qs, u"Nombre"_qs},
            {u"1.5e3"_qs, u"Nombre"_qs},
            {u"for"_qs, u"Mot cle"_qs},
            {u"'.tmp'"_qs, u"Chaine"_qs},
            {u"not"_qs, u"Mot cle"_qs},
            {u"\"__main__\""_qs, u"Chaine"_qs},
            {u"len"_qs, u"Type"_qs},
            {u"f\"{count} octets dans {n} fichiers\\n\""_qs, u"Chaine"_qs},
            {u"r'C:\\temp'"_qs, u"Chaine"_qs},
            {u"b\"raw\""_qs, u"Chaine"_qs},
            {u"SystemExit"_qs, u"Type"_qs},
            {u"entries"_qs, u"Texte"_qs},
            {u"=="_qs, u"Operateur"_qs},
        },
        u"18-22"_qs});
}

// A slash may divide or open a pattern, and only what stands before it tells which: " / " is
// Operateur, /\W+/ is Echappement. Taken wrongly, the # in /^\s*#/ would start a comment. The
// spaces in " / " also keep the entry off the slashes of #!/usr/bin/perl.
TEST(LexerCases, Perl)
{
    // A heredoc entry runs from << to the closing word, with the semicolon of the first line
    // included. Only its own word ends it, so END inside the RAW body does not. The <<~ form lets
    // the closing word be indented, here by four spaces. The ranges cover ten and six lines, while
    // the longest heredoc entry has four and the =head1 block five, so none of these folds by
    // itself.
    CheckLexerCase({u"Perl.sur"_qs, u"report.pl"_qs,
        {
            {u"#!/usr/bin/perl"_qs, u"Preprocesseur"_qs},
            {u"use"_qs, u"Mot cle"_qs},
            {u"# Counts the words"_qs, u"Commentaire"_qs},
            {u"%seen"_qs, u"Variable"_qs},
            {u"@files"_qs, u"Variable"_qs},
            {u"'-'"_qs, u"Chaine"_qs},
            {u"0x10"_qs, u"Nombre"_qs},
            {u"2.5e1"_qs, u"Nombre"_qs},
            {u" / "_qs, u"Operateur"_qs},
            {u"foreach"_qs, u"Mot cle"_qs},
            {u"open"_qs, u"Type"_qs},
            {u"\"Cannot open $file: $!\\n\""_qs, u"Chaine"_qs},
            {u"/^\\s*#/"_qs, u"Echappement"_qs},
            {u"s/\\s+$//g"_qs, u"Echappement"_qs},
            {u"$_"_qs, u"Variable"_qs},
            {u"/\\W+/"_qs, u"Echappement"_qs},
            {u"qw(un deux trois)"_qs, u"Chaine"_qs},
            {u"<<\"END\";\nReport for ${\\ scalar @files} files:\n"
             u"  @{[ join ', ', @top ]}\nEND"_qs,
                u"Chaine"_qs},
            {u"<<'RAW';\nNo $interpolation here; the line END is not the end.\nRAW"_qs,
                u"Chaine"_qs},
            {u"<<~TEXT"_qs, u"Chaine"_qs},
            {u"Indented text, $#top words\n    TEXT"_qs, u"Chaine"_qs},
            {u"printf"_qs, u"Type"_qs},
            {u"=head1 USAGE\n\nreport.pl FILE...\n\n=cut"_qs, u"Commentaire"_qs},
            {u"__END__\nAnything after this line is data."_qs, u"Commentaire"_qs},
        },
        u"9-18 11-16"_qs});
}

// Interpolation splits a string here, unlike Python's f-string: the text before #{@items.size} is
// Chaine, the braces with their content Echappement, and the rest up to the quote Chaine again.
// After the } the lexer has to be back in the string, or the closing quote would open a new one.
TEST(LexerCases, Ruby)
{
    // In #{x.class} the word class is a method call and must open no block, or the ends after it
    // would pair with the wrong openers. The ranges go four deep: 23-25 in 22-27 in 6-28 in 5-29.
    // The question mark belongs to the keyword defined?.
    CheckLexerCase({u"Ruby.sur"_qs, u"stack.rb"_qs,
        {
            {u"#!/usr/bin/env ruby"_qs, u"Preprocesseur"_qs},
            {u"# A bounded stack"_qs, u"Commentaire"_qs},
            {u"require"_qs, u"Mot cle"_qs},
            {u"'set'"_qs, u"Chaine"_qs},
            {u"module"_qs, u"Mot cle"_qs},
            {u"Stack"_qs, u"Type"_qs},
            {u":items"_qs, u"Chaine"_qs},
            {u"0x20"_qs, u"Nombre"_qs},
            {u"@items"_qs, u"Variable"_qs},
            {u"@@count"_qs, u"Variable"_qs},
            {u"\"full at "_qs, u"Chaine"_qs},
            {u"#{@items.size}"_qs, u"Echappement"_qs},
            {u" items\""_qs, u"Chaine"_qs},
            {u"unless"_qs, u"Mot cle"_qs},
            {u"while"_qs, u"Mot cle"_qs},
            {u"yield"_qs, u"Mot cle"_qs},
            {u"2.5"_qs, u"Nombre"_qs},
            {u"3e2"_qs, u"Nombre"_qs},
            {u"\"got "_qs, u"Chaine"_qs},
            {u"#{x.class}"_qs, u"Echappement"_qs},
            {u")\""_qs, u"Chaine"_qs},
            {u"$stdout"_qs, u"Variable"_qs},
            {u"%w[a b]"_qs, u"Chaine"_qs},
            {u"/^a/i"_qs, u"Echappement"_qs},
            {u"defined?"_qs, u"Mot cle"_qs},
            {u"=begin\nNotes: nothing here is code.\n=end"_qs, u"Commentaire"_qs},
        },
        // The do after while and until belongs to the loop; a block's do opens.
        u"5-29 6-28 10-14 16-20 22-27 23-25 32-34"_qs});
}

// A long bracket closes only on the same number of equals signs: the comment opened by --[==[ runs
// past ]] and stops at ]==]. In the same way the single ] of [1] does not end the [[ string.
TEST(LexerCases, Lua)
{
    // The entry for # carries a 2 because the first # is in the line #!/usr/bin/env lua; the
    // second is the length operator. The word elseif must be read whole: it continues an if and
    // shares its end, so an if counted inside it would leave a block open and upset nested ranges
    // such as 18-22 in 17-23.
    CheckLexerCase({u"Lua.sur"_qs, u"config.lua"_qs,
        {
            {u"#!/usr/bin/env lua"_qs, u"Preprocesseur"_qs},
            {u"-- Reads a simple"_qs, u"Commentaire"_qs},
            {u"--[==[ Long comment that\nholds ]] and stays a comment ]==]"_qs, u"Commentaire"_qs},
            {u"local"_qs, u"Mot cle"_qs},
            {u"\"1.2\""_qs, u"Chaine"_qs},
            {u"false"_qs, u"Mot cle"_qs},
            {u"80"_qs, u"Nombre"_qs},
            {u"0.75"_qs, u"Nombre"_qs},
            {u"0xFF"_qs, u"Nombre"_qs},
            {u"[[\nConfig file, version [1]\n]]"_qs, u"Chaine"_qs},
            {u"function"_qs, u"Mot cle"_qs},
            {u"pairs"_qs, u"Type"_qs},
            {u"elseif"_qs, u"Mot cle"_qs},
            {u"~="_qs, u"Operateur"_qs},
            {u"'bad type for '"_qs, u"Chaine"_qs},
            {u".."_qs, u"Operateur"_qs},
            {u"#"_qs, u"Operateur"_qs, 2},
            {u"until"_qs, u"Mot cle"_qs},
            {u"setmetatable"_qs, u"Type"_qs},
            {u"string"_qs, u"Type"_qs},
            {u"\"%d keys\\n\""_qs, u"Chaine"_qs},
        },
        u"7-14 16-30 17-23 18-22 26-28"_qs});
}

// A # starts a comment only at the beginning of a word, so entries#total is Texte, while $# and
// ${#done_list[@]} are Variable. Reading the latter whole also keeps the done in done_list from
// passing for the keyword that ends a loop.
TEST(LexerCases, Shell)
{
    // The first heredoc entry takes in the rest of its command line, so > "$DEST/README" is
    // expected as Chaine and not as an operator and a string. With <<- the closing word may follow
    // tabs, which is how the indented EOF ends the second one. Those tabs must stay tabs in the
    // fixture, as the shell strips no spaces there.
    CheckLexerCase({u"Shell.sur"_qs, u"backup.sh"_qs,
        {
            {u"#!/bin/bash"_qs, u"Preprocesseur"_qs},
            {u"# Backs up"_qs, u"Commentaire"_qs},
            {u"set"_qs, u"Type"_qs},
            {u"readonly"_qs, u"Mot cle"_qs},
            {u"\"${BACKUP_DIR:-/tmp/backup}\""_qs, u"Chaine"_qs},
            {u"$1"_qs, u"Variable"_qs},
            {u"for"_qs, u"Mot cle"_qs},
            {u"\"$src\""_qs, u"Chaine"_qs},
            {u"$f"_qs, u"Variable"_qs},
            {u"&&"_qs, u"Operateur"_qs},
            {u"echo"_qs, u"Type"_qs},
            {u"case"_qs, u"Mot cle"_qs},
            {u"'usage: backup.sh DIR...'"_qs, u"Chaine"_qs},
            {u";;"_qs, u"Operateur"_qs},
            {u"$#"_qs, u"Variable"_qs},
            {u"<<EOF > \"$DEST/README\"\nSaved on $(date) by $USER; \"quotes\" and # "
             u"are text here.\nEOF"_qs,
                u"Chaine"_qs},
            {u"<<-EOF\n\t\tindented body\n\tEOF"_qs, u"Chaine"_qs},
            {u"<<'END'\nno $expansion in this body\nEND"_qs, u"Chaine"_qs},
            {u"`date`"_qs, u"Echappement"_qs},
            {u"$?"_qs, u"Variable"_qs},
            {u"42"_qs, u"Nombre"_qs},
            {u"${#done_list[@]}"_qs, u"Variable"_qs},
            {u"entries#total"_qs, u"Texte"_qs},
        },
        u"7-15 9-13 10-12 17-19 24-28"_qs});
}

// One colon before a name makes a label, two make a comment: :build is Balise, ":: Usage:
// build.bat [release]" Commentaire. Variables come in four forms, %MODE%, !COUNT!, %%f and %~dp1,
// and the last two have no closing sign.
TEST(LexerCases, Batch)
{
    CheckLexerCase({u"Batch.sur"_qs, u"build.bat"_qs,
        {
            {u"@"_qs, u"Operateur"_qs},
            {u"echo"_qs, u"Type"_qs},
            {u"off"_qs, u"Mot cle"_qs},
            {u"rem Builds the project"_qs, u"Commentaire"_qs},
            {u":: Usage: build.bat [release]"_qs, u"Commentaire"_qs},
            {u"setlocal"_qs, u"Type"_qs},
            {u"\"MODE=debug\""_qs, u"Chaine"_qs},
            {u"\"release\""_qs, u"Chaine"_qs},
            {u"%MODE%"_qs, u"Variable"_qs},
            {u":build"_qs, u"Balise"_qs},
            {u"call"_qs, u"Mot cle"_qs},
            {u":error"_qs, u"Balise"_qs},
            {u"%%f"_qs, u"Variable"_qs},
            {u"exist"_qs, u"Mot cle"_qs},
            {u"!COUNT!"_qs, u"Variable"_qs},
            {u"else"_qs, u"Mot cle"_qs},
            {u"%ERRORLEVEL%"_qs, u"Variable"_qs},
            {u"neq"_qs, u"Mot cle"_qs},
            {u"0"_qs, u"Nombre"_qs},
            {u":compile"_qs, u"Balise"_qs, 2},
            {u"%~dp1"_qs, u"Variable"_qs},
            {u"cl.exe"_qs, u"Texte"_qs},
            {u":error"_qs, u"Balise"_qs, 2},
        },
        u"12-20 13-17 17-19"_qs});
}
