/*
 * Tests a line filter driven by rows of criteria. EvaluerCriteres judges a line,
 * AppliquerRemplacements writes over parts of it and SelectionnerChamps cuts it down to chosen
 * fields; TExtracteur handles a whole text, splitting it into lines and joining what is kept. Rows
 * hold their numbers as text, so the two builders convert them. The last test covers the byte
 * format in which rows are stored.
 */
#include "tools/core/extraction.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Builds a row that picks a field, counted from 1, after splitting the line at the separator. The
// final step of 2 has no effect unless the row is of type "une ligne sur".
TCritere Champ(const char *Texte, const char *Type, int Champ, const char *Condition,
    const char *Separateur = ";")
{
    return {QString::fromUtf8(Texte), QString::fromUtf8(Type), u"S"_qs, QString::number(Champ),
        QString::fromLatin1(Condition), QString::fromLatin1(Separateur), u"1"_qs, u"2"_qs};
}

// Builds a row that picks text from a column, counted from 1. Longueur matters to numérique: in
// a123b, column 2 with length 3 gives 123 and passes, with 4 it gives 123b and fails. For = the
// length of Texte counts instead.
TCritere Colonne(
    const char *Texte, const char *Type, int Colonne, const char *Condition, int Longueur = 1)
{
    return {QString::fromUtf8(Texte), QString::fromUtf8(Type), u"C"_qs, QString::number(Colonne),
        QString::fromLatin1(Condition), QString(), QString::number(Longueur), u"2"_qs};
}

