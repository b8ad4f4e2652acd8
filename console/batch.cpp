#include "console/batch.h"

#include "common/fields.h"
#include "common/htmlentities.h"
#include "common/strings.h"
#include "console/tri.h"
#include "console/unicode.h"
#include "platform/core/exception.h"
#include "platform/core/runtime.h"
#include "tools/core/cipher.h"
#include "tools/core/columns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/statvfs.h>

namespace {

bool EstBlanc(char16_t c)
{
    return c <= u' ';
}

bool LigneVide(QStringView ligne)
{
    return std::all_of(ligne.begin(), ligne.end(), [](QChar c) { return EstBlanc(c.unicode()); });
}

// What a command sees: the text of the file and the two parameters of its line.
struct TContexte
{
    TTexteLignes &T;
    const QString &Param;
    const QString &Param2;
    const TFichierCible &Cible;
    TEtatExecution &Etat;
    const TSortieConsole &Sortie;
};

// How much of the text a command needs at once.
enum class TPortee {
    Ligne,    // each line alone: the text may go through a few lines at a time
    Voisines, // each line and the one before it
    Texte     // the whole text, or a result that depends on all of it
};

// A command's action answers whether it changed the text: a file no command changed keeps its
// bytes.
struct TCommande
{
    const char16_t *MotCle;
    const char16_t *Parametre; // nullptr: any parameter or none; u"": any non-empty parameter
    bool (*Action)(TContexte &c);
    TPortee Portee = TPortee::Texte;
    // Reads and changes only ASCII characters (blanks, tabs, ASCII letters without regard to
    // case), so it gives the same on the bytes of UTF-8 text as on its characters.
    bool Ascii = false;
};

// Each line rewritten in place by `f(debut, longueur)`, which returns the new, never larger,
// length.
template <typename F> bool ParLigne(TTexteLignes &t, F f)
{
    bool change = false;
    for (qsizetype i = 0; i < t.Nombre(); ++i) {
        TLigne &ligne = t.Lignes[size_t(i)];
        if (ligne.Longueur == 0)
            continue;
        const qsizetype avant = ligne.Longueur;
        ligne.Longueur = f(t.Ecrire(i), ligne.Longueur);
        change |= ligne.Longueur != avant;
    }
    return change;
}

// The whole text, every line ended by CR LF, through a routine that works on text; the result
// is cut into lines again. The old buffer goes before the routine runs.
template <typename F> bool TexteEntier(TTexteLignes &t, F f)
{
    const QString texte = t.Joindre(u"\r\n");
    t = TTexteLignes();
    QString resultat = f(texte);
    const bool change = resultat != texte;
    t = TTexteLignes::Decouper(std::move(resultat));
    return change;
}

// Deleting from the last line down to the second while comparing each line with the one
// before it only ever compares neighbours of the input: one forward pass keeps the same lines.
template <typename F> bool GarderSi(TTexteLignes &t, F garder)
{
    if (t.Lignes.empty())
        return false;
    const QString &tampon = t.Tampon;
    const auto vue
        = [&tampon](const TLigne &l) { return QStringView(tampon).sliced(l.Debut, l.Longueur); };
    TLigne avant = t.Lignes[0];
    size_t garde = 1;
    for (size_t i = 1; i < t.Lignes.size(); ++i) {
        const TLigne ligne = t.Lignes[i];
        if (garder(vue(avant), vue(ligne)))
            t.Lignes[garde++] = ligne;
        avant = ligne;
    }
    const bool change = garde != t.Lignes.size();
    t.Lignes.resize(garde);
    return change;
}

// Over the whole buffer at once: characters no line holds any more change harmlessly, and the
// mapping keeps every length, so the spans stay valid.
bool ChangerCasse(TTexteLignes &t, bool majuscule)
{
    return ::ChangerCasse(
        reinterpret_cast<char16_t *>(t.Tampon.data()), t.Tampon.size(), majuscule);
}

bool Rogner(TTexteLignes &t, bool gauche, bool droite)
{
    const auto *p = reinterpret_cast<const char16_t *>(t.Tampon.constData());
    bool change = false;
    for (TLigne &l : t.Lignes) {
        const qsizetype avant = l.Longueur;
        if (droite)
            while (l.Longueur > 0 && EstBlanc(p[l.Debut + l.Longueur - 1]))
                --l.Longueur;
        if (gauche)
            while (l.Longueur > 0 && EstBlanc(p[l.Debut])) {
                ++l.Debut;
                --l.Longueur;
            }
        change |= l.Longueur != avant;
    }
    return change;
}

// Tabs become 8 blanks: the only command that lengthens lines, so it builds a new buffer in
// one pass.
bool TabulationsEnBlancs(TTexteLignes &t)
{
    constexpr qsizetype kLargeur = 8;
    const auto *p = reinterpret_cast<const char16_t *>(t.Tampon.constData());
    qsizetype tabulations = 0, taille = 0;
    for (const TLigne &l : t.Lignes) {
        taille += l.Longueur;
        tabulations += std::count(p + l.Debut, p + l.Debut + l.Longueur, u'\t');
    }
    if (tabulations == 0)
        return false;
    QString neuf;
    neuf.resize(taille + tabulations * (kLargeur - 1));
    auto *out = reinterpret_cast<char16_t *>(neuf.data());
    qsizetype w = 0;
    for (TLigne &l : t.Lignes) {
        const qsizetype debut = w;
        for (const char16_t *c = p + l.Debut, *fin = c + l.Longueur; c != fin; ++c) {
            if (*c == u'\t') {
                std::fill(out + w, out + w + kLargeur, u' ');
                w += kLargeur;
            } else {
                out[w++] = *c;
            }
        }
        l = {debut, w - debut};
    }
    t.Tampon = std::move(neuf);
    return true;
}

// Each run of 8 blanks becomes a tab, runs taken from the left without overlap.
qsizetype BlancsEnTabulations(char16_t *p, qsizetype n)
{
    qsizetype w = 0;
    for (qsizetype r = 0; r < n;) {
        if (p[r] != u' ') {
            p[w++] = p[r++];
            continue;
        }
        qsizetype fin = r;
        while (fin < n && p[fin] == u' ')
            ++fin;
        const qsizetype blancs = fin - r;
        std::fill(p + w, p + w + blancs / 8, u'\t');
        w += blancs / 8;
        std::fill(p + w, p + w + blancs % 8, u' ');
        w += blancs % 8;
        r = fin;
    }
    return w;
}

// "xy" becomes c until no "xy" is left. The output is a stack that never outgrows what was
// read: each character read is pushed, and a pair on top is replaced at once, which yields
// what repeating the replacement over the whole line yields, in one pass.
qsizetype ReduirePaire(char16_t *p, qsizetype n, char16_t x, char16_t y, char16_t c)
{
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        p[w++] = p[r];
        while (w >= 2 && p[w - 2] == x && p[w - 1] == y) {
            p[w - 2] = c;
            --w;
        }
    }
    return w;
}

