// The data and text lexers over their fixtures: JSON, XML, YAML, INI, Markdown (whose fenced
// code goes to the lexer of the fence's language) and the plain-text default.

#include "lexerfixture.h"

#include <gtest/gtest.h>

TEST(LexerCases, JSON)
{
    // Each entry gives a piece of the fixture's text and the style it must get; the closing string
    // lists the fold ranges as first and last line. Ranges may nest: 20-24 and 25-29 lie in 19-30,
    // and that in 2-33. None starts and ends on one line, so {} adds no range. C++ escaping
    // doubles the backslashes, so the path reads C:\\builds\\main in the fixture, itself JSON's
    // escape for single ones.
    CheckLexerCase({u"JSON.sur"_qs, u"reglages.jsonc"_qs,
        {
            {u"// Workspace settings for the build server."_qs, u"Commentaire"_qs},
            {u"/* Timeouts are in seconds;\n       the agent retries once. */"_qs,
                u"Commentaire"_qs},
            {u"\"name\""_qs, u"Attribut"_qs},
            {u"\"korvex-build\""_qs, u"Chaine"_qs},
            {u"true"_qs, u"Mot cle"_qs},
            {u"false"_qs, u"Mot cle"_qs},
            {u"null"_qs, u"Mot cle"_qs},
            {u"2.5"_qs, u"Nombre"_qs},
            {u"-1"_qs, u"Nombre"_qs},
            {u"1.2e3"_qs, u"Nombre"_qs},
            {u"\"C:\\\\builds\\\\main\""_qs, u"Chaine"_qs},
            {u"\"/srv/build/\\\"nightly\\\"\""_qs, u"Chaine"_qs},
            {u"\"tags\""_qs, u"Attribut"_qs},
            {u"\"linux\""_qs, u"Chaine"_qs},
            {u"0.75"_qs, u"Nombre"_qs},
            // A colon inside a value does not make it a key.
            {u"\"value: with a colon\""_qs, u"Chaine"_qs},
            {u"{}"_qs, u"Operateur"_qs},
        },
        u"2-33 10-14 15-18 19-30 20-24 25-29"_qs});
}

// Element content has no number style, so 12.50 stays Texte. The CDATA section is one Chaine from
// <![CDATA[ to ]]>: <brut> inside it is no tag, and its bare & starts no entity.
TEST(LexerCases, XML)
{
    // A tag without attributes is listed whole, as <dc:titre>, but one with attributes only up to
    // its name, as <catalogue, with the closing /> as an entry of its own. The = carries a 4 to
    // pick the fourth occurrence, since equals signs already stand in the XML declaration. No
    // range starts before the root element's 8-25, so the doctype closed by ]> does not fold.
    CheckLexerCase({u"XML.sur"_qs, u"catalogue.xml"_qs,
        {
            {u"<?xml"_qs, u"Preprocesseur"_qs},
            {u"version"_qs, u"Attribut"_qs},
            {u"\"1.0\""_qs, u"Chaine"_qs},
            {u"?>"_qs, u"Preprocesseur"_qs},
            {u"<?xml-stylesheet"_qs, u"Preprocesseur"_qs},
            {u"<!DOCTYPE"_qs, u"Preprocesseur"_qs},
            {u"<!ENTITY"_qs, u"Preprocesseur"_qs},
            {u"\"Korvex\""_qs, u"Chaine"_qs},
            {u"]>"_qs, u"Preprocesseur"_qs},
            {u"<!-- Library catalogue,\n     exported every night. -->"_qs, u"Commentaire"_qs},
            {u"<catalogue"_qs, u"Balise"_qs},
            {u"xmlns:dc"_qs, u"Attribut"_qs},
            {u"="_qs, u"Operateur"_qs, 4},
            {u"'fr'"_qs, u"Chaine"_qs},
            {u"<dc:titre>"_qs, u"Balise"_qs},
            {u"Les Mis"_qs, u"Texte"_qs},
            {u"&eacute;"_qs, u"Echappement"_qs},
            {u"&amp;"_qs, u"Echappement"_qs},
            {u"&#233;"_qs, u"Echappement"_qs},
            {u"&editeur;"_qs, u"Echappement"_qs},
            {u"</dc:titre>"_qs, u"Balise"_qs},
            {u"prenom"_qs, u"Attribut"_qs},
            {u"\"Victor\""_qs, u"Chaine"_qs},
            {u"/>"_qs, u"Balise"_qs},
            {u"<![CDATA[Texte <brut> & libre,\n      sur deux lignes]]>"_qs, u"Chaine"_qs},
            {u"12.50"_qs, u"Texte"_qs},
            {u"<epuise/>"_qs, u"Balise"_qs},
        },
        // Closing tags close the element of their own name; a tag written over
        // two lines folds too.
        u"8-25 9-16 11-12 13-14 17-24 19-22"_qs});
}

