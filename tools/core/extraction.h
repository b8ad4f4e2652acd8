#pragma once
// The line extractor's rules, apart from its dialog: which lines meet a list of criteria, how
// replacement texts overwrite parts of a line and how a line is reduced to chosen fields, the
// walk over a whole text, and the criteria (".sel") and replacement (".rpl") files.
//
// Columns and field numbers count from 1. Numbers are kept as the texts the lists show; one
// that does not read as a number counts as 0.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

class QDateTime;

// One criterion: the eight columns of the criteria list, in the file's order.
struct TCritere
{
    QString Texte;       // the search text (may be blank)
    QString Type;        // "=", ">", "<", "<>", ">=", "<=", "numérique", "alpha", "une ligne sur"
    QString Selection;   // "C" by column, "S" by field
    QString Indice;      // C: the first column; S: the field number
    QString Condition;   // "ET" or "OU": how the row combines with those before it
    QString Separateur;  // S: the field separator (blank: one space)
    QString Longueur;    // C: characters tested by "numérique" and "alpha"
    QString UneLigneSur; // N of "une ligne sur"

    bool operator==(const TCritere &) const = default;
};

// One replacement: its text, written over the line from its column.
struct TRemplacement
{
    QString Texte;
    QString Colonne;

    bool operator==(const TRemplacement &) const = default;
};

// What the dialog hands to the work.
struct TExtraction
{
    QList<TCritere> Criteres;
    QList<TRemplacement> Remplacements;
    bool Casse = false;          // tests tell upper from lower case
    bool FichierInitial = false; // every line is written, those that meet the criteria rewritten
};

// The nine criterion types, in the list's order.
QStringList TypesCritere();

// The rules, read once from a TExtraction (numbers parsed, search texts upper-cased).
class TExtracteur
{
public:
    explicit TExtracteur(const TExtraction &Extraction);
    ~TExtracteur();
    TExtracteur(const TExtracteur &) = delete;
    TExtracteur &operator=(const TExtracteur &) = delete;

    // Whether Ligne meets the criteria: true with no criterion; otherwise the rows with a
    // condition combine strictly left to right.
    bool EvaluerCriteres(QStringView Ligne) const;
    // Each replacement overwrites as many characters as it has from its column (appended past
    // the end).
    QString AppliquerRemplacements(QString Ligne) const;
    // The fields the blank-text field rows name, joined by their separators; the line itself
    // when that gives only blanks.
    QString SelectionnerChamps(const QString &Ligne) const;
    // The N of "une ligne sur" when a criterion of that type holds one above 0; else 0.
    int UneLigneSur() const;

    // The lines of Text (cut at CR LF, CR or LF) the extraction writes, each followed by
    // LineEnd. Progress, when set, hears the lines done every few thousand lines.
    QString ExtraireLignes(QStringView Text, QStringView LineEnd,
        const std::function<void(int Done, int Total)> &Progress = {}) const;

private:
    struct TRule;
    std::vector<TRule> FRules;
    struct TFieldRule;
    std::vector<TFieldRule> FFields;
    std::vector<std::pair<QString, int>> FReplacements;
    bool FHasCriteria;
    bool FCasse;
    bool FFichierInitial;
    int FUneLigneSur = 0;
};

// The free forms of the three rules, for a single line.
bool EvaluerCriteres(QStringView Ligne, const TExtraction &Extraction);
QString AppliquerRemplacements(const QString &Ligne, const TExtraction &Extraction);
QString SelectionnerChamps(const QString &Ligne, const TExtraction &Extraction);

// The files: one row a line, its pieces joined by the five characters #"|%*, lines joined by
// CR LF with none after the last. Written in Windows-1252 when every character fits, else in
// UTF-8 with a byte-order mark; read by the mark when there is one, else as Windows-1252.
inline constexpr char16_t kSeparateurFichier[] = u"#\"|%*";
QByteArray EcrireCriteres(const QList<TCritere> &Criteres);
QByteArray EcrireRemplacements(const QList<TRemplacement> &Remplacements);
QList<TCritere> LireCriteres(const QByteArray &Bytes);
QList<TRemplacement> LireRemplacements(const QByteArray &Bytes);

// The result file's name for a moment: "resultat-yyyymmdd_hhnnsszzz.txt".
QString NomResultat(const QDateTime &Moment);