qsizetype ReduireBlancs(char16_t *p, qsizetype n)
{
    n = ReduirePaire(p, n, u' ', u' ', u' ');
    n = ReduirePaire(p, n, u'\t', u'\t', u' ');
    n = ReduirePaire(p, n, u'\t', u' ', u' ');
    return ReduirePaire(p, n, u' ', u'\t', u' ');
}

bool EgalSansCasseAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const auto plier = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (plier(a[i].unicode()) != plier(b[i].unicode()))
            return false;
    return true;
}

bool Chiffrer(TTexteLignes &t, TModeChiffre mode)
{
    const QString cle = CleTexte();
    bool change = false;
    ParLigne(t, [&](char16_t *p, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = vigenereLettre(QChar(p[i]), cle[i % cle.size()], mode).unicode();
            change |= c != p[i];
            p[i] = c;
        }
        return n;
    });
    return change;
}

bool CompterLignes(const TTexteLignes &t, TEtatExecution &etat)
{
    etat.TotalLignes += t.Nombre();
    etat.LignesComptees = true;
    return false;
}

const TCommande kCommandes[] = {
    {u"CASSE", u"MAJUSCULE", [](TContexte &c) { return ChangerCasse(c.T, true); }, TPortee::Ligne},
    {u"CASSE", u"MINUSCULE", [](TContexte &c) { return ChangerCasse(c.T, false); }, TPortee::Ligne},
    {u"TRIM", u"LEFT", [](TContexte &c) { return Rogner(c.T, true, false); }, TPortee::Ligne, true},
    {u"TRIM", u"RIGHT", [](TContexte &c) { return Rogner(c.T, false, true); }, TPortee::Ligne,
        true},
    {u"TRIM", u"ALL", [](TContexte &c) { return Rogner(c.T, true, true); }, TPortee::Ligne, true},
    {u"CONVERT", u"TAB2SPACES", [](TContexte &c) { return TabulationsEnBlancs(c.T); },
        TPortee::Ligne, true},
    {u"CONVERT", u"SPACES2TAB", [](TContexte &c) { return ParLigne(c.T, BlancsEnTabulations); },
        TPortee::Ligne, true},
    {u"DELDUPSP", nullptr, [](TContexte &c) { return ParLigne(c.T, ReduireBlancs); },
        TPortee::Ligne, true},
    {u"SORT", u"ASC", [](TContexte &c) { return TrierLignes(c.T, false); }},
    {u"SORT", u"DESC", [](TContexte &c) { return TrierLignes(c.T, true); }},
    {u"SCINDER", u"FICHIER",
        [](TContexte &c) {
            ScinderEnFichiers(c.T, c.Param2, c.Cible);
            return false;
        }},
    {u"SCINDER", u"", // any other parameter
        [](TContexte &c) {
            ScinderParLignes(c.T, c.Param2, c.Cible);
            return false;
        }},
    {u"PURGER", u"",
        [](TContexte &c) {
            return TexteEntier(
                c.T, [&](QString t) { return t.remove(c.Param, Qt::CaseInsensitive); });
        }},
    {u"SUPPRDOUBLON", nullptr,
        [](TContexte &c) {
            return GarderSi(c.T, [](QStringView avant, QStringView ligne) {
                return !EgalSansCasseAscii(avant, ligne);
            });
        },
        TPortee::Voisines, true},
    {u"SUPPRACCENT", nullptr, [](TContexte &c) { return TexteEntier(c.T, SansAccents); }},
    {u"COLONERCSV", u"",
        [](TContexte &c) {
            return TexteEntier(c.T, [&](const QString &t) { return AlignerColonnes(t, c.Param); });
        }},
    {u"HTML", u"AVEC", [](TContexte &c) { return TexteEntier(c.T, TexteVersHTML); }},
    {u"HTML", u"SAUF", [](TContexte &c) { return TexteEntier(c.T, TexteVersHTMLSaufBalises); }},
    {u"HTML", u"SANS", [](TContexte &c) { return TexteEntier(c.T, HTMLVersTexte); }},
    {u"SUPPRLGVIDE", u"DUP",
        [](TContexte &c) {
            return GarderSi(c.T, [](QStringView avant, QStringView ligne) {
                return !(LigneVide(ligne) && LigneVide(avant));
            });
        },
        TPortee::Voisines, true},
    {u"SUPPRLGVIDE", u"ALL",
        [](TContexte &c) {
            const QString &tampon = c.T.Tampon;
            return std::erase_if(c.T.Lignes, [&tampon](const TLigne &l) {
                return LigneVide(QStringView(tampon).sliced(l.Debut, l.Longueur));
            }) > 0;
        },
        TPortee::Ligne, true},
    {u"AJOUTLGVIDE", nullptr,
        [](TContexte &c) {
            std::vector<TLigne> lignes;
            lignes.reserve(c.T.Lignes.size() * 2);
            for (const TLigne &l : c.T.Lignes) {
                lignes.push_back(l);
                lignes.push_back({});
            }
            c.T.Lignes = std::move(lignes);
            return !c.T.Lignes.empty();
        },
        TPortee::Ligne, true},
    {u"CRYPTER", nullptr, [](TContexte &c) { return Chiffrer(c.T, TModeChiffre::Chiffrer); },
        TPortee::Ligne},
    {u"DECRYPTER", nullptr, [](TContexte &c) { return Chiffrer(c.T, TModeChiffre::Dechiffrer); },
        TPortee::Ligne},
    {u"NBLIGNE", u"DETAILS",
        [](TContexte &c) {
            CompterLignes(c.T, c.Etat);
            c.Sortie(QStringLiteral("  -> ") + QString::number(c.T.Nombre()));
            return false;
        }},
    {u"NBLIGNE", nullptr, [](TContexte &c) { return CompterLignes(c.T, c.Etat); }},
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

// A line of the command file: its command (none for a comment or an unknown keyword) and its
// two parameters.
struct TLigneCommande
{
    const TCommande *Commande = nullptr;
    QString Param;
    QString Param2;
};

TLigneCommande AnalyserCommande(const QString &ligneCommande)
{
    TLigneCommande ligne;
    if (ligneCommande.startsWith(u';'))
        return ligne;
    const QString sep = QStringLiteral("=");
    const QString motCle = UpperCase(ExtraireChamp(ligneCommande, 1, sep));
    ligne.Param = ExtraireChamp(ligneCommande, 2, sep);
    ligne.Param2 = ExtraireChamp(ligneCommande, 3, sep);
    ligne.Commande = TrouverCommande(motCle, ligne.Param);
    return ligne;
}

// Commands that look at no more than a line and the one before it go over a file a few lines
// at a time: its whole text never has to exist. A neighbour command carries the last line it
// was given from one piece to the next and sees it again, ahead of the piece, as the line
// before the first one.
class TFluxCommandes
{
public:
    // Empty when a command needs the whole text.
    static std::optional<TFluxCommandes> Preparer(const QStringList &commandes)
    {
        TFluxCommandes flux;
        for (const QString &c : commandes) {
            TLigneCommande ligne = AnalyserCommande(c);
            if (!ligne.Commande)
                continue;
            if (ligne.Commande->Portee == TPortee::Texte)
                return std::nullopt;
            flux.FAscii = flux.FAscii && ligne.Commande->Ascii;
            flux.FEtapes.push_back({std::move(ligne), {}, false});
        }
        return flux;
    }

    bool Traiter(TTexteLignes &morceau, bool premier, const TFichierCible &cible,
        TEtatExecution &etat, const TSortieConsole &sortie)
    {
        bool change = false;
        for (TEtape &e : FEtapes) {
            TContexte contexte {morceau, e.Ligne.Param, e.Ligne.Param2, cible, etat, sortie};
            if (e.Ligne.Commande->Portee == TPortee::Ligne) {
                change |= e.Ligne.Commande->Action(contexte);
                continue;
            }
            if (premier)
                e.AvecPrecedente = false;
            if (morceau.Lignes.empty())
                continue;
            QString derniere = morceau.Ligne(morceau.Nombre() - 1).toString();
            if (!e.AvecPrecedente) {
                change |= e.Ligne.Commande->Action(contexte);
            } else {
                // The line before always stays: it was kept or dropped with the last piece.
                const qsizetype taille = morceau.Tampon.size();
                morceau.Tampon.append(e.Precedente);
                morceau.Lignes.insert(morceau.Lignes.begin(), {taille, e.Precedente.size()});
                change |= e.Ligne.Commande->Action(contexte);
                morceau.Lignes.erase(morceau.Lignes.begin());
                morceau.Tampon.truncate(taille);
            }
            e.Precedente = std::move(derniere);
            e.AvecPrecedente = true;
        }
        return change;
    }

    // Every command reads and changes only ASCII characters.
    bool Ascii() const { return FAscii; }

private:
    struct TEtape
    {
        TLigneCommande Ligne;
        QString Precedente;
        bool AvecPrecedente;
    };
    std::vector<TEtape> FEtapes;
    bool FAscii = true;
};

QString CheminPartie(const TFichierCible &cible, qsizetype numero)
{
    return cible.Chemin + u'.' + QString::number(numero);
}

// Each part takes an inode: a count beyond what the file system has left is refused before
// anything is written. (A file system that reports no inode count is not checked.)
void VerifierNombreDeParties(const TFichierCible &cible, qsizetype parties)
{
    struct statvfs etat
    {
    };
    const QByteArray dossier = QFile::encodeName(QFileInfo(cible.Chemin).absolutePath());
    if (::statvfs(dossier.constData(), &etat) != 0 || etat.f_files == 0)
        return;
    if (uint64_t(parties) > uint64_t(etat.f_favail))
        throw EFCreateError(
            QStringLiteral("Impossible de créer %1 fichiers à côté de \"%2\" : le système de "
                           "fichiers ne peut plus en recevoir que %3.")
                .arg(parties)
                .arg(cible.Chemin)
                .arg(qulonglong(etat.f_favail)));
}

} // namespace

