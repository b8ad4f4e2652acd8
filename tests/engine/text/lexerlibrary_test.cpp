#include "engine/text/library/lexerlibrary.h"

#include "engine/text/support/servicehooks.h"
#include "support/testenv.h"

#include <QBuffer>

namespace {

// A library owned by a form that already holds another component, with scripted answers to
// read errors and a recorder for lexer loading errors.
class LexerLibraryTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Form.SetName(QStringLiteral("MainForm"));
        Other = new TComponent(&Form);
        Other->SetName(QStringLiteral("Pascal"));
        Library = new TSyntaxManager(&Form);
        Library->SetName(QStringLiteral("SyntaxManager1"));
        SetReadErrorAnswerer([this](const QString &q) {
            Questions << q;
            return raYes;
        });
        SetLexerErrorReporter([this](const QString &caption, const QString &text) {
            Reports << caption + u'|' + text;
        });
    }
    void TearDown() override
    {
        SetReadErrorAnswerer({});
        SetLexerErrorReporter({});
        TempDirTest::TearDown();
    }

    static void Load(TLoadableComponent &C, const QString &Text)
    {
        QByteArray bytes = Text.toUtf8();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        C.LoadFromStream(buffer);
    }

    TSyntAnalyzer *Add(const QString &Name, const QString &Extensions, bool Internal = false)
    {
        TSyntAnalyzer *lexer = Library->AddAnalyzer();
        lexer->SetLexerName(Name);
        lexer->SetExtentions(Extensions);
        lexer->SetInternal(Internal);
        return lexer;
    }

    TComponent Form;
    TComponent *Other = nullptr;
    TSyntaxManager *Library = nullptr;
    QStringList Questions;
    QStringList Reports;
};

// Two lexers share a component name, one is named like a component of the form, one carries a
// bad line; the library's own bad line comes before any lexer.
const QString ThreeLexers = QStringLiteral("object SyntaxManager1: TSyntaxManager\n"
                                           "  Bogus = 1\n"
                                           "  object SyntAnal1: TLibSyntAnalyzer\n"
                                           "    LexerName = 'Pascal'\n"
                                           "    Extentions = 'pas dpr'\n"
                                           "  end\n"
                                           "  object SyntAnal1: TLibSyntAnalyzer\n"
                                           "    LexerName = 'C'\n"
                                           "    Unknown = 'x'\n"
                                           "    Extentions = 'c h'\n"
                                           "  end\n"
                                           "  object Pascal: TLibSyntAnalyzer\n"
                                           "    LexerName = 'Web::HTML'\n"
                                           "    SubAnalyzers = <\n"
                                           "      item\n"
                                           "        SyntAnalyzer = SyntAnal1\n"
                                           "      end>\n"
                                           "  end\n"
                                           "end\n");

TEST_F(LexerLibraryTest, LoadingPrefixesErrorsAndRenamesClashes)
{
    Library->AddAnalyzer()->SetLexerName(QStringLiteral("Gone"));
    int changes = 0;
    Library->OnChange = [&](QObject *sender) {
        EXPECT_EQ(sender, Library);
        ++changes;
    };
    Load(*Library, ThreeLexers);

    ASSERT_EQ(Library->AnalyzerCount(), 3) << "the earlier lexer was freed";
    EXPECT_EQ(Library->Analyzers(0)->Name(), QStringLiteral("SyntAnal1"));
    EXPECT_EQ(Library->Analyzers(1)->Name(), QStringLiteral("LibSyntAnalyzer1"));
    EXPECT_EQ(Library->Analyzers(2)->Name(), QStringLiteral("LibSyntAnalyzer2"));
    for (int i = 0; i < 3; ++i) {
        auto *lexer = qobject_cast<TLibSyntAnalyzer *>(Library->Analyzers(i));
        ASSERT_TRUE(lexer);
        EXPECT_EQ(lexer->Owner(), &Form) << "owned by the library's owner";
        EXPECT_EQ(lexer->GetParentComponent(), Library);
    }
    EXPECT_EQ(Library->Analyzers(1)->Extentions(), QStringLiteral("c h")) << "Yes went on";
    EXPECT_EQ(
        Library->Analyzers(2)->SubAnalyzers()->Items(0)->SyntAnalyzer(), Library->Analyzers(0));
    EXPECT_EQ(Questions,
        (QStringList {
            QStringLiteral("Error reading SyntaxManager1.Bogus: Property Bogus does not exist\n"
                           "Ignore this error?"),
            QStringLiteral("Error in lexer: LibSyntAnalyzer1. Error reading "
                           "LibSyntAnalyzer1.Unknown: Property Unknown does not exist\n"
                           "Ignore this error?"),
        }));
    EXPECT_EQ(changes, 2) << "once for the clear, once after the load";
    EXPECT_FALSE(Library->Modified());
    EXPECT_EQ(Library->Name(), QStringLiteral("SyntaxManager1"));
}

