/*
 * Filters a text line by line against a list of criteria, rewrites the lines that pass, and turns
 * the criteria and replacement lists into file bytes and back. A TExtracteur parses the textual
 * settings once into rules, field picks and replacements that stay unchanged afterwards, so its
 * const methods can serve line after line. ExtraireLignes cuts the text, samples by line number,
 * evaluates the criteria, then applies replacements before field selection. The writing functions
 * join rows and pick a coding that the reading functions recognise by its byte-order mark.
 */
#include "tools/core/extraction.h"

#include "platform/core/codepage.h"
#include "platform/core/runtime.h"
#include "platform/core/textfile.h"

#include <QDateTime>
#include <QStringConverter>

namespace {

// The values up to UneLigneSur follow the order of TypesCritere, because TestOf casts a list index
// straight to this type. A new type has to go in at the same place in both, with Inconnu left
// after them.
enum class TTest {
    Egal,
    Superieur,
    Inferieur,
    Different,
    SuperieurOuEgal,
    InferieurOuEgal,
    Numerique,
    Alpha,
    UneLigneSur,
    Inconnu
};

// Autre stands for a non-blank condition that is neither ET nor OU; such a row is evaluated but
// leaves the running result as it was, unless it is the first row.
enum class TCombine {
    Et,
    Ou,
    Autre
};

TTest TestOf(const QString &Type)
{
    const QStringList types = TypesCritere();
    const qsizetype at = types.indexOf(Type);
    // For instance "<>" is at index 3 and becomes Different; a text absent from the list gives -1,
    // hence Inconnu, whose test fails.
    return at < 0 ? TTest::Inconnu : TTest(at);
}

int NumberOf(const QString &Text)
{
    // Zero then means different things further on: Columns reads it as the first column, Field as
    // no field, and the sampling as switched off.
    return StrToIntDef(Trim(Text), 0);
}

// Blank means code units up to 32, so tabs and control characters count but a no-break space does
// not. An empty text is blank.
bool IsBlank(QStringView Text)
{
    for (const QChar c : Text)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Only a-z move, by 32 code units; accented letters keep their case, so é and É stay different
// even when case is ignored.
char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Ordinal comparison, with the letters a-z taken as upper case when Fold.
int Compare(QStringView A, QStringView B, bool Fold)
{
    // After an equal common prefix the shorter text comes first, so "ab" is below "abc". The order
    // is by code unit, not by number: "10" is below "9".
    const qsizetype n = std::min(A.size(), B.size());
    const char16_t *a = A.utf16();
    const char16_t *b = B.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = Fold ? Upper(a[i]) : a[i];
        const char16_t y = Fold ? Upper(b[i]) : b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// An empty text passes, so a piece past the end of the line counts as numérique and not as alpha.
bool AllDigits(QStringView Text)
{
    for (const QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Field N (from 1) of Line cut at Sep; empty past the last field.
QStringView Field(QStringView Line, int N, QStringView Sep)
{
    if (N < 1)
        return {};
    // Each turn moves start just past one separator. For field 2 of "a;b;c", start goes from 0 to
    // 2, the next separator is at 3, and the result is the single character "b", as a view into
    // Line.
    qsizetype start = 0;
    for (int i = 1; i < N; ++i) {
        const qsizetype p = Line.indexOf(Sep, start);
        if (p < 0)
            return {};
        start = p + Sep.size();
    }
    const qsizetype p = Line.indexOf(Sep, start);
    return Line.mid(start, p < 0 ? Line.size() - start : p - start);
}

// Count characters from the 1-based Column; a column below 1 starts at the first.
QStringView Columns(QStringView Line, int Column, int Count)
{
    // Column 3 with Count 5 on "abcde" gives from = 2 and a length cut to 3, hence "cde". A short
    // line gives a shorter piece rather than a failure.
    const qsizetype from = std::max(Column, 1) - 1;
    if (from >= Line.size() || Count <= 0)
        return {};
    return Line.mid(from, std::min<qsizetype>(Count, Line.size() - from));
}

// An empty separator would be found at every position without moving forward, and Field would
// return only empty pieces.
QString SeparatorOf(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral(" ") : Text;
}

QByteArray EncodeFile(const QString &Text)
{
    // The flag tells that some character has no Windows-1252 form. The whole text then goes to
    // UTF-8, and the mark is what lets DecodeFile tell the two codings apart.
    bool replaced = false;
    const QByteArray ansi = UnicodeToCodePage(Text, 1252, &replaced);
    if (!replaced)
        return ansi;
    return QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
}

QList<QStringList> DecodeFile(const QByteArray &Bytes, int Pieces)
{
    QString text;
    if (DetectBom(Bytes) != TTextBomKind::None)
        text = DecodeOwnText(Bytes);
    else
        text = DecodeWindows1252(Bytes);
    const QString sep = QString::fromUtf16(kSeparateurFichier);
    QList<QStringList> rows;
    for (const QString &line : SplitLines(text)) {
        QStringList pieces = line.split(sep);
        // Short rows are filled with empty pieces so that the callers can index positions 0 to
        // Pieces - 1 without a check.
        while (pieces.size() < Pieces)
            pieces.append(QString());
        rows.append(pieces);
    }
    return rows;
}

QString JoinRows(const QList<QStringList> &Rows)
{
    QStringList lines;
    for (const QStringList &row : Rows)
        lines.append(row.join(QString::fromUtf16(kSeparateurFichier)));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// A criterion with its numbers parsed and its type resolved. Indice is a field number when
// ParChamp is set, else a column. Longueur counts only for numérique and alpha by column, since
// the other column tests take the width of Texte.
struct TExtracteur::TRule
{
    TTest Test;
    bool ParChamp;
    int Indice;
    int Longueur;
    TCombine Combine;
    QString Texte;
    QString Separateur;
    bool Blanc;   // the search text is blank
    bool Premier; // the list's first row: it sets the result whatever its condition
};

// A field to output, taken from a by-field row whose search text is blank. The separator both cuts
// the line and precedes the field in the result, except for the first field.
struct TExtracteur::TFieldRule
{
    int Indice;
    QString Separateur;
};

QStringList TypesCritere()
{
    return {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>"),
        QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("numérique"),
        QStringLiteral("alpha"), QStringLiteral("une ligne sur")};
}

TExtracteur::TExtracteur(const TExtraction &Extraction)
    : FHasCriteria(!Extraction.Criteres.isEmpty()),
      FCasse(Extraction.Casse),
      FFichierInitial(Extraction.FichierInitial)
{
    for (const TCritere &c : Extraction.Criteres) {
        TRule rule;
        rule.Test = TestOf(c.Type);
        rule.ParChamp = c.Selection == u"S";
        rule.Indice = NumberOf(c.Indice);
        rule.Longueur = NumberOf(c.Longueur);
        rule.Combine = c.Condition == u"ET" ? TCombine::Et
            : c.Condition == u"OU"          ? TCombine::Ou
                                            : TCombine::Autre;
        rule.Texte = c.Texte;
        rule.Separateur = SeparatorOf(c.Separateur);
        rule.Blanc = IsBlank(c.Texte);
        // Only the row at the head of the list can be first. If its condition is blank it is left
        // out of the rules, and the combination then starts from false.
        rule.Premier = FRules.empty() && &c == &Extraction.Criteres.front();
        // A row without a condition takes no part in the test.
        if (!IsBlank(c.Condition))
            FRules.push_back(rule);
        // Field picks are collected whatever the condition, so a row with a blank condition can
        // choose output without filtering lines.
        if (rule.ParChamp && rule.Blanc)
            FFields.push_back({rule.Indice, rule.Separateur});
        // The first positive N wins; a zero or negative one leaves the member at 0, so a later row
        // can still supply it.
        if (rule.Test == TTest::UneLigneSur && FUneLigneSur == 0)
            FUneLigneSur = std::max(NumberOf(c.UneLigneSur), 0);
    }
    for (const TRemplacement &r : Extraction.Remplacements)
        FReplacements.emplace_back(r.Texte, NumberOf(r.Colonne));
}

// Defined here because destroying the vectors needs TRule and TFieldRule complete, and the header
// only declares them.
TExtracteur::~TExtracteur() = default;

int TExtracteur::UneLigneSur() const
{
    return FUneLigneSur;
}

bool TExtracteur::EvaluerCriteres(QStringView Ligne) const
{
    if (!FHasCriteria)
        return true;
    bool r = false;
    for (const TRule &rule : FRules) {
        bool b = false;
        // Sampling depends on the line number, which is not known here; ExtraireLignes applies it
        // before calling, so the row simply passes.
        if (rule.Test == TTest::UneLigneSur) {
            b = true;
        } else if (rule.ParChamp && rule.Test == TTest::Egal && rule.Blanc) {
            // A by-field "=" row with blank text only names a field to output, so it must not
            // reject lines. Other tests on a blank text are still carried out.
            b = true;
        } else {
            const bool length = rule.Test == TTest::Numerique || rule.Test == TTest::Alpha;
            // By column, a comparison looks at as many characters as the search text has, so "="
            // with "AB" at column 3 tests characters 3 and 4 alone. By field, the whole field is
            // compared.
            const QStringView piece = rule.ParChamp
                ? Field(Ligne, rule.Indice, rule.Separateur)
                : Columns(Ligne, rule.Indice, length ? rule.Longueur : int(rule.Texte.size()));
            const bool fold = !FCasse;
            switch (rule.Test) {
            case TTest::Egal:
                b = Compare(piece, rule.Texte, fold) == 0;
                break;
            case TTest::Superieur:
                b = Compare(piece, rule.Texte, fold) > 0;
                break;
            case TTest::Inferieur:
                b = Compare(piece, rule.Texte, fold) < 0;
                break;
            case TTest::Different:
                b = Compare(piece, rule.Texte, fold) != 0;
                break;
            case TTest::SuperieurOuEgal:
                b = Compare(piece, rule.Texte, fold) >= 0;
                break;
            case TTest::InferieurOuEgal:
                b = Compare(piece, rule.Texte, fold) <= 0;
                break;
            case TTest::Numerique:
                b = AllDigits(piece);
                break;
            case TTest::Alpha:
                b = !AllDigits(piece);
                break;
            default:
                b = false;
                break;
            }
        }
        // ET has no precedence over OU: rows true, OU true, ET false give (true or true) and
        // false, which is false, where the usual precedence would give true.
        if (rule.Premier)
            r = b;
        else if (rule.Combine == TCombine::Et)
            r = r && b;
        else if (rule.Combine == TCombine::Ou)
            r = r || b;
    }
    return r;
}

QString TExtracteur::AppliquerRemplacements(QString Ligne) const
{
    // Replacements run in list order, each on the result of the one before. On "abc", "XYZ" at
    // column 3 has at = 2 and over = 1, giving "abXYZ"; at column 10, at is capped to 3 and the
    // text is appended without padding.
    for (const auto &[texte, colonne] : FReplacements) {
        const qsizetype at = std::min<qsizetype>(std::max(colonne, 1) - 1, Ligne.size());
        const qsizetype over = std::min<qsizetype>(texte.size(), Ligne.size() - at);
        Ligne.replace(at, over, texte);
    }
    return Ligne;
}

QString TExtracteur::SelectionnerChamps(const QString &Ligne) const
{
    if (FFields.empty())
        return Ligne;
    QString result;
    bool first = true;
    // Fields come out in the order of the rows, not of the line: rows for 3 then 1 with ";" turn
    // "a;b;c" into "c;a".
    for (const TFieldRule &f : FFields) {
        if (!first)
            result += f.Separateur;
        result += Field(Ligne, f.Indice, f.Separateur);
        first = false;
    }
    return IsBlank(result) ? Ligne : result;
}

QString TExtracteur::ExtraireLignes(QStringView Text, QStringView LineEnd,
    const std::function<void(int Done, int Total)> &Progress) const
{
    QString out;
    const bool rewrites = !FReplacements.empty() || !FFields.empty();
    const char16_t *p = Text.utf16();
    const qsizetype n = Text.size();
    int total = 0;
    // The total needs a pass of its own, made only when someone listens. It must count lines the
    // way the loop below cuts them: CR LF counts once, at its LF, and a last line without an end
    // counts too.
    if (Progress) {
        for (qsizetype i = 0; i < n; ++i)
            if (p[i] == u'\n' || (p[i] == u'\r' && (i + 1 == n || p[i + 1] != u'\n')))
                ++total;
        if (n > 0 && p[n - 1] != u'\n' && p[n - 1] != u'\r')
            ++total;
    }
    int index = 0;
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && p[end] != u'\n' && p[end] != u'\r')
            ++end;
        const QStringView line = Text.mid(start, end - start);
        start = end;
        if (start < n) {
            if (p[start] == u'\r' && start + 1 < n && p[start + 1] == u'\n')
                start += 2;
            else
                ++start;
        }
        // The number advances for skipped lines too, since sampling and progress both count input
        // lines.
        const int i = index++;
        if (Progress && (i & 0x3FFF) == 0)
            Progress(i, total);
        if (FUneLigneSur > 0 && i % FUneLigneSur != 0)
            continue;
        const bool meets = EvaluerCriteres(line);
        // Replacements go first, so fields are cut from the rewritten text and a replacement can
        // add or remove a separator.
        if (meets && rewrites)
            out += SelectionnerChamps(AppliquerRemplacements(line.toString()));
        else if (meets || FFichierInitial)
            out += line;
        else
            continue;
        out += LineEnd;
    }
    // Closes the progress with index equal to total, even for an empty text, where both are 0.
    if (Progress)
        Progress(index, total);
    return out;
}

// Builds the whole rule set for one line; a caller with many lines does better to keep one
// TExtracteur.
bool EvaluerCriteres(QStringView Ligne, const TExtraction &Extraction)
{
    return TExtracteur(Extraction).EvaluerCriteres(Ligne);
}

QString AppliquerRemplacements(const QString &Ligne, const TExtraction &Extraction)
{
    return TExtracteur(Extraction).AppliquerRemplacements(Ligne);
}

QString SelectionnerChamps(const QString &Ligne, const TExtraction &Extraction)
{
    return TExtracteur(Extraction).SelectionnerChamps(Ligne);
}

QByteArray EcrireCriteres(const QList<TCritere> &Criteres)
{
    QList<QStringList> rows;
    // This order is the file format: LireCriteres puts the pieces back by position.
    for (const TCritere &c : Criteres)
        rows.append({c.Texte, c.Type, c.Selection, c.Indice, c.Condition, c.Separateur, c.Longueur,
            c.UneLigneSur});
    return EncodeFile(JoinRows(rows));
}

QByteArray EcrireRemplacements(const QList<TRemplacement> &Remplacements)
{
    QList<QStringList> rows;
    for (const TRemplacement &r : Remplacements)
        rows.append({r.Texte, r.Colonne});
    return EncodeFile(JoinRows(rows));
}

QList<TCritere> LireCriteres(const QByteArray &Bytes)
{
    QList<TCritere> list;
    for (const QStringList &p : DecodeFile(Bytes, 8))
        list.append({p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
    return list;
}

QList<TRemplacement> LireRemplacements(const QByteArray &Bytes)
{
    QList<TRemplacement> list;
    for (const QStringList &p : DecodeFile(Bytes, 2))
        list.append({p[0], p[1]});
    return list;
}

// The parts have fixed widths down to the milliseconds, so the names sort by time.
QString NomResultat(const QDateTime &Moment)
{
    return QStringLiteral("resultat-") + Moment.toString(QStringLiteral("yyyyMMdd_HHmmsszzz"))
        + QStringLiteral(".txt");
}
