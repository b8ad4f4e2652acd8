/*
 * Starts other programs through QProcess, either left running on their own or run to their end
 * with their output collected. The command-line form of LancerProcessus splits a captured command
 * and passes it to the form taking separate arguments, which relies on ExecuterProgramme for the
 * run and then decodes the bytes. Every child gets the environment made by ChildEnvironment and
 * the null device as input, so one that reads its input meets the end at once instead of waiting.
 */
#include "common/processes.h"

#include "common/childvariables.h"
#include "platform/core/textfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

QProcessEnvironment ChildEnvironment(const QString &fichierEnvironnement)
{
    // The project's variables first; the file named for this one child goes over them.
    QProcessEnvironment env = EnvironnementEnfant();
    if (fichierEnvironnement.isEmpty() || !QFileInfo(fichierEnvironnement).isFile())
        return env;
    QString text;
    try {
        text = LoadOwnTextFile(fichierEnvironnement);
    } catch (const EFOpenError &) {
        return env; // an unreadable file sets nothing, as a failed set is not checked
    }
    for (const QString &line : SplitLines(text)) {
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" sets its name to an empty value, and "=x" is skipped for its empty
        // name. When a name comes twice, the later line wins.
        const QString name = eq < 0 ? line : line.left(eq);
        if (name.isEmpty() || name.contains(QChar(0)))
            continue;
        // The whole rest of the line is the value, "=" signs included.
        env.insert(name, eq < 0 ? QString() : line.mid(eq + 1));
    }
    return env;
}

} // namespace

TProcessOutput ExecuterProgramme(const QString &programme, const QStringList &arguments,
    const QString &fichierEnvironnement, const QString &dossier)
{
    TProcessOutput result;
    if (programme.isEmpty())
        return result;
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment(fichierEnvironnement));
    process.setWorkingDirectory(dossier);
    process.setProgram(programme);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // QProcess drains both pipes while it waits, so a child filling its error channel never
    // stalls behind an unread output channel.
    process.start(QIODevice::ReadOnly);
    // -1 sets no time limit. On failure the result keeps its defaults, Started false and ExitCode
    // -1, which LancerProcessus passes on.
    if (!process.waitForStarted(-1))
        return result;
    result.Started = true;
    // Waits in slices of 50 ms with events handled in between. Their handlers run inside this
    // call, so the caller's objects may change before it returns.
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForFinished(50))
            QCoreApplication::processEvents();
    }
    result.Output = process.readAllStandardOutput();
    result.Errors = process.readAllStandardError();
    // The exit code means nothing after a crash, so the status is looked at first.
    result.ExitCode = process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
    return result;
}

bool LancerProcessus(const QString &programme, const QStringList &arguments,
    const QString &fichierEnvironnement, const QString &dossier, QStringList &sortie,
    QStringList &erreurs, bool capture, int32_t &codeSortie)
{
    if (!capture) {
        QProcess process;
        process.setProcessEnvironment(ChildEnvironment(fichierEnvironnement));
        process.setWorkingDirectory(dossier);
        process.setProgram(programme);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        // A detached child does not belong to the QProcess object, so it outlives the object's
        // destruction at the end of this block.
        if (programme.isEmpty() || !process.startDetached()) {
            codeSortie = -1;
            return false;
        }
        codeSortie = CodeProcessusActif;
        return true;
    }
    const TProcessOutput run
        = ExecuterProgramme(programme, arguments, fichierEnvironnement, dossier);
    // Set before the test, so a failed start reports -1 while both lists keep their content.
    codeSortie = run.ExitCode;
    if (!run.Started)
        return false;
    sortie = SplitLines(DecodeOwnText(run.Output));
    erreurs = SplitLines(DecodeOwnText(run.Errors));
    return true;
}

bool LancerProcessus(const QString &ligneCommande, const QString &fichierEnvironnement,
    const QString &dossier, QStringList &sortie, QStringList &erreurs, bool afficher, bool capture,
    int32_t &codeSortie)
{
    Q_UNUSED(afficher);
    QProcess process;
    process.setProcessEnvironment(ChildEnvironment(fichierEnvironnement));
    process.setWorkingDirectory(dossier);
    if (!capture) {
        // The text names the program itself, found from the current folder, not along PATH.
        const QString program = QFileInfo(ligneCommande).absoluteFilePath();
        process.setProgram(program);
        process.setStandardInputFile(QProcess::nullDevice());
        // The text is not split here: "tool -x" is looked for as a file of that very name. dossier
        // plays no part in the search, being only the child's working folder.
        if (ligneCommande.isEmpty() || !QFileInfo(program).isFile() || !process.startDetached()) {
            codeSortie = -1;
            return false;
        }
        codeSortie = CodeProcessusActif;
        return true;
    }

    // Text made only of blanks gives no parts; the test below keeps takeFirst from running on an
    // empty list.
    QStringList args = QProcess::splitCommand(ligneCommande);
    if (args.isEmpty()) {
        codeSortie = -1;
        return false;
    }
    const QString program = args.takeFirst();
    return LancerProcessus(
        program, args, fichierEnvironnement, dossier, sortie, erreurs, true, codeSortie);
}
