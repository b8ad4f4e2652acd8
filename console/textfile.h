#pragma once
// The text files Korvexc reads and rewrites. A file is decoded once into one UTF-16 buffer and
// its lines are spans of that buffer; commands move, shorten or drop spans, or rewrite a line
// in place, and only a command that lengthens text builds a new buffer. Writing streams the
// lines straight to the file in its coding, with the line end the file had.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

enum class TCodageFichier {
    Ansi,
    Utf8,
    Utf16LE,
    Utf16BE
};

// A line: `Longueur` characters of the buffer from `Debut`, its line break excluded.
struct TLigne
{
    qsizetype Debut = 0;
    qsizetype Longueur = 0;
};

// The lines of a text over one buffer. Spans never overlap, so a line may be rewritten in place
// when it does not grow; characters no span covers (line breaks, deleted lines) are left
// behind until the next rebuild.
struct TTexteLignes
{
    QString Tampon;
    std::vector<TLigne> Lignes;

    // Cuts a text at CR LF, a lone CR or a lone LF; a break at the very end starts no line.
    static TTexteLignes Decouper(QString texte);
    static TTexteLignes DepuisListe(const QStringList &lignes);
    // The same in one scan into this text, whose spans keep their room: for the pieces of a
    // file, cut one after the other.
    void Redecouper(QString texte);

    qsizetype Nombre() const { return qsizetype(Lignes.size()); }
    QStringView Ligne(qsizetype i) const
    {
        return QStringView(Tampon).sliced(Lignes[size_t(i)].Debut, Lignes[size_t(i)].Longueur);
    }
    // The characters of line i, for rewriting in place (the buffer is never shared).
    char16_t *Ecrire(qsizetype i)
    {
        return reinterpret_cast<char16_t *>(Tampon.data()) + Lignes[size_t(i)].Debut;
    }
    QStringList VersListe() const;
    // Every line followed by `fin`.
    QString Joindre(QStringView fin) const;
};

// How a file is written back: its coding and mark, the line end of its first break (CR LF
// when it has none), and whether its text ended with a break.
struct TFormeFichier
{
    TCodageFichier Codage = TCodageFichier::Ansi;
    bool AvecBom = false;
    QString FinDeLigne = QStringLiteral("\r\n");
    bool FinaleTerminee = true;
};

struct TFichierTexte
{
    TTexteLignes Texte;
    TFormeFichier Forme;
};

// Large arrays are touched once, page by page, and first touches of fresh memory dominate the
// work on a large file: huge pages make that a few hundred faults instead of tens of thousands,
// and a large array (its contents undefined) is touched first by several threads at once.
void DemanderGrandesPages(void *debut, size_t octets);

// A byte-order mark picks UTF-8 or UTF-16; without one, bytes that are valid UTF-8 are read as
// UTF-8 (the usual coding of text on this system) and anything else as Windows-1252. Raises
// EFOpenError when the file cannot be read, and EInOutError for what rewriting would destroy:
// a marked file holding bytes its coding cannot decode (a UTF-16 file of odd length included),
// and a file holding NUL bytes without a UTF-16 mark, which is binary.
TFichierTexte LireFichierTexte(const QString &chemin);

// Streams the lines to `sortie` in pieces, each line followed by the line end except the last
// when the text did not end with a break (an empty last line keeps its break, else it would
// be lost). `toutesTerminees` ends every line. Returns false when `sortie` refuses a piece.
bool EncoderLignes(const TTexteLignes &texte, const TFormeFichier &forme, bool toutesTerminees,
    const std::function<bool(QByteArrayView)> &sortie);

// Rewrites a processed file atomically: either the whole new content or the old file. Raises
// EFCreateError when the file cannot be written.
void ReecrireFichierTexte(const QString &chemin, const TFichierTexte &fichier);

// Writes a part of a split atomically: lines premier, premier + pas, … before fin, every line
// ended. Raises EFCreateError.
void EcrirePartie(const QString &chemin, const TTexteLignes &texte, const TFormeFichier &forme,
    qsizetype premier, qsizetype pas, qsizetype fin);

// Processes a file a few complete lines at a time, so its whole text never exists at once:
// `traiter` changes the lines of each piece in place and answers whether it changed them;
// `premier` starts a pass over the file (a pass may start over, and what `traiter` keeps from
// one piece to the next must then go). When any piece changed, the file is rewritten
// atomically as ReecrireFichierTexte would write the whole processed text; else it is not
// touched. Returns whether it was rewritten. Raises what LireFichierTexte and
// ReecrireFichierTexte raise. With `octets`, for work that reads and changes only ASCII
// characters, a UTF-8 file is only checked and goes through as its bytes, one unit each: ASCII
// characters are single bytes there and no other byte looks like one.
using TTraitementMorceau = std::function<bool(TTexteLignes &morceau, bool premier)>;
bool TraiterParMorceaux(
    const QString &chemin, const TTraitementMorceau &traiter, bool octets = false);