TEST(Extraction, CriteriaTable)
{
    // The result starts as true and each row joins it by its own condition, from first to last.
    // For A;C;12 the first row gives true ET false, which is false, and the second gives false OU
    // true, which is true. A row whose condition is blank or unknown leaves the result alone.
    const struct
    {
        const char *Label;
        QList<TCritere> Criteres;
        // True makes case count, so C, code 67, sorts below b, code 98.
        bool Casse;
        const char *Ligne;
        bool Expected;
    } cases[] = {
        {"no criterion", {}, false, "anything", true},
        {"ET then OU, first true", {Champ("B", "=", 2, "ET"), Champ("", "numérique", 3, "OU")},
            true, "A;B;x", true},
        {"ET then OU, second true", {Champ("B", "=", 2, "ET"), Champ("", "numérique", 3, "OU")},
            true, "A;C;12", true},
        {"ET then OU, none", {Champ("B", "=", 2, "ET"), Champ("", "numérique", 3, "OU")}, true,
            "A;C;x", false},
        {"left to right: (F or T) and F",
            {Champ("x", "=", 1, "ET"), Champ("y", "=", 2, "OU"), Champ("z", "=", 3, "ET")}, true,
            "a;y;c", false},
        {"blank = by field", {Champ(" ", "=", 2, "ET")}, true, "A", true},
        {"= with case", {Champ("b", "=", 2, "ET")}, true, "a;B", false},
        {"= without case", {Champ("b", "=", 2, "ET")}, false, "a;B", true},
        {"> without case: C above B", {Champ("b", ">", 2, "ET")}, false, "a;c;x", true},
        {"> with case: c above b", {Champ("b", ">", 2, "ET")}, true, "a;c;x", true},
        {"> with case: C below b", {Champ("b", ">", 2, "ET")}, true, "a;C;x", false},
        {"<", {Champ("b", "<", 1, "ET")}, true, "a", true},
        {"<>", {Champ("b", "<>", 1, "ET")}, true, "a", true},
        {"<> same", {Champ("a", "<>", 1, "ET")}, true, "a", false},
        {">= equal", {Champ("a", ">=", 1, "ET")}, true, "a", true},
        {"<= above", {Champ("a", "<=", 1, "ET")}, true, "b", false},
        {"field past the last is empty", {Champ("", "numérique", 5, "ET")}, true, "a;b", true},
        {"alpha", {Champ("", "alpha", 1, "ET")}, true, "12", false},
        {"alpha on letters", {Champ("", "alpha", 1, "ET")}, true, "1a", true},
        {"blank separator is a space", {Champ("b", "=", 2, "ET", "")}, true, "a b c", true},
        {"column, text length", {Colonne("cd", "=", 3, "ET")}, true, "abcdef", true},
        {"column past the end", {Colonne("cd", "=", 9, "ET")}, true, "abcdef", false},
        {"column numeric with length", {Colonne("", "numérique", 2, "ET", 3)}, true, "a123b", true},
        {"column numeric too long", {Colonne("", "numérique", 2, "ET", 4)}, true, "a123b", false},
        {"une ligne sur is true", {Colonne("", "une ligne sur", 1, "ET")}, true, "x", true},
        {"row without condition is left out", {Champ("a", "=", 1, "ET"), Champ("zz", "=", 1, "")},
            true, "a", true},
        {"unknown condition keeps R", {Champ("a", "=", 1, "ET"), Champ("zz", "=", 1, "SI")}, true,
            "a", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TExtraction e;
        e.Criteres = c.Criteres;
        e.Casse = c.Casse;
        EXPECT_EQ(EvaluerCriteres(QString::fromUtf8(c.Ligne), e), c.Expected);
    }
}

TEST(Extraction, ReplacementsAndFields)
{
    // A replacement writes over the line from its column on. XYZ at column 5 of abcdef covers ef
    // and lengthens the line by one; a column past the end appends without padding. Rows apply in
    // turn, so Z at 2 overwrites the Y of the row before.
    const struct
    {
        const char *Label;
        QList<TRemplacement> Remplacements;
        const char *Ligne;
        const char *Expected;
    } cases[] = {
        {"inside", {{u"XY"_qs, u"3"_qs}}, "abcdef", "abXYef"},
        {"past the end", {{u"XY"_qs, u"10"_qs}}, "abcdef", "abcdefXY"},
        {"over the end", {{u"XYZ"_qs, u"5"_qs}}, "abcdef", "abcdXYZ"},
        {"in order", {{u"XY"_qs, u"1"_qs}, {u"Z"_qs, u"2"_qs}}, "abcdef", "XZcdef"},
        {"bad column counts as the first", {{u"Q"_qs, u"x"_qs}}, "abc", "Qbc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TExtraction e;
        e.Remplacements = c.Remplacements;
        EXPECT_EQ(
            AppliquerRemplacements(QString::fromUtf8(c.Ligne), e), QString::fromUtf8(c.Expected));
    }

    TExtraction e;
    // The second row splits at a dash, which the line lacks, so its field 1 is the whole line,
    // joined to B by that same dash. The third row has a text to compare and adds nothing.
    e.Criteres = {Champ("", "=", 2, "ET"), Champ("", "=", 1, "ET", "-"), Champ("x", "=", 1, "ET")};
    EXPECT_EQ(SelectionnerChamps(u"A;B;C"_qs, e), u"B-A;B;C"_qs);
    e.Criteres = {Champ("", "=", 2, "ET")};
    EXPECT_EQ(SelectionnerChamps(u"A;B;C"_qs, e), u"B"_qs);
    EXPECT_EQ(SelectionnerChamps(u"A"_qs, e), u"A"_qs); // blank result: the line unchanged
}

TEST(Extraction, WholeText)
{
    // Holds three kinds of line break and no final one: all must split, and the output puts the
    // given break after each line, including the last.
    const QString text = u"A;B;C\r\nA;C;12\nA;C;x\rlast"_qs;
    // The last flag of TExtraction keeps lines that fail the criteria, unchanged. In the rewriting
    // case, "last" has no third field, and as an empty field passes for numérique it becomes l*st.
    // A row of type "une ligne sur" still drops lines under that flag: a step of 2 keeps the first
    // and third.
    const struct
    {
        const char *Label;
        TExtraction E;
        const char *Expected;
    } cases[] = {
        {"no criterion, one replacement", {{}, {{u"#"_qs, u"1"_qs}}, false, false},
            "#;B;C\n#;C;12\n#;C;x\n#ast\n"},
        {"blank = by field selects it", {{Champ("", "=", 2, "ET")}, {}, false, false},
            "B\nC\nC\nlast\n"},
        {"initial file, nothing meets", {{Champ("Z", "=", 1, "ET")}, {}, false, true},
            "A;B;C\nA;C;12\nA;C;x\nlast\n"},
        {"initial file, rewrites those that meet",
            {{Champ("", "numérique", 3, "ET")}, {{u"*"_qs, u"2"_qs}}, false, true},
            "A;B;C\nA*C;12\nA;C;x\nl*st\n"},
        {"one line in two", {{Colonne("", "une ligne sur", 1, "ET")}, {}, false, true},
            "A;B;C\nA;C;x\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(TExtracteur(c.E).ExtraireLignes(text, u"\n"), QString::fromUtf8(c.Expected));
    }
    // Only a row of that type skips lines, whatever the other rows hold in their N column.
    TExtraction e;
    e.Criteres = {Champ("", "=", 1, "ET")};
    EXPECT_EQ(TExtracteur(e).UneLigneSur(), 0);
    e.Criteres = {Colonne("", "une ligne sur", 1, "ET")};
    e.Criteres[0].UneLigneSur = u"3"_qs;
    EXPECT_EQ(TExtracteur(e).UneLigneSur(), 3);

    // Starting from -1 shows whether the callback ran at all; its final call must report all four
    // lines as done.
    int last = -1, total = -1;
    TExtracteur({}).ExtraireLignes(text, u"\r\n", [&](int Done, int Total) {
        last = Done;
        total = Total;
    });
    EXPECT_EQ(last, 4);
    EXPECT_EQ(total, 4);
}

TEST(Extraction, Files)
{
    TCritere row {u"B"_qs, u"="_qs, u"S"_qs, u"2"_qs, u"ET"_qs, u";"_qs, u"1"_qs, u"2"_qs};
    QList<TCritere> rows {row, Colonne("é", "numérique", 3, "OU", 4)};
    // Rows are separated by CRLF with none after the last, and the blank separator of the second
    // row stays as an empty piece.
    const QByteArray bytes = EcrireCriteres(rows);
    EXPECT_EQ(bytes,
        QByteArray("B#\"|%*=#\"|%*S#\"|%*2#\"|%*ET#\"|%*;#\"|%*1#\"|%*2\r\n"
                   "\xE9#\"|%*num\xE9rique#\"|%*C#\"|%*3#\"|%*OU#\"|%*#\"|%*4#\"|%*2"));
    EXPECT_EQ(LireCriteres(bytes), rows);

    // A character Windows-1252 lacks: UTF-8 with a mark, read back the same.
    rows[0].Texte = u"€ Ω"_qs;
    const QByteArray marked = EcrireCriteres(rows);
    EXPECT_TRUE(marked.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(marked.contains('?'));
    EXPECT_EQ(LireCriteres(marked), rows);

    // Missing pieces are empty; an empty file gives no row.
    const QList<TCritere> short_ = LireCriteres("A#\"|%*=\r\n");
    ASSERT_EQ(short_.size(), 1);
    EXPECT_EQ(short_[0].Type, u"="_qs);
    EXPECT_EQ(short_[0].UneLigneSur, QString());
    EXPECT_TRUE(LireCriteres(QByteArray()).isEmpty());

    const QList<TRemplacement> repl {{u"XY"_qs, u"3"_qs}, {u"œ"_qs, u"1"_qs}};
    // Rows keep their given order and are not sorted by column.
    EXPECT_EQ(EcrireRemplacements(repl), QByteArray("XY#\"|%*3\r\n\x9C#\"|%*1"));
    EXPECT_EQ(LireRemplacements(EcrireRemplacements(repl)), repl);

    EXPECT_EQ(NomResultat(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89))),
        u"resultat-20260304_050607089.txt"_qs);
}

} // namespace
