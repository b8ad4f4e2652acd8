// Build files, patches, SQL, Pascal and COBOL lexers over their fixtures.

#include "lexerfixture.h"

#include <gtest/gtest.h>

// A make call is one Variable up to its matching parenthesis: in $(patsubst
// src/%.c,build/%.o,$(SRCS)) the first ) closes only $(SRCS). Inside quotes the string wins, and
// $(1) stays part of the Chaine "running $(1)".
TEST(LexerCases, Makefile)
{
    // The numbers on demo and build/%.o skip earlier places where the same text has another style:
    // demo stands in the opening comment, build/%.o in the patsubst call. Editing that comment or
    // that call can therefore change which occurrence is checked as a target.
    CheckLexerCase({u"Makefile.sur"_qs, u"build.mk"_qs,
        {
            {u"# Build rules for the demo program"_qs, u"Commentaire"_qs},
            {u"CC"_qs, u"Attribut"_qs},
            {u"?="_qs, u"Operateur"_qs},
            {u"CFLAGS"_qs, u"Attribut"_qs},
            {u"$(wildcard src/*.c)"_qs, u"Variable"_qs},
            {u"$(patsubst src/%.c,build/%.o,$(SRCS))"_qs, u"Variable"_qs},
            {u"override"_qs, u"Preprocesseur"_qs},
            {u"LDFLAGS"_qs, u"Attribut"_qs},
            {u"PREFIX"_qs, u"Attribut"_qs},
            {u"::="_qs, u"Operateur"_qs},
            {u"-include"_qs, u"Preprocesseur"_qs},
            {u"ifeq"_qs, u"Preprocesseur"_qs},
            {u"else"_qs, u"Preprocesseur"_qs},
            {u"define"_qs, u"Preprocesseur"_qs},
            {u"\"running $(1)\""_qs, u"Chaine"_qs},
            {u".PHONY"_qs, u"Balise"_qs},
            {u"demo"_qs, u"Balise"_qs, 3},
            {u"build/%.o"_qs, u"Balise"_qs, 2},
            {u"$@"_qs, u"Variable"_qs},
            {u"$^"_qs, u"Variable"_qs},
            {u"$<"_qs, u"Variable"_qs},
            {u"${@}"_qs, u"Variable"_qs},
            {u"-c"_qs, u"Texte"_qs},
            {u"# keep the sources"_qs, u"Commentaire"_qs},
            {u"1"_qs, u"Nombre"_qs},
        },
        u"11-15 17-20"_qs});
}

// Three dashes are ambiguous: "--- a/src/parse.c" is a file header, but "--- old note" is a
// removed line whose own text begins with two dashes. The line alone cannot decide it; its place
// inside a hunk does.
TEST(LexerCases, Diff)
{
    CheckLexerCase({u"Diff.sur"_qs, u"fix.diff"_qs,
        {
            {u"diff --git a/src/parse.c b/src/parse.c"_qs, u"Balise"_qs},
            {u"index 3f2a1b0..7c9d4e2 100644"_qs, u"Balise"_qs},
            {u"--- a/src/parse.c"_qs, u"Balise"_qs},
            {u"+++ b/src/parse.c"_qs, u"Balise"_qs},
            {u"@@ -10,7 +10,8 @@ static int parse_line(const char *line)"_qs, u"Preprocesseur"_qs},
            {u"     int n = 0;"_qs, u"Texte"_qs},
            {u"-        return -1;"_qs, u"Suppression"_qs},
            {u"+    /* empty input is no error */"_qs, u"Ajout"_qs},
            {u"\\ No newline at end of file"_qs, u"Commentaire"_qs},
            {u"new file mode 100644"_qs, u"Balise"_qs},
            {u"--- /dev/null"_qs, u"Balise"_qs},
            {u"+--- a sub-title line ---"_qs, u"Ajout"_qs},
            {u"--- old note"_qs, u"Suppression"_qs},
        },
        u"1-21 5-15 16-21 22-29 27-29 30-35 33-35"_qs});
}

// Keywords count in either case, CREATE TABLE as well as select. The kind of quote matters: single
// quotes make a Chaine, with '' as a quote inside it, while double quotes name an identifier, so
// "Total" is Texte.
TEST(LexerCases, SQL)
{
    // CREATE TABLE and END IF are single entries, so both words and the space between them must
    // share a style. No range is two lines long, so the two-line comment does not fold.
    CheckLexerCase({u"SQL.sur"_qs, u"orders.sql"_qs,
        {
            {u"-- Orders that are late, by customer"_qs, u"Commentaire"_qs},
            {u"/* Schema and report,\n   written for the lexer test */"_qs, u"Commentaire"_qs},
            {u"CREATE TABLE"_qs, u"Mot cle"_qs},
            {u"INTEGER"_qs, u"Type"_qs},
            {u"VARCHAR"_qs, u"Type"_qs},
            {u"80"_qs, u"Nombre"_qs},
            {u"0.0"_qs, u"Nombre"_qs},
            {u"select"_qs, u"Mot cle"_qs},
            {u"count"_qs, u"Type"_qs},
            {u"\"Total\""_qs, u"Texte"_qs},
            {u":cutoff"_qs, u"Variable"_qs},
            {u"'it''s late'"_qs, u"Chaine"_qs},
            {u"<>"_qs, u"Operateur"_qs},
            {u"having"_qs, u"Mot cle"_qs},
            {u"1.5e3"_qs, u"Nombre"_qs},
            {u"BEGIN"_qs, u"Mot cle"_qs},
            {u"0x10"_qs, u"Nombre"_qs},
            {u"@@rowcount"_qs, u"Variable"_qs},
            {u"END IF"_qs, u"Mot cle"_qs},
            {u"close_orders"_qs, u"Texte"_qs},
        },
        u"4-9 19-31 21-24 26-30 27-29"_qs});
}

