/*
 * Turns the program's arguments into one of three actions: printing the help, running a command
 * file over a list of files, or downloading an address into a file. The arguments are first
 * scanned in full, and only then is the action chosen, in that order of priority. Text for the
 * user goes through the output callback and the transfer through the download callback. Failures
 * travel as exceptions up to the entry point, which prints them as one line and returns the error
 * code.
 */
#include "console/consoleprogram.h"

#include "common/fields.h"
#include "platform/core/exception.h"
#include "platform/core/runtime.h"
#include "platform/core/savefile.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <exception>

// Each entry is printed as one output line, an empty string giving a blank line.
QStringList TexteAide()
{
    return {
        QStringLiteral(
            "Utilitaire de traitement batch sur des fichiers textes fourni avec Korvex."),
        QString(),
        QStringLiteral("korvexc @Fichier_de_commandes @Liste_Fichiers_a_traiter"),
        QString(),
        QStringLiteral("    @Fichier_de_commandes : doit contenir le nom complet (chemin + nom de "
                       "fichier) d'un fichier contenant la liste des commandes à appliquer. Ce "
                       "fichier doit contenir une commande par ligne."),
        QStringLiteral("    Consulter l'aide en ligne de Korvex pour obtenir plus de détails."),
        QStringLiteral("    @Liste_Fichiers_a_traiter : doit la liste des fichiers à traiter. "
                       "Chaque ligne du fichier doit mentionner un fichier par son nom complet "
                       "(chemin + nom du fichier)."),
        QStringLiteral("    Ces deux fichiers doivents être créés au préalable."),
        QString(),
        QStringLiteral("Exemple :"),
        QStringLiteral("  korvexc @/home/moi/korvex/commandes.txt @/home/moi/korvex/listefic.txt"),
        QString(),
        QString(),
        QStringLiteral("Une nouvelle fonctionnalite de Korvexc permet de faire un get HTTP. Voici "
                       "la syntaxe de cette commande :"),
        QStringLiteral("korvexc HTTPGET url [\"nom_complet_du_fichier_a_generer\"]"),
        QString(),
        QStringLiteral("  ou url correspond est l'url a recuperer. Le troisième paramètre est "
                       "facultatif et permet de préciser le nom complet (chemin+nom) du fichier "
                       "où sera sauvegardé le contenu HTML récupéré."),
        QStringLiteral("  Si vous ne renseignez pas le 3eme paramètre, le fichier sera récupéré "
                       "dans le répertoire courant et aura pour nom temp.html."),
        QString(),
        QStringLiteral("Exemple :"),
        QStringLiteral("  korvexc HTTPGET https://www.example.com/"),
    };
}

namespace {

// The body goes straight to a temporary beside the target, which replaces the target only once
// the whole transfer went through.
void Telecharger(const QStringList &arguments, const TTelechargeur &telecharger)
{
    // value() gives an empty string for an absent argument, so a missing output name selects
    // temp.html in the current directory, and a missing address reaches the downloader as empty
    // text.
    const QString url = arguments.value(1);
    const QString cible = arguments.value(2);
    const QString chemin
        = Trim(cible).isEmpty() ? QDir::current().filePath(QStringLiteral("temp.html")) : cible;
    // Carries a transfer failure past SaveFileSafely, which only learns from the false result that
    // the content was not completed.
    std::exception_ptr echec;
    QString raison, erreur;
    const bool ecrit = SaveFileSafely(
        chemin,
        [&](QIODevice &sortie) {
            try {
                telecharger(url, sortie);
                return true;
            } catch (const Exception &e) {
                // A refused write (a full disk) is the file's failure, reported below.
                const auto *fichier = dynamic_cast<const TSaveOutput *>(&sortie);
                // A device that is not a TSaveOutput gives a null pointer here, and the failure
                // then counts as one of the transfer.
                if (fichier && fichier->WriteFailed())
                    raison = e.Message();
                else
                    echec = std::current_exception();
                return false;
            }
        },
        &erreur);
    // Tested before the write result, which would otherwise replace the transfer's own exception
    // with a file creation error.
    if (echec)
        std::rethrow_exception(echec);
    if (!ecrit)
        throw EFCreateError(QStringLiteral("Impossible de créer le fichier \"%1\". %2")
                                .arg(chemin, raison.isEmpty() ? erreur : raison));
}

int Executer(
    const QStringList &arguments, const TSortieConsole &sortie, const TTelechargeur &telecharger)
{
    TEtatExecution etat;
    bool aide = false;
    // HTTPGET's address and output name may hold "/?" (a query): there only the switch alone
    // asks for help.
    const bool telechargement = !arguments.isEmpty() && UpperCase(arguments.first()) == u"HTTPGET";
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool adresseOuSortie = telechargement && (i == 1 || i == 2);
        if (argument.startsWith(u'@')) {
            const QString valeur = ExtraireChamp(argument, 2, QStringLiteral("@"));
            // The first @ argument with a non-blank value names the command file and later ones
            // the list, the last one winning: @a @b @c keeps a and c.
            if (Trim(etat.FichierCommandes).isEmpty())
                etat.FichierCommandes = valeur;
            else
                etat.FichierListe = valeur;
        }
        // With HTTPGET first, x/?q=1 at position 1 or 2 is left alone, while the same text at
        // position 3 asks for help.
        if (argument == QStringLiteral("/?") || argument == QStringLiteral("--help")
            || (!adresseOuSortie && argument.contains(QStringLiteral("/?"))))
            aide = true;
    }

    if (aide) {
        for (const QString &ligne : TexteAide())
            sortie(ligne);
        return kSortieSucces;
    }
    // An existing command file takes precedence over HTTPGET; a missing one, or a directory, falls
    // through to the tests below. TraiterFichiers returns false when the list file is not found,
    // which becomes the usage code.
    if (!etat.FichierCommandes.isEmpty() && QFileInfo(etat.FichierCommandes).isFile())
        return TraiterFichiers(etat, sortie) ? kSortieSucces : kSortieUsage;
    if (!arguments.isEmpty() && UpperCase(arguments.first()) == u"HTTPGET") {
        Telecharger(arguments, telecharger);
        return kSortieSucces;
    }
    sortie(QStringLiteral("Erreur : le fichier de traitement est introuvable. Tappez "
                          "\"korvexc /?\" pour obtenir l'aide en ligne."));
    return kSortieUsage;
}

} // namespace

// Converts exceptions into a printed line and kSortieErreur, whereas the usage code comes back as
// a normal result.
int ExecuterKorvexc(
    const QStringList &arguments, const TSortieConsole &sortie, const TTelechargeur &telecharger)
{
    try {
        return Executer(arguments, sortie, telecharger);
    } catch (const Exception &e) {
        sortie(QString::fromLatin1(e.ClassName()) + QStringLiteral(": ") + e.Message());
    } catch (const std::bad_alloc &) {
        // Must stay ahead of the std::exception handler, the base class of bad_alloc, which would
        // otherwise take it.
        sortie(QStringLiteral("EOutOfMemory: Mémoire insuffisante."));
    } catch (const std::exception &e) {
        sortie(QStringLiteral("Exception: ") + QString::fromLocal8Bit(e.what()));
    }
    return kSortieErreur;
}
