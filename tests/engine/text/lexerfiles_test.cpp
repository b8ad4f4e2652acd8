// Every lexer file shipped in data/surligneurs/classique: it loads without a read error, names
// itself and its extensions, uses only the shared palette, colours its own sample text and
// survives a save and reload unchanged.

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "nullclient.h"
#include "platform/core/paths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <map>

namespace {

struct TPaletteEntry
{
    TColor Color;
    TFontStyles Style;
};

// The styles every lexer draws from, so that a theme can restyle all lexers by name.
const std::map<QString, TPaletteEntry> &Palette()
{
    static const std::map<QString, TPaletteEntry> palette = {
        {u"Texte"_qs, {clWindowText, {}}},
        {u"Commentaire"_qs, {MakeColor(0x00008000), fsItalic}},
        {u"Chaine"_qs, {MakeColor(0x001515A3), {}}},
        {u"Nombre"_qs, {MakeColor(0x00588609), {}}},
        {u"Mot cle"_qs, {MakeColor(0x00FF0000), fsBold}},
        {u"Type"_qs, {MakeColor(0x00997F26), {}}},
        {u"Preprocesseur"_qs, {MakeColor(0x00DB00AF), {}}},
        {u"Operateur"_qs, {MakeColor(0x00800000), {}}},
        {u"Balise"_qs, {MakeColor(0x00000080), fsBold}},
        {u"Attribut"_qs, {MakeColor(0x000000FF), {}}},
        {u"Variable"_qs, {MakeColor(0x00801000), {}}},
        {u"Echappement"_qs, {MakeColor(0x003F1F81), {}}},
        {u"Ajout"_qs, {MakeColor(0x00008000), {}}},
        {u"Suppression"_qs, {MakeColor(0x001515A3), {}}},
    };
    return palette;
}

QString LexersDir()
{
    return DataDir() + u"/surligneurs/classique"_qs;
}

QStringList ShippedLexerFiles()
{
    return QDir(LexersDir()).entryList({u"*.sur"_qs}, QDir::Files, QDir::Name);
}

QByteArray Save(TSyntAnalyzer &Lexer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Lexer.SaveToStream(buffer);
    return buffer.data();
}

void Load(TSyntAnalyzer &Lexer, QByteArray Bytes)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    Lexer.LoadFromStream(buffer);
}

// Any read error fails the test and stops the load, for as long as the guard lives.
class TFailingReadErrors
{
public:
    explicit TFailingReadErrors(const QString &FileName)
    {
        SetReadErrorAnswerer([FileName](const QString &Question) {
            ADD_FAILURE() << FileName.toStdString() << ": " << Question.toStdString();
            return raNo;
        });
    }
    ~TFailingReadErrors() { SetReadErrorAnswerer(nullptr); }
    TFailingReadErrors(const TFailingReadErrors &) = delete;
    TFailingReadErrors &operator=(const TFailingReadErrors &) = delete;
};

// Names of the styles the analysis of Text gives; text no token covers shows the default style.
QSet<QString> StylesShown(TSyntAnalyzer &Lexer, const QString &Text)
{
    TSyntMemoStrings store;
    store.SetTextStr(Text);
    TNullClient client;
    std::unique_ptr<TClientSyntAnalyzer> anal = Lexer.AddClient(&client, [&] { return &store; });
    anal->SetDisableIdleAppend(true);
    anal->Analyze(true);
    QSet<QString> shown;
    const QString defName = Lexer.DefStyle() ? Lexer.DefStyle()->DisplayName() : QString();
    int covered = 0;
    for (int i = 0; i < anal->TagCount(); ++i) {
        const TSyntToken &tag = anal->Tags(i);
        covered += tag.Size();
        const TSyntaxFormat *style = tag.Style();
        shown.insert(style ? style->DisplayName() : defName);
    }
    if (covered < Text.simplified().remove(u' ').size())
        shown.insert(defName);
    return shown;
}

class LexerFiles : public ::testing::Test
{
};

TEST_F(LexerFiles, ThePlainTextLexerAndTheOthersAreShipped)
{
    const QStringList files = ShippedLexerFiles();
    EXPECT_TRUE(files.contains(u"Defaut.sur"_qs)) << LexersDir().toStdString();
    EXPECT_GE(files.size(), 2);
}

TEST_F(LexerFiles, EachLoadsCleanlyUsesThePaletteColoursItsSampleAndRoundTrips)
{
    QSet<QString> names;
    for (const QString &file : ShippedLexerFiles()) {
        SCOPED_TRACE(file.toStdString());
        TSyntAnalyzer lexer;
        {
            TFailingReadErrors guard(file);
            try {
                lexer.LoadFromFile(LexersDir() + u'/' + file);
            } catch (const Exception &e) {
                ADD_FAILURE() << "load raised " << e.Message().toStdString();
                continue;
            }
        }

        EXPECT_FALSE(lexer.LexerName().isEmpty());
        EXPECT_FALSE(names.contains(lexer.LexerName())) << "name used twice";
        names.insert(lexer.LexerName());
        EXPECT_FALSE(lexer.Extentions().trimmed().isEmpty());
        EXPECT_FALSE(lexer.Extentions().contains(u'.')) << "extensions go without dots";
        EXPECT_EQ(lexer.DefaultStyleName(), u"Texte"_qs);

        ASSERT_GE(lexer.Formats()->Count(), 1);
        for (int i = 0; i < lexer.Formats()->Count(); ++i) {
            const TSyntaxFormat *style = lexer.Formats()->Items(i);
            SCOPED_TRACE(style->DisplayName().toStdString());
            const auto entry = Palette().find(style->DisplayName());
            if (entry == Palette().end()) {
                ADD_FAILURE() << "style outside the palette";
                continue;
            }
            EXPECT_EQ(style->Font().Color(), entry->second.Color);
            EXPECT_EQ(style->Font().Style(), entry->second.Style);
        }
        // A rule naming a style the lexer lacks would silently draw in the default style.
        for (int i = 0; i < lexer.TokenRules()->Count(); ++i) {
            const TTokenRule *rule = lexer.TokenRules()->Items(i);
            // A pattern that does not compile never matches, and nothing else says so.
            EXPECT_FALSE(rule->RegExpr().IsInvalid())
                << "token rule " << i << " pattern " << rule->Expression().toStdString();
            if (!rule->StyleName().isEmpty()) {
                EXPECT_NE(rule->Style(), nullptr)
                    << "token rule " << i << " style " << rule->StyleName().toStdString();
            }
        }

        const QString sample = lexer.SampleText().join(u"\r\n"_qs);
        EXPECT_FALSE(sample.trimmed().isEmpty());
        const QSet<QString> shown = StylesShown(lexer, sample);
        const int wanted = std::min(3, int(lexer.Formats()->Count()));
        EXPECT_GE(shown.size(), wanted) << QStringList(shown.values()).join(u", "_qs).toStdString();

        const QByteArray saved = Save(lexer);
        TSyntAnalyzer again;
        {
            TFailingReadErrors guard(file);
            Load(again, saved);
        }
        EXPECT_EQ(Save(again).toStdString(), saved.toStdString());
    }
}

} // namespace