// A plain scalar is styled by its whole shape: 1.4 is Nombre, while web-1.example.org stays Texte
// despite its digit. The words off and yes must be Mot cle even under the %YAML 1.2 directive,
// although the core schema of 1.2 knows only true and false as booleans.
TEST(LexerCases, YAML)
{
    // Quotes do not stop a string from being a key: "quoted key" is Attribut because a colon
    // follows it, while the colon inside "registry.example.org/korvex:1.4" leaves that one Chaine.
    // In 'it''s fast' the doubled quote stands for one quote and does not end the string. The
    // ranges touch without overlapping, as the first document ends at 32 and the next begins at
    // 33.
    CheckLexerCase({u"YAML.sur"_qs, u"deploiement.yaml"_qs,
        {
            {u"# Deployment settings"_qs, u"Commentaire"_qs},
            {u"%YAML 1.2"_qs, u"Preprocesseur"_qs},
            {u"---"_qs, u"Balise"_qs},
            {u"name"_qs, u"Attribut"_qs},
            {u"korvex-web"_qs, u"Texte"_qs},
            {u"1.4"_qs, u"Nombre"_qs},
            {u"true"_qs, u"Mot cle"_qs},
            {u"off"_qs, u"Mot cle"_qs},
            {u"~"_qs, u"Mot cle"_qs},
            {u"\"registry.example.org/korvex:1.4\""_qs, u"Chaine"_qs},
            {u"'it''s fast'"_qs, u"Chaine"_qs},
            // A hash inside a plain scalar does not start a comment.
            {u"https://example.org/#deploy"_qs, u"Texte"_qs},
            {u"# the docs"_qs, u"Commentaire"_qs},
            {u"\"quoted key\""_qs, u"Attribut"_qs},
            {u"yes"_qs, u"Mot cle"_qs},
            {u"&defaults"_qs, u"Variable"_qs},
            {u"0x1F"_qs, u"Nombre"_qs},
            {u"*defaults"_qs, u"Variable"_qs},
            {u"web-1.example.org"_qs, u"Texte"_qs},
            {u"tier"_qs, u"Attribut"_qs},
            {u"front"_qs, u"Texte"_qs},
            {u"!!float"_qs, u"Type"_qs},
            {u"|"_qs, u"Operateur"_qs},
            // A block scalar's body is text, whatever it looks like.
            {u"set -e\n  echo \"deploy: start\"  # not a comment"_qs, u"Chaine"_qs},
            {u"next"_qs, u"Attribut"_qs},
            {u">-"_qs, u"Operateur"_qs},
            {u"A folded text\n  on two lines."_qs, u"Chaine"_qs},
            {u"..."_qs, u"Balise"_qs},
            {u"worker"_qs, u"Texte"_qs},
        },
        // Documents fold; nesting by indentation is beyond token rules.
        u"3-32 33-35"_qs});
}

// Brackets alone do not make a section: [Desktop Entry] is Balise, but Name[fr] is a key with a
// language suffix and must not start a fold. The apostrophe in "Korvex, l'editeur" opens no string
// either.
TEST(LexerCases, INI)
{
    // The entry for 1.0 carries a 2 because the same text occurs first inside v=1.0.3, where it is
    // Texte; the second occurrence is the value of Version. Another 1.0 put above it in the
    // fixture would shift that count. The ranges follow one another and never nest, as INI
    // sections do.
    CheckLexerCase({u"INI.sur"_qs, u"reglages.ini"_qs,
        {
            {u"; Editor settings"_qs, u"Commentaire"_qs},
            {u"# written by the installer"_qs, u"Commentaire"_qs},
            {u"[Editeur]"_qs, u"Balise"_qs},
            {u"Police"_qs, u"Attribut"_qs},
            {u"="_qs, u"Operateur"_qs},
            {u"\"Courier New\""_qs, u"Chaine"_qs},
            {u"10"_qs, u"Nombre"_qs},
            {u"-1.5"_qs, u"Nombre"_qs},
            {u"classique"_qs, u"Texte"_qs},
            {u"/usr/share/korvex"_qs, u"Texte"_qs},
            // An equals sign or a version inside a value is part of it.
            {u"https://example.org/aide?lang=fr&v=1.0.3"_qs, u"Texte"_qs},
            {u"[Desktop Entry]"_qs, u"Balise"_qs},
            {u"Name[fr]"_qs, u"Attribut"_qs},
            {u"Korvex, l'editeur"_qs, u"Texte"_qs},
            {u"korvex %F"_qs, u"Texte"_qs},
            {u"; indented comment"_qs, u"Commentaire"_qs},
            {u"Version"_qs, u"Attribut"_qs},
            {u"1.0"_qs, u"Nombre"_qs, 2},
        },
        u"4-10 12-17 19-20"_qs});
}