TEST_F(LexerLibraryTest, AnsweringNoStopsTheLoadAndKeepsWhatWasRead)
{
    int asked = 0;
    SetReadErrorAnswerer([&](const QString &) { return ++asked == 1 ? raYes : raNo; });
    EXPECT_THROW(Load(*Library, ThreeLexers), EReadError);
    ASSERT_EQ(Library->AnalyzerCount(), 2);
    EXPECT_EQ(Library->Analyzers(1)->LexerName(), QStringLiteral("C"));
    EXPECT_TRUE(Library->Modified()) << "the library no longer matches a file";
}

TEST_F(LexerLibraryTest, ALexerReloadingItselfReportsAndStaysInItsLibrary)
{
    TSyntAnalyzer *lexer = Add(QStringLiteral("Pascal"), QStringLiteral("pas"));
    SetReadErrorAnswerer([](const QString &) { return raNo; });
    EXPECT_NO_THROW(Load(*lexer,
        QStringLiteral("object X: TLibSyntAnalyzer\n  LexerName = 'Delphi'\n  Bad = 1\nend\n")));
    EXPECT_EQ(Reports,
        QStringList {QStringLiteral("Lexer loading error|Error occurs during loading lexer "
                                    "\"Delphi\". Error:\nError reading SyntAnal1.Bad: Property "
                                    "Bad does not exist")});
    EXPECT_EQ(Library->AnalyzerCount(), 1);
    EXPECT_EQ(Library->FindAnalyzer(QStringLiteral("delphi")), lexer);
}

TEST_F(LexerLibraryTest, ListOperationsAndModified)
{
    EXPECT_FALSE(Library->Modified());
    TSyntAnalyzer *a = Add(QStringLiteral("A"), QString());
    Other->SetName(QStringLiteral("SyntAnal2"));
    TSyntAnalyzer *b = Add(QStringLiteral("B"), QString());
    TSyntAnalyzer *c = Add(QStringLiteral("C"), QString());
    EXPECT_EQ(a->Name(), QStringLiteral("SyntAnal1"));
    EXPECT_EQ(b->Name(), QStringLiteral("SyntAnal3")) << "a name the owner holds is skipped";
    EXPECT_EQ(c->Name(), QStringLiteral("SyntAnal4"));
    EXPECT_TRUE(Library->Modified());

    Library->SetModified(false);
    Library->Move(0, 2);
    EXPECT_TRUE(Library->Modified());
    EXPECT_EQ(Library->Analyzers(0), b);
    EXPECT_EQ(Library->Analyzers(1), c);
    EXPECT_EQ(Library->Analyzers(2), a);
    Library->Move(2, 0);
    EXPECT_EQ(Library->Analyzers(0), a);
    EXPECT_THROW(Library->Move(0, 3), EListError);
    EXPECT_THROW(Library->Analyzers(-1), EListError);

    Library->SetCurrentLexer(b);
    delete b;
    EXPECT_EQ(Library->AnalyzerCount(), 2);
    EXPECT_EQ(Library->CurrentLexer(), nullptr) << "a freed lexer is no longer current";

    TSyntAnalyzer outsider;
    Library->SetCurrentLexer(&outsider);
    EXPECT_EQ(Library->CurrentLexer(), nullptr);

    Library->SetModified(false);
    QPointer<TSyntAnalyzer> gone = c;
    Library->Clear();
    EXPECT_TRUE(Library->Modified());
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(Library->AnalyzerCount(), 0);
}

TEST_F(LexerLibraryTest, ALexerMovesBetweenLibraries)
{
    TSyntaxManager second(&Form);
    auto *lexer = static_cast<TLibSyntAnalyzer *>(Add(QStringLiteral("A"), QString()));
    lexer->SetParentComponent(&second);
    EXPECT_EQ(Library->AnalyzerCount(), 0);
    EXPECT_EQ(second.AnalyzerCount(), 1);
    lexer->SetParentComponent(Other);
    EXPECT_EQ(second.AnalyzerCount(), 0);
    EXPECT_EQ(lexer->Library(), nullptr);
    delete lexer;
}

