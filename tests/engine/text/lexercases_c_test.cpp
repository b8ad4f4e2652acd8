// The C family of lexers and the other brace languages (C#, Java, JavaScript, TypeScript, Go,
// Rust, CSS) over their fixtures.

#include "lexerfixture.h"

#include "engine/text/library/lexerlibrary.h"

#include <gtest/gtest.h>

// Each entry pairs a piece of the fixture with the name of the style expected on it. The pieces
// are C++ literals: "\"%d\\n\"" means the source text "%d\n", with backslash and n as two
// characters, while a single \n is a real line break, as in the comment over two lines. An include
// is one piece with its header name, but #define is expected on its own.
TEST(LexerCases, C)
{
    CheckLexerCase({u"C.sur"_qs, u"c.c"_qs,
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

// The apostrophe in 1'024 and 0xFF'FFu separates digits and must not open a character literal. The
// raw string ends only at )re", so the brackets inside its pattern do not close it, and the
// prefixes L and u8 belong to their literals. An unclosed comment runs past its line break and
// swallows what follows, so the fixture can hold it only at the end.
TEST(LexerCases, Cpp)
{
    CheckLexerCase({u"C++.sur"_qs, u"cpp.cpp"_qs,
        {
            {u"// A small ring buffer for the lexer test."_qs, u"Commentaire"_qs},
            {u"#include <array>"_qs, u"Preprocesseur"_qs},
            {u"\"config.h\""_qs, u"Chaine"_qs},
            {u"1'024"_qs, u"Nombre"_qs},
            {u"#pragma region"_qs, u"Preprocesseur"_qs},
            {u"/* A fixed-size ring:\n   the oldest item is dropped when full. */"_qs,
                u"Commentaire"_qs},
            {u"template"_qs, u"Mot cle"_qs},
            {u"size_t"_qs, u"Type"_qs},
            {u"array"_qs, u"Type"_qs, 2},
            {u"Ring"_qs, u"Texte"_qs},
            {u"noexcept"_qs, u"Mot cle"_qs},
            {u"%"_qs, u"Operateur"_qs},
            {u" and "_qs, u"Mot cle"_qs},
            {u"#pragma endregion"_qs, u"Preprocesseur"_qs},
            {u"R\"re(^\\d+(\\.\\d+)?$)re\""_qs, u"Chaine"_qs},
            {u"0xFF'FFu"_qs, u"Nombre"_qs},
            {u"2.5e-3"_qs, u"Nombre"_qs},
            {u"wchar_t"_qs, u"Type"_qs},
            {u"L'\\t'"_qs, u"Chaine"_qs},
            {u"u8\"caf\\u00e9 \\\"ok\\\"\""_qs, u"Chaine"_qs},
            {u"/* never closed\n"_qs, u"Commentaire"_qs},
        },
        u"6-30 7-29 12-28 15-23 16-18 18-20"_qs});
}

// In a verbatim string the backslash is plain and a doubled quote stands for one: in
// @"C:\orders\""new""" a lexer that took \" as an escape would end the string at the next quote,
// before new. The interpolated string comes in three pieces around its two holes, and the format
// :D3 already counts as string again. Attributes such as Serializable share the style of the
// directives.
TEST(LexerCases, CSharp)
{
    CheckLexerCase({u"C#.sur"_qs, u"csharp.cs"_qs,
        {
            {u"// Orders for the lexer test."_qs, u"Commentaire"_qs},
            {u"using"_qs, u"Mot cle"_qs},
            {u"#region"_qs, u"Preprocesseur"_qs},
            {u"Serializable"_qs, u"Preprocesseur"_qs},
            {u"sealed"_qs, u"Mot cle"_qs},
            {u"string"_qs, u"Type"_qs},
            {u"decimal"_qs, u"Type"_qs},
            {u"0.0m"_qs, u"Nombre"_qs},
            {u"/* Adds a line and\n           keeps the total. */"_qs, u"Commentaire"_qs},
            {u"<="_qs, u"Operateur"_qs},
            // The code in the holes of an interpolated string is code.
            {u"$\"bad count {"_qs, u"Chaine"_qs},
            {u"count"_qs, u"Texte"_qs, 4},
            {u":D3} for \\\"{"_qs, u"Chaine"_qs},
            {u"}\\\"\""_qs, u"Chaine"_qs},
            {u"1.5e2"_qs, u"Nombre"_qs},
            {u"@\"C:\\orders\\\"\"new\"\"\""_qs, u"Chaine"_qs},
            {u"'\\n'"_qs, u"Chaine"_qs},
            {u"0xFF_FFL"_qs, u"Nombre"_qs},
            {u"\"\"\"{\"id\": 1}\"\"\""_qs, u"Chaine"_qs},
            {u"#endregion"_qs, u"Preprocesseur"_qs},
            {u"@\"never closed\n"_qs, u"Chaine"_qs},
        },
        u"5-30 7-29 10-28 17-22"_qs});
}

// The text block keeps its line breaks and the single quotes of "main" inside one string, since
// only three quotes close it. In '\'' the escaped quote does not end the literal. The hyphen of
// non-sealed is part of the keyword, not a minus, just as the sign in 1.5e-3d is part of the
// number.
TEST(LexerCases, Java)
{
    CheckLexerCase({u"Java.sur"_qs, u"Main.java"_qs,
        {
            {u"package"_qs, u"Mot cle"_qs},
            {u"/**\n * Prints the orders for the lexer test.\n */"_qs, u"Commentaire"_qs},
            {u"@SuppressWarnings"_qs, u"Preprocesseur"_qs},
            {u"\"unchecked\""_qs, u"Chaine"_qs},
            {u"final"_qs, u"Mot cle"_qs},
            {u"long"_qs, u"Type"_qs},
            {u"10_000L"_qs, u"Nombre"_qs},
            {u"1.5e-3d"_qs, u"Nombre"_qs},
            {u"@Override"_qs, u"Preprocesseur"_qs},
            {u"String"_qs, u"Type"_qs},
            {u"\"\"\"\n            Shop: \"main\"\n            \"\"\""_qs, u"Chaine"_qs},
            {u"// count the long names"_qs, u"Commentaire"_qs},
            {u"0x1F"_qs, u"Nombre"_qs},
            {u"'\\''"_qs, u"Chaine"_qs},
            {u"&&"_qs, u"Operateur"_qs},
            {u"Main"_qs, u"Texte"_qs},
            {u"permits"_qs, u"Mot cle"_qs},
            {u"non-sealed"_qs, u"Mot cle"_qs},
            {u"/* never closed\n"_qs, u"Commentaire"_qs},
        },
        u"9-30 14-18 20-29 23-27 24-26"_qs});
}

// A slash is ambiguous here: after an arrow an expression starts, so /\d/ is a regular expression,
// while after a closing bracket the slash divides. Template strings need a memory of nesting: the
// brace closing a hole returns to the string around it, so "} words`" ends the inner template and
// "}\nlines`" later ends the outer one. Inside the holes this and total keep their code styles.
TEST(LexerCases, JavaScript)
{
    CheckLexerCase({u"JavaScript.sur"_qs, u"app.js"_qs,
        {
            {u"#!/usr/bin/env node"_qs, u"Preprocesseur"_qs},
            {u"// Counts the words of a file for the lexer test."_qs, u"Commentaire"_qs},
            {u"import"_qs, u"Mot cle"_qs},
            {u"'node:fs/promises'"_qs, u"Chaine"_qs},
            {u"/[a-z\\u00e0-\\u00ff]+/gi"_qs, u"Echappement"_qs},
            {u"0x10"_qs, u"Nombre"_qs},
            {u"1.5e3"_qs, u"Nombre"_qs},
            {u"9007199254740993n"_qs, u"Nombre"_qs},
            {u"/* Reads the file and\n   returns the counts. */"_qs, u"Commentaire"_qs},
            {u"async"_qs, u"Mot cle"_qs},
            {u"\"utf8\""_qs, u"Chaine"_qs},
            {u"Map"_qs, u"Type"_qs},
            {u"??"_qs, u"Operateur"_qs},
            {u"/\\d/"_qs, u"Echappement"_qs}, // after an arrow
            {u"set"_qs, u"Texte"_qs},         // a method, not an accessor
            {u"countWords"_qs, u"Texte"_qs},
            {u") / "_qs, u"Operateur"_qs},
            // The code in a template's holes is code.
            {u"`${"_qs, u"Chaine"_qs},
            {u"this"_qs, u"Mot cle"_qs},
            {u"}: ${"_qs, u"Chaine"_qs},
            {u"total"_qs, u"Texte"_qs, 2},
            {u"} words`"_qs, u"Chaine"_qs}, // a template inside a hole
            {u"'one'"_qs, u"Chaine"_qs},
            {u"}\nlines`"_qs, u"Chaine"_qs},
            {u"`never closed\n"_qs, u"Chaine"_qs},
        },
        u"10-20 13-18 14-16 22-29 24-28"_qs});
}

// The template `${...}-${...}` is split into opening, middle and closing pieces, with pattern
// between them styled as code. The blanks around as pin the operator word, so that the same
// letters inside a longer name are not meant. The words void and undefined count as types, and the
// flag u belongs to the regular expression before it.
TEST(LexerCases, TypeScript)
{
    CheckLexerCase({u"TypeScript.sur"_qs, u"shop.ts"_qs,
        {
            {u"// A typed shop for the lexer test."_qs, u"Commentaire"_qs},
            {u"'./di'"_qs, u"Chaine"_qs},
            {u"interface"_qs, u"Mot cle"_qs},
            {u"string"_qs, u"Type"_qs},
            {u"number"_qs, u"Type"_qs},
            {u"enum"_qs, u"Mot cle"_qs},
            {u"0b10"_qs, u"Nombre"_qs},
            {u"/* The cart keeps\n   its items in order. */"_qs, u"Commentaire"_qs},
            {u"@Injectable"_qs, u"Preprocesseur"_qs},
            {u"extends"_qs, u"Mot cle"_qs},
            {u"readonly"_qs, u"Mot cle"_qs},
            {u"void"_qs, u"Type"_qs},
            {u"==="_qs, u"Operateur"_qs},
            {u"undefined"_qs, u"Type"_qs},
            {u"\"no price for \""_qs, u"Chaine"_qs},
            {u"0.0"_qs, u"Nombre"_qs},
            {u"/^\\w+$/u"_qs, u"Echappement"_qs},
            {u"`${"_qs, u"Chaine"_qs},
            {u"}-${"_qs, u"Chaine"_qs},
            {u"pattern"_qs, u"Texte"_qs, 2},
            {u"}`"_qs, u"Chaine"_qs},
            {u" as "_qs, u"Mot cle"_qs},
            {u"/* never closed\n"_qs, u"Commentaire"_qs},
        },
        u"4-7 14-32 17-22 18-20 24-26 28-31"_qs});
}

// A string in back quotes may run over lines, so "`usage:\n  shop [file]`" is one piece, whereas
// '\'' shows that an escaped quote does not close a rune. Errorf stays plain text: a library
// function gets no style of its own. In 1_000 the underscore belongs to the number.
TEST(LexerCases, Go)
{
    CheckLexerCase({u"Go.sur"_qs, u"main.go"_qs,
        {
            {u"// Package shop sums orders for the lexer test."_qs, u"Commentaire"_qs},
            {u"package"_qs, u"Mot cle"_qs},
            {u"\"fmt\""_qs, u"Chaine"_qs},
            {u"/* Order is one line\n   of a bill. */"_qs, u"Commentaire"_qs},
            {u"struct"_qs, u"Mot cle"_qs},
            {u"float64"_qs, u"Type"_qs},
            {u"0x1F"_qs, u"Nombre"_qs},
            {u"1.5e-3"_qs, u"Nombre"_qs},
            {u"func"_qs, u"Mot cle"_qs},
            {u"range"_qs, u"Mot cle"_qs},
            {u":="_qs, u"Operateur"_qs},
            {u"Errorf"_qs, u"Texte"_qs},
            {u"\"too many %q\""_qs, u"Chaine"_qs},
            {u"+="_qs, u"Operateur"_qs},
            {u"'\\t'"_qs, u"Chaine"_qs},
            {u"'\\''"_qs, u"Chaine"_qs},
            {u"`usage:\n  shop [file]`"_qs, u"Chaine"_qs},
            {u"1_000"_qs, u"Nombre"_qs},
            {u"/* never closed\n"_qs, u"Commentaire"_qs},
        },
        u"4-7 11-15 20-28 21-26 22-24"_qs});
}

TEST(LexerCases, Rust)
{
    CheckLexerCase({u"Rust.sur"_qs, u"main.rs"_qs,
        {
            {u"//! A small stack for the lexer test."_qs, u"Commentaire"_qs},
            {u"use"_qs, u"Mot cle"_qs},
            {u"/// A stack of borrowed names."_qs, u"Commentaire"_qs},
            {u"#[derive(Debug, Clone)]"_qs, u"Preprocesseur"_qs},
            {u"'a"_qs, u"Type"_qs},
            {u"Vec"_qs, u"Type"_qs},
            {u"/* Pushing and popping;\n   /* nested comments */ are allowed. */"_qs,
                u"Commentaire"_qs},
            {u"impl"_qs, u"Mot cle"_qs},
            {u"mut"_qs, u"Mot cle"_qs},
            {u"->"_qs, u"Operateur"_qs},
            {u"usize"_qs, u"Type"_qs},
            {u"'_"_qs, u"Type"_qs},
            {u"','"_qs, u"Chaine"_qs},
            {u"'\\u{1F4DA}'"_qs, u"Chaine"_qs},
            {u"r#\"^\"\\w+\"$\"#"_qs, u"Chaine"_qs},
            {u"match"_qs, u"Mot cle"_qs},
            {u"write!"_qs, u"Preprocesseur"_qs},
            {u"\"empty\\n\""_qs, u"Chaine"_qs},
            {u"0xFF_FFu32"_qs, u"Nombre"_qs},
            {u"2.5e-3"_qs, u"Nombre"_qs},
            {u"r\"never closed\n"_qs, u"Chaine"_qs},
        },
        u"6-8 12-17 13-16 19-28 20-27 23-26"_qs});
}

// The same sign means different things by place: #3a6ea5 as a value is a number, while #title as a
// selector is a type; likewise body is a tag but max-width and href are attributes. The path
// img/bg.png counts as a string although it has no quotes. The padding entry checks that property
// names are still recognised once a nested rule has closed.
TEST(LexerCases, CSS)
{
    CheckLexerCase({u"CSS.sur"_qs, u"style.css"_qs,
        {
            {u"/* Site styles\n   for the lexer test. */"_qs, u"Commentaire"_qs},
            {u"@import"_qs, u"Preprocesseur"_qs},
            {u"\"base.css\""_qs, u"Chaine"_qs},
            {u":root"_qs, u"Mot cle"_qs},
            {u"--accent"_qs, u"Attribut"_qs},
            {u"#3a6ea5"_qs, u"Nombre"_qs},
            {u"@media"_qs, u"Preprocesseur"_qs},
            {u"max-width"_qs, u"Attribut"_qs},
            {u"600px"_qs, u"Nombre"_qs},
            {u"body"_qs, u"Balise"_qs},
            {u".page"_qs, u"Type"_qs},
            {u"#title"_qs, u"Type"_qs},
            {u"::before"_qs, u"Mot cle"_qs},
            {u"\"\\2014 \""_qs, u"Chaine"_qs},
            {u"!important"_qs, u"Mot cle"_qs},
            {u"1.5em"_qs, u"Nombre"_qs},
            {u"calc"_qs, u"Type"_qs},
            {u".grid"_qs, u"Type"_qs},
            {u"href"_qs, u"Attribut"_qs},
            {u"'DejaVu Sans'"_qs, u"Chaine"_qs},
            {u"img/bg.png"_qs, u"Chaine"_qs},
            {u"red"_qs, u"Texte"_qs},
            {u":hover"_qs, u"Mot cle"_qs, 2},
            {u"padding"_qs, u"Attribut"_qs}, // after a nested rule
            {u"/* never closed\n"_qs, u"Commentaire"_qs},
        },
        u"6-8 10-20 11-16 17-19 22-25"_qs});
}

// Which shipped lexer a file name gets: headers go to C++, which reads C headers as well, so that
// namespace, template and typename in a C++ header are keywords.
TEST(LexerCases, TheShippedSetGivesEachFileNameItsLexer)
{
    const TSyntaxManager *library = TShippedLexers::Instance().Library();
    // Stops the test at once, since the loop below calls through this pointer.
    ASSERT_NE(library, nullptr);
    const struct
    {
        const char *FileName;
        // The name is compared with LexerName exactly, so it must be spelled as the library holds
        // it, for example "Script::Python" for a .py file. A null is itself an expectation: README
        // has no extension and must get no lexer at all, whereas notes.txt does get one, "Defaut".
        const char *Lexer; // nullptr: none
    } cases[] = {
        {"widget.h", "C++"},
        {"WIDGET.H", "C++"},
        {"widget.hpp", "C++"},
        {"widget.cpp", "C++"},
        {"main.c", "C"},
        {"Program.cs", "C#"},
        {"script.py", "Script::Python"},
        {"notes.txt", "Defaut"},
        {"README", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.FileName);
        // WIDGET.H and widget.h must give the same lexer, so the lookup has to ignore the case of
        // the extension.
        const TSyntAnalyzer *lexer = library->AnalyzerForFile(QString::fromLatin1(c.FileName));
        if (!c.Lexer) {
            EXPECT_EQ(lexer, nullptr);
            // Leaves before LexerName is read, as here the pointer is expected to be null.
            continue;
        }
        // ASSERT_NE returns from the whole test, so a file name that finds no lexer ends the run
        // with its label in the trace, and the cases after it are not tried.
        ASSERT_NE(lexer, nullptr);
        EXPECT_EQ(lexer->LexerName(), QString::fromLatin1(c.Lexer));
    }
}
