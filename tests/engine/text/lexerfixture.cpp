#include "lexerfixture.h"

#include "engine/text/clientanalyzer.h"
#include "engine/text/loadablecomponent.h"
#include "engine/text/memostrings.h"
#include "platform/core/paths.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <iostream>
#include <set>

namespace {

QString LexersDir()
{
    return DataDir() + u"/surligneurs/classique"_qs;
}

class TCountingClient : public IecSyntClient
{
public:
    void FormatChanged() override {}
    void Finished() override { ++FinishedCount; }
    int FinishedCount = 0;
};

QString StyleAt(TClientSyntAnalyzer &Anal, const TSyntAnalyzer &Lexer, int Pos)
{
    const int i = Anal.TokenAtPos(Pos);
    const TSyntaxFormat *style = i >= 0 ? Anal.Tags(i).Style() : nullptr;
    return style ? style->DisplayName() : Lexer.DefaultStyleName();
}

QString Folds(const TClientSyntAnalyzer &Anal, const TSyntMemoStrings &Store)
{
    std::set<std::pair<int, int>> lines;
    const auto &folds = Anal.Collapsables();
    for (int level = 0; level < folds.LevelCount(); ++level) {
        for (int k = 0; k < folds[level].Count(); ++k) {
            const TCollapsibleRange &r = folds[level][k];
            const int first = Store.StrToCaret(r.StartPos()).y() + 1;
            const int last = Store.StrToCaret(std::max(r.StartPos(), r.EndPos() - 1)).y() + 1;
            if (last > first)
                lines.insert({first, last});
        }
    }
    QStringList out;
    for (const auto &[first, last] : lines)
        out << QString::number(first) + u'-' + QString::number(last);
    return out.join(u' ');
}

} // namespace

TShippedLexers &TShippedLexers::Instance()
{
    static TShippedLexers lexers;
    return lexers;
}

TShippedLexers::TShippedLexers()
    : FOwner(std::make_unique<TComponent>())
{
    SetReadErrorAnswerer([](const QString &Question) {
        ADD_FAILURE() << Question.toStdString();
        return raNo;
    });
    const QStringList files
        = QDir(LexersDir()).entryList({u"*.sur"_qs}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        auto *lexer = new TSyntAnalyzer(FOwner.get());
        FByFile[file] = lexer;
        // Loading keeps a lexer's own name, so it is named after its file first.
        QString name = file.chopped(4);
        lexer->SetName(name.replace(u"++"_qs, u"pp"_qs).replace(u"#"_qs, u"Sharp"_qs));
        lexer->LoadFromFile(LexersDir() + u'/' + file);
    }
    // A lexer handing text to another finds it by name, so those are read once all exist.
    for (const auto &[file, lexer] : FByFile) {
        QFile f(LexersDir() + u'/' + file);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("SyntAnalyzer = "))
            lexer->LoadFromFile(f.fileName());
    }
    SetReadErrorAnswerer(nullptr);
}

TSyntAnalyzer *TShippedLexers::Lexer(const QString &FileName) const
{
    const auto it = FByFile.find(FileName);
    return it == FByFile.end() ? nullptr : it->second;
}

void CheckLexerCase(const TLexerCase &Case)
{
    SCOPED_TRACE((Case.LexerFile + u" over "_qs + Case.Fixture).toStdString());
    TSyntAnalyzer *lexer = TShippedLexers::Instance().Lexer(Case.LexerFile);
    ASSERT_NE(lexer, nullptr) << "no such lexer file";

    TSyntMemoStrings store;
    ASSERT_FALSE(store.LoadFromFile(korvex::test::FixturePath(u"lexers/"_qs + Case.Fixture)))
        << "the fixture is not valid UTF-8";
    const QString text = store.Text();

    TCountingClient client;
    std::unique_ptr<TClientSyntAnalyzer> anal = lexer->AddClient(&client, [&] { return &store; });
    anal->SetDisableIdleAppend(true);
    anal->Analyze(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.FinishedCount > 0; }, 20000))
        << "the analysis did not finish";

    if (qEnvironmentVariableIsSet("KORVEX_DUMP_TOKENS")) {
        for (int i = 0; i < anal->TagCount(); ++i)
            std::cerr << anal->Tags(i).StartPos() << ' ' << anal->TagStr(i).toStdString() << " : "
                      << StyleAt(*anal, *lexer, anal->Tags(i).StartPos()).toStdString() << '\n';
    }
    for (const TStyleCheck &check : Case.Styles) {
        int at = -1;
        for (int n = 0; n < check.Nth; ++n) {
            at = text.indexOf(check.Needle, at + 1);
            if (at < 0)
                break;
        }
        if (at < 0) {
            ADD_FAILURE() << "\"" << check.Needle.toStdString() << "\" #" << check.Nth
                          << " is not in the fixture";
            continue;
        }
        for (int p = at; p < at + check.Needle.size(); ++p) {
            if (text[p].isSpace())
                continue;
            const QString style = StyleAt(*anal, *lexer, p);
            const TSyntAnalyzer *owner = anal->AnalyzerAtPos(p);
            const bool styleOk = style == check.Style;
            const bool lexerOk = check.Lexer.isEmpty() || (owner && owner->Name() == check.Lexer);
            if (!styleOk || !lexerOk) {
                const int i = anal->TokenAtPos(p);
                ADD_FAILURE() << "\"" << check.Needle.toStdString() << "\" #" << check.Nth
                              << " at line " << store.StrToCaret(p).y() + 1 << ": wanted "
                              << check.Style.toStdString() << ", got " << style.toStdString()
                              << " on \"" << (i >= 0 ? anal->TagStr(i) : QString()).toStdString()
                              << "\", analysed by "
                              << (owner ? owner->Name() : u"?"_qs).toStdString();
                break;
            }
        }
    }
    EXPECT_EQ(Folds(*anal, store).toStdString(), Case.Folds.toStdString());
}