TFichierCible CibleDe(const QString &chemin, const TFormeFichier &forme)
{
    TFichierCible cible;
    cible.Chemin = chemin;
    cible.FormeParties.Codage = forme.Codage == TCodageFichier::Utf8 && !forme.AvecBom
        ? TCodageFichier::Utf8
        : TCodageFichier::Ansi;
    cible.FormeParties.AvecBom = false;
    cible.FormeParties.FinDeLigne = forme.FinDeLigne;
    return cible;
}

bool AppliquerCommande(const QString &ligneCommande, TTexteLignes &texte,
    const TFichierCible &cible, TEtatExecution &etat, const TSortieConsole &sortie)
{
    const TLigneCommande ligne = AnalyserCommande(ligneCommande);
    if (!ligne.Commande)
        return false;
    TContexte contexte {texte, ligne.Param, ligne.Param2, cible, etat, sortie};
    return ligne.Commande->Action(contexte);
}

void ScinderEnFichiers(const TTexteLignes &texte, const QString &nombre, const TFichierCible &cible)
{
    const int n = StrToIntDef(nombre, 0);
    if (n <= 1)
        return;
    VerifierNombreDeParties(cible, n);
    for (int k = 0; k < n; ++k)
        EcrirePartie(CheminPartie(cible, k), texte, cible.FormeParties, k, n, texte.Nombre());
}

