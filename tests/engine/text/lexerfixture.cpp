#include "lexerfixture.h"

#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/textform/loadablecomponent.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/paths.h"
#include "support/testenv.h"

#include <QBuffer>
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

// The identifier a lexer gets in the library: its name after "::", before "(", with "+" as "p",
// "#" as "sharp", and no blanks or "/".
QString LibraryIdentifier(const QString &Text)
{
    const int at = Text.indexOf(u"LexerName = '"_qs);
    QString name;
    if (at >= 0) {
        const int from = at + 13;
        name = Text.mid(from, Text.indexOf(u'\'', from) - from);
    }
    if (name.contains(u"::"_qs))
        name = name.section(u"::"_qs, 1, 1);
    if (name.contains(u'('))
        name = name.left(name.indexOf(u'('));
    name.replace(u'+', u'p').replace(u"#"_qs, u"sharp"_qs);
    name.remove(u' ').remove(u'/');
    return u"SyntAnal"_qs + name;
}

TShippedLexers::TShippedLexers()
    : FOwner(std::make_unique<TComponent>())
{
    // The library text as the program assembles it at start-up: the default lexer first, then
    // every other file in name order, each under a header naming it after its lexer name.
    QStringList files = QDir(LexersDir()).entryList({u"*.sur"_qs}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    const auto isDefault = [](const QString &F) { return F.toLower() == u"defaut.sur"_qs; };
    std::stable_partition(files.begin(), files.end(), isDefault);

    QStringList library {u"object SyntaxManager1: TSyntaxManager"_qs, u"Left = 360"_qs,
                         u"Top = 136"_qs};
    for (const QString &file : files) {
        QFile f(LexersDir() + u'/' + file);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << file.toStdString();
            continue;
        }
        QStringList lines = QString::fromUtf8(f.readAll()).remove(u'\r').split(u'\n');
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        lines.removeFirst();
        library << u"object "_qs + LibraryIdentifier(lines.join(u'\n')) + u": TLibSyntAnalyzer"_qs;
        library << lines;
        FFiles << file;
    }
    library << u"end"_qs;

    SetReadErrorAnswerer([](const QString &Question) {
        ADD_FAILURE() << Question.toStdString();
        return raNo;
    });
    FLibrary = new TSyntaxManager(FOwner.get());
    QByteArray bytes = library.join(u"\r\n"_qs).toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FLibrary->LoadFromStream(buffer);
    SetReadErrorAnswerer(nullptr);
    EXPECT_EQ(FLibrary->AnalyzerCount(), FFiles.size());
}

TSyntAnalyzer *TShippedLexers::Lexer(const QString &FileName) const
{
    const int i = FFiles.indexOf(FileName);
    return i >= 0 && i < FLibrary->AnalyzerCount() ? FLibrary->Analyzers(i) : nullptr;
}

void CheckLexerCase(const TLexerCase &Case)
{
    SCOPED_TRACE((Case.LexerFile + u" over "_qs + Case.Fixture).toStdString());
    TSyntAnalyzer *lexer = TShippedLexers::Instance().Lexer(Case.LexerFile);
    ASSERT_NE(lexer, nullptr) << "no such lexer file";

    TSyntMemoStrings store;
    ASSERT_FALSE(store.LoadFromFile(
        korvex::test::FixturePath(u"lexers/"_qs + Case.Fixture), QStringConverter::Utf8))
        << "the fixture is not valid UTF-8";
    const QString text = store.Text();

    TCountingClient client;
    std::unique_ptr<TClientSyntAnalyzer> anal = lexer->AddClient(&client, [&] { return &store; });
    anal->SetDisableIdleAppend(true);
    anal->Analyze(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.FinishedCount > 0; }, 20000))
        << "the analysis did not finish";

    // For writing a table: every token with its style, on standard error.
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
            const bool lexerOk = check.Lexer.isEmpty()
                || (owner
                    && owner->Name().compare(u"SyntAnal"_qs + check.Lexer, Qt::CaseInsensitive)
                        == 0);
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
