#pragma once
// Korvexc's readers driven by arbitrary bytes, in process: the command file, the list file and a
// processed text file. A refusal by exception is an answer; a crash, a foreign exception or a
// broken invariant (abort) is a finding. Shared by the fuzz targets and the corpus replay test.

#include "common/fields.h"
#include "console/batch.h"
#include "console/textfile.h"
#include "platform/core/exception.h"
#include "platform/core/runtime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace korvexcfuzz {

inline QString Chemin(const QString &nom)
{
    static QTemporaryDir dossier;
    return dossier.filePath(nom);
}

inline QString Ecrire(const QString &nom, QByteArrayView octets)
{
    const QString chemin = Chemin(nom);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(octets.data(), octets.size()) != octets.size())
        std::abort();
    return chemin;
}

// Spans inside the buffer, no line break inside a line.
inline void VerifierTexte(const TTexteLignes &t)
{
    for (const TLigne &l : t.Lignes) {
        if (l.Debut < 0 || l.Longueur < 0 || l.Debut + l.Longueur > t.Tampon.size())
            std::abort();
        const QStringView ligne = QStringView(t.Tampon).sliced(l.Debut, l.Longueur);
        if (ligne.contains(u'\r') || ligne.contains(u'\n'))
            std::abort();
    }
}

inline QByteArray Encoder(const TFichierTexte &f)
{
    QByteArray octets;
    if (!EncoderLignes(f.Texte, f.Forme, false, [&](QByteArrayView piece) {
            octets.append(piece);
            return true;
        }))
        std::abort();
    return octets;
}

// A text file read, put through the in-place commands, written and read again: the lines come
// back as they were written, in the same coding.
inline int FuzzTexte(const uint8_t *data, size_t size)
{
    const QString chemin
        = Ecrire(QStringLiteral("texte.txt"), QByteArrayView(data, qsizetype(size)));
    TFichierTexte f;
    try {
        f = LireFichierTexte(chemin);
    } catch (const EInOutError &) {
        return 0;
    }
    VerifierTexte(f.Texte);
    const TFichierCible cible = CibleDe(chemin, f.Forme);
    TEtatExecution etat;
    for (const char *commande :
        {"TRIM=RIGHT", "DELDUPSP", "CONVERT=SPACES2TAB", "SORT=DESC", "SUPPRDOUBLON",
            "CASSE=MAJUSCULE", "CONVERT=TAB2SPACES", "SUPPRLGVIDE=DUP", "AJOUTLGVIDE", "CRYPTER"}) {
        AppliquerCommande(
            QString::fromLatin1(commande), f.Texte, cible, etat, [](const QString &) {});
        VerifierTexte(f.Texte);
    }
    Ecrire(QStringLiteral("texte.txt"), Encoder(f));
    const TFichierTexte relu = LireFichierTexte(chemin);
    // 8-bit text may turn into another coding's bytes (a leading "ÿþ" reads as a UTF-16 mark).
    // A plain UTF-8 text that now starts with U+FEFF reads back as marked.
    if (relu.Forme.Codage == f.Forme.Codage && relu.Forme.AvecBom == f.Forme.AvecBom
        && f.Forme.Codage != TCodageFichier::Ansi) {
        TTexteLignes attendu = TTexteLignes::DepuisListe(f.Texte.VersListe());
        if (!f.Forme.FinaleTerminee && !attendu.Lignes.empty()
            && attendu.Lignes.back().Longueur == 0)
            attendu.Lignes.pop_back(); // an empty last line without its break is no line
        if (relu.Texte.VersListe() != attendu.VersListe())
            std::abort();
    }
    return 0;
}

// Counts the split commands would write; inputs asking for many parts are skipped.
inline bool PartiesRaisonnables(const QStringList &commandes)
{
    for (const QString &c : commandes) {
        const QString sep = QStringLiteral("=");
        if (UpperCase(ExtraireChamp(c, 1, sep)) == u"SCINDER"
            && (StrToIntDef(ExtraireChamp(c, 3, sep), 0) > 8
                || StrToIntDef(ExtraireChamp(c, 3, sep), 0) < 1))
            return false;
    }
    return true;
}

inline void PreparerFichiers()
{
    Ecrire(QStringLiteral("a.txt"),
        "\tl'\xC3\xA9t\xC3\xA9  ; b;c &amp; <b>\nB\nb\n\n   \nz        z\ta\r\n&lt;&#233;&gt;\n");
    Ecrire(QStringLiteral("b.txt"), QByteArrayView("\xFF\xFEx\0\t\0\r\0\n\0X\0", 12));
    Ecrire(QStringLiteral("c.txt"), QByteArrayView());
}

inline void Executer(const QString &commandes, const QString &liste, int attendus)
{
    TEtatExecution etat;
    etat.FichierCommandes = commandes;
    etat.FichierListe = liste;
    int traites = 0;
    try {
        TraiterFichiers(etat, [&](const QString &ligne) {
            if (ligne.startsWith(u"Traitement de "))
                ++traites;
        });
    } catch (const Exception &) {
        return;
    }
    if (attendus >= 0 && traites != attendus)
        std::abort();
}

// A command file run over three small files of different codings.
inline int FuzzCommandes(const uint8_t *data, size_t size)
{
    const QString commandes
        = Ecrire(QStringLiteral("commandes.txt"), QByteArrayView(data, qsizetype(size)));
    try {
        if (!PartiesRaisonnables(LireFichierTexte(commandes).Texte.VersListe()))
            return 0;
    } catch (const EInOutError &) {
        return 0;
    }
    PreparerFichiers();
    const QString liste = Ecrire(QStringLiteral("liste.txt"),
        (Chemin(QStringLiteral("a.txt")) + u'\n' + Chemin(QStringLiteral("b.txt")) + u'\n'
            + Chemin(QStringLiteral("c.txt")))
            .toUtf8());
    Executer(commandes, liste, 3);
    return 0;
}

// A list file read; its paths are kept inside the sandbox (slashes and NULs become "_"), so
// "a.txt" names a file there. Each listed line is processed or reported, in order.
inline int FuzzListe(const uint8_t *data, size_t size)
{
    const QString brute
        = Ecrire(QStringLiteral("brute.txt"), QByteArrayView(data, qsizetype(size)));
    QStringList chemins;
    try {
        chemins = LireFichierTexte(brute).Texte.VersListe();
    } catch (const EInOutError &) {
        return 0;
    }
    for (QString &chemin : chemins) {
        if (chemin.isEmpty())
            continue;
        chemin.replace(u'/', u'_').replace(QChar(), u'_');
        chemin = Chemin(chemin == u"." || chemin == u".." ? u'_' + chemin : chemin);
    }
    PreparerFichiers();
    const QString liste = Ecrire(QStringLiteral("liste.txt"), chemins.join(u'\n').toUtf8());
    const QString commandes
        = Ecrire(QStringLiteral("commandes.txt"), "NBLIGNE=DETAILS\nTRIM=RIGHT\n");
    // A list whose lines cannot be written back as they were read (a break inside a path is
    // impossible; an empty last line vanishes) is counted from what is on disk.
    int attendus = int(LireFichierTexte(liste).Texte.Nombre());
    Executer(commandes, liste, attendus);
    return 0;
}

} // namespace korvexcfuzz
