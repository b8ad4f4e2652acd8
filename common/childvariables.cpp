/*
 * Keeps one process-wide table of name and value pairs behind a mutex, filled by single calls or
 * from a file. A list holds the pairs in the order first set and a hash finds a name's place in
 * it, so both change together under the lock. EnvironnementEnfant lays a copy of the list over the
 * system environment.
 */
#include "common/childvariables.h"

#include "platform/core/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct TChildVariables
{
    QMutex Lock;
    QList<QPair<QString, QString>> List;
    QHash<QString, qsizetype> Index; // name -> place in List
};

TChildVariables &Store()
{
    static TChildVariables store;
    return store;
}

bool ValidName(const QString &nom)
{
    return !nom.isEmpty() && !nom.contains(u'=') && !nom.contains(QChar(0));
}

// The caller holds store.Lock. A known name gets its value replaced in place, so the positions in
// Index stay right.
void SetLocked(TChildVariables &store, const QString &nom, const QString &valeur)
{
    const auto found = store.Index.constFind(nom);
    if (found != store.Index.constEnd()) {
        store.List[*found].second = valeur;
        return;
    }
    store.Index.insert(nom, store.List.size());
    store.List.append({nom, valeur});
}

} // namespace

void DefinirVariableEnfant(const QString &nom, const QString &valeur)
{
    if (!ValidName(nom))
        return;
    TChildVariables &store = Store();
    QMutexLocker lock(&store.Lock);
    SetLocked(store, nom, valeur);
}

bool ChargerVariablesEnfants(const QString &fichier)
{
    if (fichier.isEmpty() || !QFileInfo(fichier).isFile())
        return false;
    // The file is read before the lock is taken, so other threads do not wait on the disk and a
    // failed read leaves the table untouched.
    QString text;
    try {
        text = LoadOwnTextFile(fichier);
    } catch (const EFOpenError &) {
        return false;
    }
    TChildVariables &store = Store();
    QMutexLocker lock(&store.Lock);
    for (const QString &line : SplitLines(text)) {
        const qsizetype eq = line.indexOf(u'=');
        // "=x" gives 0 and "abc" gives -1, both skipped; "A=b=c" gives 1, so the name is "A" and
        // the value "b=c".
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        if (ValidName(name))
            SetLocked(store, name, line.mid(eq + 1));
    }
    return true;
}

bool VariableEnfant(const QString &nom, QString &valeur)
{
    TChildVariables &store = Store();
    QMutexLocker lock(&store.Lock);
    const auto found = store.Index.constFind(nom);
    if (found == store.Index.constEnd())
        return false;
    valeur = store.List[*found].second;
    return true;
}

QList<QPair<QString, QString>> VariablesEnfants()
{
    TChildVariables &store = Store();
    QMutexLocker lock(&store.Lock);
    return store.List;
}

void ViderVariablesEnfants()
{
    TChildVariables &store = Store();
    QMutexLocker lock(&store.Lock);
    store.List.clear();
    store.Index.clear();
}

QProcessEnvironment EnvironnementEnfant()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : VariablesEnfants())
        env.insert(name, value);
    return env;
}
