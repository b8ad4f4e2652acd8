/*
 * Routes each question or report to the hook stored for it, and falls back to a message box, the
 * log or a No when that hook is empty. Storing an empty function therefore brings the fallback
 * back.
 */
#include "engine/services/spelling/spellingprompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QtDebug>

namespace {

TSpellingAsk &AskHook()
{
    // Made at the first call, so a hook can be set even during static initialisation.
    static TSpellingAsk hook;
    return hook;
}

TSpellingReport &ReportHook()
{
    static TSpellingReport hook;
    return hook;
}

bool HasWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void SetSpellingAsk(TSpellingAsk Ask)
{
    AskHook() = std::move(Ask);
}

void SetSpellingReport(TSpellingReport Report)
{
    ReportHook() = std::move(Report);
}

bool SpellingAsk(QWidget *Parent, const QString &Caption, const QString &Text)
{
    if (AskHook())
        return AskHook()(Parent, Caption, Text);
    if (!HasWidgets())
        return false;
    return QMessageBox::question(Parent, Caption, Text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void SpellingReport(const QString &Caption, const QString &Text)
{
    if (ReportHook()) {
        ReportHook()(Caption, Text);
        return;
    }
    if (HasWidgets())
        QMessageBox::warning(nullptr, Caption, Text);
    else
        qWarning().noquote() << Caption << Text;
}