TEST_F(LexerLibraryTest, LexerForAFileNameAndTheDialogFilter)
{
    EXPECT_EQ(Library->GetFilesFilter(), QStringLiteral("Tous les fichiers (*.*)|*.*|"));
    EXPECT_EQ(Library->GetFilterIndex(nullptr), 1);

    TSyntAnalyzer *a = Add(QStringLiteral("A"), QStringLiteral("pas dpr"));
    TSyntAnalyzer *b = Add(QStringLiteral("B"), QStringLiteral("pas"));
    TSyntAnalyzer *hidden = Add(QStringLiteral("Hidden"), QStringLiteral("txt"), true);
    TSyntAnalyzer *bare = Add(QStringLiteral("Bare"), QString());
    TSyntAnalyzer *html = Add(QStringLiteral("Web::HTML"), QStringLiteral("htm  html"));

    struct Case
    {
        const char *Label;
        QString FileName;
        int FilterIdx;
        TSyntAnalyzer *Expected;
    };
    const Case cases[] = {
        {"case of the extension", QStringLiteral("unit1.PAS"), 0, a},
        {"unix folder", QStringLiteral("/home/moi/src/unit1.dpr"), 0, a},
        {"windows folder", QStringLiteral("C:\\src\\page.HTML"), 0, html},
        {"no extension", QStringLiteral("Makefile"), 0, nullptr},
        {"dot in a unix folder only", QStringLiteral("/home/v1.2/Makefile"), 0, nullptr},
        {"dot in a windows folder only", QStringLiteral("C:\\v1.2\\Makefile"), 0, nullptr},
        {"trailing dot", QStringLiteral("unit1."), 0, nullptr},
        {"only an extension", QStringLiteral(".pas"), 0, a},
        {"internal lexer", QStringLiteral("notes.txt"), 0, nullptr},
        {"unknown", QStringLiteral("a.zzz"), 0, nullptr},
        {"second listed", QStringLiteral("a.htm"), 2, b},
        {"third listed", QStringLiteral("a.zzz"), 3, html},
        {"beyond: last match", QStringLiteral("a.pas"), 7, b},
        {"beyond: no match", QStringLiteral("a.zzz"), 7, nullptr},
        {"index and no extension", QStringLiteral("Makefile"), 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Library->AnalyzerForFile(c.FileName, c.FilterIdx), c.Expected);
    }

    EXPECT_EQ(Library->GetFilesFilter(),
        QStringLiteral("Tous les fichiers (*.*)|*.*|A (*.pas;*.dpr)|*.pas;*.dpr|B (*.pas)|*.pas|"
                       "HTML (*.htm;*.html)|*.htm;*.html|"));
    EXPECT_EQ(Library->GetFilterIndex(a), 1);
    EXPECT_EQ(Library->GetFilterIndex(b), 2);
    EXPECT_EQ(Library->GetFilterIndex(html), 3);
    EXPECT_EQ(Library->GetFilterIndex(hidden), 4);
    EXPECT_EQ(Library->GetFilterIndex(bare), 4);

    EXPECT_EQ(Library->FindAnalyzer(QStringLiteral("web::html")), html);
    EXPECT_EQ(Library->FindAnalyzer(QStringLiteral("HTML")), nullptr);
    b->SetLexerName(QStringLiteral("a"));
    EXPECT_EQ(Library->FindAnalyzer(QStringLiteral("A")), a) << "the first in library order";
}

TEST_F(LexerLibraryTest, SavedLibraryLoadsBackTheSame)
{
    TSyntAnalyzer *pascal = Add(QStringLiteral("Pascal"), QStringLiteral("pas dpr"));
    pascal->SetSampleText({QStringLiteral("program été;"), QStringLiteral("it's")});
    TSyntAnalyzer *html = Add(QStringLiteral("Web::HTML"), QStringLiteral("htm html"));
    html->SubAnalyzers()->Add()->SetSyntAnalyzer(pascal);
    TTokenRule *rule = pascal->TokenRules()->Add();
    rule->SetExpression(QStringLiteral("//.*"));
    rule->SetTokenType(1);
    Library->Move(1, 0);

    const QString path = TempFile(QStringLiteral("surligneurs.lxl"));
    Library->SaveToFile(path);
    EXPECT_FALSE(Library->Modified());
    EXPECT_EQ(Library->FileName(), path);

    TComponent otherForm;
    TSyntaxManager copy(&otherForm);
    copy.SetName(QStringLiteral("SyntaxManager1"));
    copy.LoadFromFile(path);
    ASSERT_EQ(copy.AnalyzerCount(), 2);
    EXPECT_EQ(copy.Analyzers(0)->Name(), QStringLiteral("SyntAnal2"));
    EXPECT_EQ(copy.Analyzers(1)->LexerName(), QStringLiteral("Pascal"));
    EXPECT_EQ(copy.Analyzers(0)->SubAnalyzers()->Items(0)->SyntAnalyzer(), copy.Analyzers(1))
        << "the reference binds to the loaded lexer";
    EXPECT_EQ(WriteComponentText(&copy), WriteComponentText(Library));
    EXPECT_TRUE(Questions.isEmpty());

    // Loading again replaces, never appends.
    copy.LoadFromFile(path);
    EXPECT_EQ(copy.AnalyzerCount(), 2);
    EXPECT_EQ(copy.Analyzers(0)->Name(), QStringLiteral("SyntAnal2"));
}

TEST_F(LexerLibraryTest, CustomizeGoesThroughTheHookAndNotifies)
{
    TComponent *seen = nullptr;
    EditorServices().CustomizeLibrary = [&](TComponent *library) {
        seen = library;
        return false;
    };
    int changes = 0;
    Library->OnChange = [&](QObject *) { ++changes; };
    EXPECT_TRUE(Library->Customize());
    EXPECT_EQ(seen, Library);
    EXPECT_EQ(changes, 1);
    ResetEditorServices();
}

} // namespace