// The fourth field of an entry names the language whose lexer must have styled the text, which
// pins down where the hand-over happens: the opening line of the python fence is still Markdown,
// def is Python. It matters for "# salut", which would be a heading in Markdown but is a
// Commentaire inside the fence.
TEST(LexerCases, Markdown)
{
    CheckLexerCase({u"Markdown.sur"_qs, u"lisezmoi.md"_qs,
        {
            {u"# Korvex"_qs, u"Balise"_qs},
            {u"**editeur**"_qs, u"Mot cle"_qs},
            {u"*programmeurs*"_qs, u"Type"_qs},
            {u"`make test`"_qs, u"Chaine"_qs},
            {u"__gras__"_qs, u"Mot cle"_qs},
            {u"## Installation"_qs, u"Balise"_qs},
            {u"> Note : il faut Qt 6."_qs, u"Commentaire"_qs},
            {u"[le site](https://example.org/korvex)"_qs, u"Attribut"_qs},
            {u"<https://example.org>"_qs, u"Attribut"_qs},
            {u"1."_qs, u"Operateur"_qs},
            {u"\\*"_qs, u"Echappement"_qs},
            {u"```python"_qs, u"Chaine"_qs, 1, u"Markdown"_qs},
            {u"def"_qs, u"Mot cle"_qs, 1, u"Python"_qs},
            {u"\"Bonjour \""_qs, u"Chaine"_qs, 1, u"Python"_qs},
            {u"# salut"_qs, u"Commentaire"_qs, 1, u"Python"_qs},
            {u"```"_qs, u"Chaine"_qs, 2, u"Markdown"_qs},
            {u"\"$HOME\""_qs, u"Chaine"_qs, 1, u"Shell"_qs},
            {u"\"actif\""_qs, u"Attribut"_qs, 1, u"JSON"_qs},
            {u"true"_qs, u"Mot cle"_qs, 1, u"JSON"_qs},
            {u"42"_qs, u"Nombre"_qs, 1, u"JSON"_qs},
            // A fence of a language without a lexer stays one block of code.
            {u"```brainfuck\n++[>+<-]\n```"_qs, u"Chaine"_qs, 1, u"Markdown"_qs},
            {u"~~~\ntexte brut\n~~~"_qs, u"Chaine"_qs},
            {u"Titre souligne\n--------------"_qs, u"Balise"_qs},
            {u"<!-- fin du document -->"_qs, u"Commentaire"_qs},
        },
        // Sections by heading level, and the fences.
        u"1-40 5-35 16-19 21-23 25-27 29-31 33-35 37-40"_qs});
}

TEST(LexerCases, Defaut)
{
    // Each sample is a stretch of mixed text and not a single mark. In "42 et 3.14" the two
    // numbers and the word between them have to share one style.
    CheckLexerCase({u"Defaut.sur"_qs, u"notes.txt"_qs,
        {
            {u"Notes de la reunion du 3 mars"_qs, u"Texte"_qs},
            {u"\"nouveau\" format { de fichier }"_qs, u"Texte"_qs},
            {u"# pas un titre, /* pas un commentaire */"_qs, u"Texte"_qs},
            {u"begin ... end; <b>pas une balise</b>"_qs, u"Texte"_qs},
            {u"[Section] = valeur ; 'apostrophes'"_qs, u"Texte"_qs},
            {u"42 et 3.14"_qs, u"Texte"_qs},
            {u"int main() { return 0; }"_qs, u"Texte"_qs},
        },
        u""_qs});
}
