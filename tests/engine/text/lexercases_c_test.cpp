// The C family of lexers over their fixtures.

#include "lexerfixture.h"

#include <gtest/gtest.h>

TEST(LexerCases, C)
{
    CheckLexerCase({u"C.sur"_qs,
                    u"c.c"_qs,
                    {
                        {u"/* A small C file\n   for the lexer test. */"_qs, u"Commentaire"_qs},
                        {u"#include <stdio.h>"_qs, u"Preprocesseur"_qs},
                        {u"#define"_qs, u"Preprocesseur"_qs},
                        {u"0x1F"_qs, u"Nombre"_qs},
                        {u"static"_qs, u"Mot cle"_qs},
                        {u"int"_qs, u"Type"_qs},
                        {u"count_words"_qs, u"Texte"_qs},
                        {u"char"_qs, u"Type"_qs},
                        {u"// words seen"_qs, u"Commentaire"_qs},
                        {u"for"_qs, u"Mot cle"_qs, 2},
                        {u"' '"_qs, u"Chaine"_qs},
                        {u"++"_qs, u"Operateur"_qs},
                        {u"'a'"_qs, u"Chaine"_qs},
                        {u"3.5e2"_qs, u"Nombre"_qs},
                        {u"\"%d\\n\""_qs, u"Chaine"_qs},
                        {u"return"_qs, u"Mot cle"_qs, 2},
                    },
                    u"7-14 9-12 17-20"_qs});
}
