#include "console/batch.h"

#include "common/fields.h"
#include "common/htmlentities.h"
#include "common/strings.h"
#include "console/textfile.h"
#include "platform/core/runtime.h"
#include "tools/core/cipher.h"
#include "tools/core/columns.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>

namespace {

QString Joindre(const QStringList &lignes)
{
    QString text;
    for (const QString &line : lignes) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool EstVide(const QString &ligne)
{
    return Trim(ligne).isEmpty();
}

void ReduireBlancs(QString &ligne)
{
    static const QString patterns[] = {
        QStringLiteral("  "), QStringLiteral("\t\t"), QStringLiteral("\t "), QStringLiteral(" \t")};
    for (const QString &p : patterns)
        while (ligne.contains(p))
            ligne.replace(p, QStringLiteral(" "));
}

void EcrirePartie(const QStringList &lignes, const TFichierCible &cible, int numero)
{
    EcrireFichierTexte(cible.Chemin + u'.' + QString::number(numero), lignes,
        cible.PartiesEnUtf8 ? TCodageFichier::Utf8 : TCodageFichier::Ansi, false);
}

using Lignes = QStringList;

// What a command sees: the lines of the file and the two parameters of its line.
struct TContexte
{
    Lignes &L;
    const QString &Param;
    const QString &Param2;
    const TFichierCible &Cible;
    TEtatExecution &Etat;
    const TSortieConsole &Sortie;
};

struct TCommande
{
    const char16_t *MotCle;
    const char16_t *Parametre; // nullptr: any parameter or none; u"": any non-empty parameter
    void (*Action)(TContexte &c);
};

template <typename F> void ParLigne(Lignes &lignes, F f)
{
    for (QString &line : lignes)
        f(line);
}

template <typename F> void TexteEntier(Lignes &lignes, F f)
{
    lignes = DecouperLignes(f(Joindre(lignes)));
}

// Deleting from the last line down to the second while comparing each line with the one
// before it only ever compares neighbours of the input: one forward pass gives the same lines.
template <typename F> void GarderSi(Lignes &lignes, F garder)
{
    Lignes out;
    out.reserve(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i)
        if (i == 0 || garder(lignes[i - 1], lignes[i]))
            out.append(lignes[i]);
    lignes = std::move(out);
}

void CompterLignes(Lignes &lignes, TEtatExecution &etat)
{
    etat.TotalLignes += lignes.size();
    etat.LignesComptees = true;
}

const TCommande kCommandes[] = {
    {u"CASSE", u"MAJUSCULE",
        [](TContexte &c) { ParLigne(c.L, [](QString &s) { s = s.toUpper(); }); }},
    {u"CASSE", u"MINUSCULE",
        [](TContexte &c) { ParLigne(c.L, [](QString &s) { s = s.toLower(); }); }},
    {u"TRIM", u"LEFT", [](TContexte &c) { ParLigne(c.L, [](QString &s) { s = TrimLeft(s); }); }},
    {u"TRIM", u"RIGHT", [](TContexte &c) { ParLigne(c.L, [](QString &s) { s = TrimRight(s); }); }},
    {u"TRIM", u"ALL", [](TContexte &c) { ParLigne(c.L, [](QString &s) { s = Trim(s); }); }},
    {u"CONVERT", u"TAB2SPACES",
        [](TContexte &c) {
            ParLigne(c.L, [](QString &s) { s.replace(u'\t', QString(8, u' ')); });
        }},
    {u"CONVERT", u"SPACES2TAB",
        [](TContexte &c) {
            ParLigne(c.L, [](QString &s) { s.replace(QString(8, u' '), QStringLiteral("\t")); });
        }},
    {u"DELDUPSP", nullptr, [](TContexte &c) { ParLigne(c.L, ReduireBlancs); }},
    {u"SORT", u"ASC", [](TContexte &c) { std::stable_sort(c.L.begin(), c.L.end()); }},
    {u"SORT", u"DESC",
        [](TContexte &c) {
            std::stable_sort(c.L.begin(), c.L.end());
            std::reverse(c.L.begin(), c.L.end());
        }},
    {u"SCINDER", u"FICHIER", [](TContexte &c) { ScinderEnFichiers(c.L, c.Param2, c.Cible); }},
    {u"SCINDER", u"", // any other parameter
        [](TContexte &c) { ScinderParLignes(c.L, c.Param2, c.Cible); }},
    {u"PURGER", u"",
        [](TContexte &c) {
            TexteEntier(c.L, [&](QString t) { return t.remove(c.Param, Qt::CaseInsensitive); });
        }},
    {u"SUPPRDOUBLON", nullptr,
        [](TContexte &c) {
            GarderSi(c.L, [](const QString &avant, const QString &ligne) {
                return LowerCase(ligne) != LowerCase(avant);
            });
        }},
    {u"SUPPRACCENT", nullptr, [](TContexte &c) { TexteEntier(c.L, SansAccents); }},
    {u"COLONERCSV", u"",
        [](TContexte &c) {
            TexteEntier(c.L, [&](const QString &t) { return AlignerColonnes(t, c.Param); });
        }},
    {u"HTML", u"AVEC", [](TContexte &c) { TexteEntier(c.L, TexteVersHTML); }},
    {u"HTML", u"SAUF", [](TContexte &c) { TexteEntier(c.L, TexteVersHTMLSaufBalises); }},
    {u"HTML", u"SANS", [](TContexte &c) { TexteEntier(c.L, HTMLVersTexte); }},
    {u"SUPPRLGVIDE", u"DUP",
        [](TContexte &c) {
            GarderSi(c.L, [](const QString &avant, const QString &ligne) {
                return !(EstVide(ligne) && EstVide(avant));
            });
        }},
    {u"SUPPRLGVIDE", u"ALL", [](TContexte &c) { c.L.removeIf(EstVide); }},
    {u"AJOUTLGVIDE", nullptr,
        [](TContexte &c) {
            Lignes out;
            out.reserve(c.L.size() * 2);
            for (const QString &s : c.L)
                out << s << QString();
            c.L = std::move(out);
        }},
    {u"CRYPTER", nullptr,
        [](TContexte &c) {
            const QString cle = CleTexte();
            ParLigne(c.L, [&](QString &s) { s = vigenere(s, cle, TModeChiffre::Chiffrer); });
        }},
    {u"DECRYPTER", nullptr,
        [](TContexte &c) {
            const QString cle = CleTexte();
            ParLigne(c.L, [&](QString &s) { s = vigenere(s, cle, TModeChiffre::Dechiffrer); });
        }},
    {u"NBLIGNE", u"DETAILS",
        [](TContexte &c) {
            CompterLignes(c.L, c.Etat);
            c.Sortie(QStringLiteral("  -> ") + QString::number(c.L.size()));
        }},
    {u"NBLIGNE", nullptr, [](TContexte &c) { CompterLignes(c.L, c.Etat); }},
};

// A command of the table with a fixed parameter matches only that parameter; u"" stands for
// "any non-empty parameter not claimed by an earlier row"; nullptr takes any parameter.
const TCommande *TrouverCommande(const QString &motCle, const QString &param)
{
    const QString paramMaj = UpperCase(param);
    for (const TCommande &c : kCommandes) {
        if (motCle != QStringView(c.MotCle))
            continue;
        if (!c.Parametre)
            return &c;
        const QStringView attendu(c.Parametre);
        if (attendu.isEmpty() ? !param.isEmpty() : paramMaj == attendu)
            return &c;
    }
    return nullptr;
}

} // namespace

void AppliquerCommande(const QString &ligneCommande, QStringList &lignes,
    const TFichierCible &cible, TEtatExecution &etat, const TSortieConsole &sortie)
{
    if (ligneCommande.startsWith(u';'))
        return;
    const QString sep = QStringLiteral("=");
    const QString motCle = UpperCase(ExtraireChamp(ligneCommande, 1, sep));
    const QString param = ExtraireChamp(ligneCommande, 2, sep);
    const QString param2 = ExtraireChamp(ligneCommande, 3, sep);
    if (const TCommande *commande = TrouverCommande(motCle, param)) {
        TContexte contexte {lignes, param, param2, cible, etat, sortie};
        commande->Action(contexte);
    }
}

void ScinderEnFichiers(const QStringList &lignes, const QString &nombre, const TFichierCible &cible)
{
    const int n = StrToIntDef(nombre, 0);
    if (n <= 1)
        return;
    QList<QStringList> parties(n);
    for (qsizetype i = 0; i < lignes.size(); ++i)
        parties[i % n].append(lignes[i]);
    for (int k = 0; k < n; ++k)
        EcrirePartie(parties[k], cible, k);
}

void ScinderParLignes(const QStringList &lignes, const QString &nombre, const TFichierCible &cible)
{
    const int n = std::max(1, StrToIntDef(nombre, 0));
    int numero = 0;
    for (qsizetype i = 0; i < lignes.size(); i += n)
        EcrirePartie(lignes.mid(i, n), cible, numero++);
}

void TraiterFichiers(TEtatExecution &etat, const TSortieConsole &sortie)
{
    if (!QFileInfo(etat.FichierListe).isFile()) {
        sortie(QStringLiteral("Erreur : le fichier listant les fichiers à traiter est introuvable. "
                              "Tappez \"korvexc /?\" pour obtenir l'aide en ligne."));
        return;
    }
    const QStringList commandes = LireFichierTexte(etat.FichierCommandes).Lignes;
    const QStringList chemins = LireFichierTexte(etat.FichierListe).Lignes;
    for (const QString &chemin : chemins) {
        const QFileInfo info(chemin);
        sortie(QStringLiteral("Traitement de ") + info.fileName());
        if (chemin.isEmpty() || !info.isFile()) {
            sortie(QStringLiteral("   fichier introuvable."));
            continue;
        }
        TFichierTexte fichier = LireFichierTexte(chemin);
        const TFichierCible cible {
            chemin, fichier.Codage == TCodageFichier::Utf8 && !fichier.AvecBom};
        for (const QString &commande : commandes)
            AppliquerCommande(commande, fichier.Lignes, cible, etat, sortie);
        EcrireFichierTexte(chemin, fichier.Lignes, fichier.Codage, fichier.AvecBom);
    }
    if (etat.LignesComptees)
        sortie(QStringLiteral("Nombre total de lignes : ") + QString::number(etat.TotalLignes));
}
