#pragma once
// The questions and reports of the word lists, behind replaceable functions so that tests and
// the program decide how they are shown. Without a replacement a message box asks (only when a
// widget application runs; otherwise the answer is No and reports go to the log).

#include <QString>

#include <functional>

class QWidget;

// Yes/No question with the question icon; true for Yes. Parent may be none.
using TSpellingAsk
    = std::function<bool(QWidget *Parent, const QString &Caption, const QString &Text)>;
// A failure the user should hear about once.
using TSpellingReport = std::function<void(const QString &Caption, const QString &Text)>;

void SetSpellingAsk(TSpellingAsk Ask);
void SetSpellingReport(TSpellingReport Report);

bool SpellingAsk(QWidget *Parent, const QString &Caption, const QString &Text);
void SpellingReport(const QString &Caption, const QString &Text);
