// The web lexers over their fixtures: HTML hands its style and script parts to the CSS and
// JavaScript lexers, PHP hands the page around its code to HTML.

#include "lexerfixture.h"

#include <gtest/gtest.h>

TEST(LexerCases, HTML)
{
    CheckLexerCase({u"HTML.sur"_qs, u"page.html"_qs,
        {
            {u"<!DOCTYPE"_qs, u"Preprocesseur"_qs, 1, u"HTML"_qs},
            {u"<html"_qs, u"Balise"_qs},
            {u"lang"_qs, u"Attribut"_qs},
            {u"\"fr\""_qs, u"Chaine"_qs},
            {u"<!-- the page head -->"_qs, u"Commentaire"_qs},
            {u"<style>"_qs, u"Balise"_qs, 1, u"HTML"_qs},
            {u"body"_qs, u"Balise"_qs, 1, u"CSS"_qs},
            {u"color"_qs, u"Attribut"_qs, 1, u"CSS"_qs},
            {u"#333"_qs, u"Nombre"_qs, 1, u"CSS"_qs},
            {u"</style>"_qs, u"Balise"_qs, 1, u"HTML"_qs},
            {u"class"_qs, u"Attribut"_qs},
            {u"&eacute;"_qs, u"Echappement"_qs},
            {u"&amp;"_qs, u"Echappement"_qs},
            {u"<br>"_qs, u"Balise"_qs},
            {u"function"_qs, u"Mot cle"_qs, 1, u"JavaScript"_qs},
            {u"return"_qs, u"Mot cle"_qs, 1, u"JavaScript"_qs},
            {u"\"Bonjour \""_qs, u"Chaine"_qs, 1, u"JavaScript"_qs},
            {u"// greet"_qs, u"Commentaire"_qs, 1, u"JavaScript"_qs},
            {u"</script>"_qs, u"Balise"_qs, 1, u"HTML"_qs},
            {u"<DIV"_qs, u"Balise"_qs},
            {u"id"_qs, u"Attribut"_qs},
            {u"main"_qs, u"Chaine"_qs},
            {u"<!-- unclosed\n"_qs, u"Commentaire"_qs},
        },
        // <br> and the other void elements open nothing, nor do list items left
        // open; tag names pair without regard to case.
        u"2-23 3-8 5-7 9-22 11-15 12-14 16-21 17-20"_qs});
}

TEST(LexerCases, PHP)
{
    CheckLexerCase({u"PHP.sur"_qs, u"page.php"_qs,
        {
            {u"<body>"_qs, u"Balise"_qs, 1, u"HTML"_qs},
            {u"<?php"_qs, u"Preprocesseur"_qs},
            {u"// list the users"_qs, u"Commentaire"_qs, 1, u"PHP"_qs},
            {u"$users"_qs, u"Variable"_qs, 1, u"PHP"_qs},
            {u"array"_qs, u"Mot cle"_qs},
            {u"\"ana\""_qs, u"Chaine"_qs},
            {u"foreach"_qs, u"Mot cle"_qs},
            {u" as "_qs, u"Mot cle"_qs},
            {u"\"<li>$user</li>\""_qs, u"Chaine"_qs, 1, u"PHP"_qs},
            {u"?>"_qs, u"Preprocesseur"_qs},
            {u"/* closing\n   comment */"_qs, u"Commentaire"_qs},
            {u"0x1F"_qs, u"Nombre"_qs},
            {u"3.5"_qs, u"Nombre"_qs},
            {u"style"_qs, u"Attribut"_qs, 1, u"HTML"_qs},
            {u"fin"_qs, u"Texte"_qs, 1, u"HTML"_qs},
            {u"<?="_qs, u"Preprocesseur"_qs},
            {u"$users"_qs, u"Variable"_qs, 3, u"PHP"_qs},
            {u"var"_qs, u"Mot cle"_qs, 1, u"JavaScript"_qs},
            // The script ends at its own closing tag, not at one inside a string.
            {u"\"</div>\""_qs, u"Chaine"_qs, 1, u"JavaScript"_qs},
            {u"</body>"_qs, u"Balise"_qs, 1, u"HTML"_qs},
        },
        u"1-18 2-17 6-8 14-16"_qs});
}
