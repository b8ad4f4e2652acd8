#pragma once
// A temporary folder as the dictionaries' base folder, and the questions answered by a script.

#include "engine/services/spelling/spellingprompts.h"
#include "support/testenv.h"

#include <QStringList>

class SpellingTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetSpellingAsk([this](QWidget *, const QString &, const QString &Text) {
            Questions << Text;
            return Answers.isEmpty() ? false : Answers.takeFirst();
        });
        SetSpellingReport([this](const QString &, const QString &Text) { Reports << Text; });
    }
    void TearDown() override
    {
        SetSpellingAsk({});
        SetSpellingReport({});
        TempDirTest::TearDown();
    }

    QList<bool> Answers; // the next answers to questions (No once empty)
    QStringList Questions;
    QStringList Reports;
};