void ScinderParLignes(const TTexteLignes &texte, const QString &nombre, const TFichierCible &cible)
{
    const qsizetype n = std::max(1, StrToIntDef(nombre, 0));
    const qsizetype lignes = texte.Nombre();
    VerifierNombreDeParties(cible, (lignes + n - 1) / n);
    qsizetype numero = 0;
    for (qsizetype i = 0; i < lignes; i += n)
        EcrirePartie(CheminPartie(cible, numero++), texte, cible.FormeParties, i, 1,
            std::min(lignes, i + n));
}

bool TraiterFichiers(TEtatExecution &etat, const TSortieConsole &sortie)
{
    if (!QFileInfo(etat.FichierListe).isFile()) {
        sortie(QStringLiteral("Erreur : le fichier listant les fichiers à traiter est introuvable. "
                              "Tappez \"korvexc /?\" pour obtenir l'aide en ligne."));
        return false;
    }
    const QStringList commandes = LireFichierTexte(etat.FichierCommandes).Texte.VersListe();
    const QStringList chemins = LireFichierTexte(etat.FichierListe).Texte.VersListe();
    std::optional<TFluxCommandes> flux = TFluxCommandes::Preparer(commandes);
    for (const QString &chemin : chemins) {
        const QFileInfo info(chemin);
        sortie(QStringLiteral("Traitement de ") + info.fileName());
        if (chemin.isEmpty() || !info.isFile()) {
            sortie(QStringLiteral("   fichier introuvable."));
            continue;
        }
        if (flux) {
            const TFichierCible cible = CibleDe(chemin, TFormeFichier());
            TraiterParMorceaux(
                chemin,
                [&](TTexteLignes &morceau, bool premier) {
                    return flux->Traiter(morceau, premier, cible, etat, sortie);
                },
                flux->Ascii());
            continue;
        }
        TFichierTexte fichier = LireFichierTexte(chemin);
        const TFichierCible cible = CibleDe(chemin, fichier.Forme);
        bool modifie = false;
        for (const QString &commande : commandes)
            modifie |= AppliquerCommande(commande, fichier.Texte, cible, etat, sortie);
        if (modifie)
            ReecrireFichierTexte(chemin, fichier);
    }
    if (etat.LignesComptees)
        sortie(QStringLiteral("Nombre total de lignes : ") + QString::number(etat.TotalLignes));
    return true;
}
