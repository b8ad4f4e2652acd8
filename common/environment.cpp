#include "common/environment.h"

#include "common/childvariables.h"
#include "common/fields.h"

#include <QProcessEnvironment>

namespace {

QString ValueIn(const QStringList &lines, const QString &nom)
{
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(nom, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

// The longest command line a user's settings were written for (32767 characters). Expansion stops
// past it: values that double themselves at every pass would otherwise take time and memory without
// bound.
constexpr qsizetype MaxExpandedLength = 32767;

} // namespace

QString DevelopperVariables(const QString &texte)
{
    const QString pct = QStringLiteral("%");
    QString text = texte;
    for (int pass = 0; pass < MaxPassesDevelopperVariables && text.contains(u'%'); ++pass) {
        const int count = NbChamps(text, pct);
        for (int i = 2; i <= count; i += 2) {
            const QString value = ValeurVariable(ExtraireChamp(text, i, pct));
            text = ChampsJusqua(text, i - 1, pct) + value + ChampsDepuis(text, i + 1, pct);
            if (text.size() > MaxExpandedLength)
                return text;
        }
    }
    return text;
}

QString ValeurVariable(const QString &nom)
{
    QStringList lines;
    LireEnvUtilisateur(lines);
    QString value = ValueIn(lines, nom);
    if (value.isEmpty()) {
        LireEnvSysteme(lines);
        value = ValueIn(lines, nom);
    }
    // The variables given to started programs (a project's) hide the process's own.
    if (value.isEmpty() && !VariableEnfant(nom, value))
        value = LireEnvProcessus(nom);
    return value;
}

void LireEnvUtilisateur(QStringList &liste)
{
    liste.clear();
}

void LireEnvSysteme(QStringList &liste)
{
    liste.clear();
}

QString LireEnvProcessus(const QString &nom)
{
    if (nom.isEmpty() || nom.contains(u'=') || nom.contains(QChar(0)))
        return QString();
    return qEnvironmentVariable(nom.toLocal8Bit().constData());
}