// The dollar sign has two roles: right after { it makes a directive, as {$IFDEF FPC} against the
// comment { stray }, and before hexadecimal digits it makes a number, as $FF. Within (* *) it has
// neither, and $00BBGGRR stays Commentaire.
TEST(LexerCases, Pascal)
{
    // Character codes such as #13#10 are Chaine like quoted text. The last three ranges nest,
    // 28-31 in 27-34 in 26-35, so each block must take its own end; one end too many or too few
    // would move the outer ranges.
    CheckLexerCase({u"Pascal.sur"_qs, u"shapes.pas"_qs,
        {
            {u"unit"_qs, u"Mot cle"_qs},
            {u"{$IFDEF FPC}"_qs, u"Preprocesseur"_qs},
            {u"{$MODE DELPHI}"_qs, u"Preprocesseur"_qs},
            {u"interface"_qs, u"Mot cle"_qs},
            {u"class"_qs, u"Mot cle"_qs},
            {u"record"_qs, u"Mot cle"_qs},
            {u"string"_qs, u"Mot cle"_qs},
            {u"20"_qs, u"Nombre"_qs},
            {u"Double"_qs, u"Type"_qs},
            {u"Cardinal"_qs, u"Type"_qs},
            {u"(* BGR, as $00BBGGRR *)"_qs, u"Commentaire"_qs},
            {u"private"_qs, u"Mot cle"_qs},
            {u"TCanvas"_qs, u"Texte"_qs},
            {u"'Cercle d''un rayon '"_qs, u"Chaine"_qs},
            {u"#13#10"_qs, u"Chaine"_qs},
            {u":="_qs, u"Operateur"_qs},
            {u"$FF"_qs, u"Nombre"_qs},
            {u"1.5e2"_qs, u"Nombre"_qs},
            {u"{ stray }"_qs, u"Commentaire"_qs},
            {u"except"_qs, u"Mot cle"_qs},
            {u"// never here"_qs, u"Commentaire"_qs},
        },
        // The variant part of the record ends with the record's own "end".
        u"9-14 16-21 26-35 27-34 28-31"_qs});
}

// Fixed-format COBOL keeps columns 1 to 6 for sequence numbers, so 000100 is Commentaire and not
// Nombre. HELLO and OVERTIME look like ordinary words, yet must be Commentaire as well. An
// indicator * or / also makes its line a comment.
TEST(LexerCases, COBOL)
{
    // The spaces in " 01 " keep the level number apart from 000100, which contains the same two
    // digits under another style. Hyphens belong to the word: WS-I is one name with no minus in
    // it, and END-PERFORM one keyword.
    CheckLexerCase({u"COBOL.sur"_qs, u"payroll.cbl"_qs,
        {
            {u"000100"_qs, u"Commentaire"_qs},
            {u"IDENTIFICATION DIVISION"_qs, u"Balise"_qs},
            {u"HELLO"_qs, u"Commentaire"_qs},
            {u"PROGRAM-ID"_qs, u"Mot cle"_qs},
            {u"*> Adds up the hours of the week"_qs, u"Commentaire"_qs},
            {u"* Hours are kept in hundredths"_qs, u"Commentaire"_qs},
            {u"WORKING-STORAGE SECTION"_qs, u"Balise"_qs},
            {u" 01 "_qs, u"Nombre"_qs},
            {u"PIC 9(3)V99"_qs, u"Type"_qs},
            {u"ZERO"_qs, u"Mot cle"_qs},
            {u"COMP-3"_qs, u"Mot cle"_qs},
            {u"12.50"_qs, u"Nombre"_qs},
            {u"\"DUPONT\""_qs, u"Chaine"_qs},
            {u"/ New page: the procedures"_qs, u"Commentaire"_qs},
            {u"MAIN-PARA"_qs, u"Balise"_qs},
            {u"PERFORM VARYING"_qs, u"Mot cle"_qs},
            {u"WS-I"_qs, u"Texte"_qs, 2},
            {u"END-PERFORM"_qs, u"Mot cle"_qs},
            {u"OVERTIME"_qs, u"Commentaire"_qs},
            {u"EVALUATE"_qs, u"Mot cle"_qs},
            {u"'TOO MANY HOURS'"_qs, u"Chaine"_qs},
            {u"*> flag it"_qs, u"Commentaire"_qs},
            {u"COMPUTE"_qs, u"Mot cle"_qs},
            {u"END-IF"_qs, u"Mot cle"_qs},
            {u"STOP RUN"_qs, u"Mot cle"_qs},
        },
        u"16-18 19-26 20-25 27-29"_qs});
}
