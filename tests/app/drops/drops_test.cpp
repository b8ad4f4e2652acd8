#include "app/drops/dragdropini.h"
#include "app/drops/droptemplates.h"
#include "app/drops/filedrops.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/paths.h"
#include "platform/core/textfile.h"
#include "platform/gui/application.h"
#include "support/mainformtest.h"
#include "support/testenv.h"

#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class DropsTest : public korvex::test::QuietFormTest
{
protected:
    std::unique_ptr<TMainForm> Form()
    {
        WriteFileBytes(
            SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
        auto form = std::make_unique<TMainForm>(QStringList());
        form->show();
        return form;
    }
    QString Picture(const QString &relative, int width, int height) const
    {
        const QString path = TempFile(relative);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString File(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = TempFile(relative);
        WriteFileBytes(path, bytes);
        return path;
    }
    static QString Text(TMDIChild *child) { return child->Editeur()->Lines()->Text(); }
};

TEST_F(DropsTest, TemplatesFileRoundTripsLineBreaksAndIsUtf8)
{
    const QList<TDropTemplate> written = {
        {{".png", ".jpg"}, QStringLiteral("<img src=\"$relativenomfic\">\r\n<br>")},
        {{".tex"}, QStringLiteral("\\includegraphics{$fichier}\\\\\n\\newline")},
        {{".html"}, QStringLiteral("<a href=\"[x]\">été</a>\r")},
        {{".txt"}, QString()},
    };
    const QString path = TempFile("dragdrop.ini");
    WriteDragDropIni(path, written);
    const QByteArray bytes = ReadFileBytes(path);
    EXPECT_TRUE(bytes.contains("\xc3\xa9t\xc3\xa9")) << "UTF-8, no ANSI";
    EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf"));
    // Two lines per template and the marker: no template row is cut in two.
    EXPECT_EQ(bytes.count("\r\n"), 1 + 2 * written.size());
    const QList<TDropTemplate> read = ReadDragDropIni(path);
    ASSERT_EQ(read.size(), written.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].Extensions, written[i].Extensions);
        EXPECT_EQ(read[i].Template, written[i].Template);
    }
}

TEST_F(DropsTest, TemplatesFilesWrittenBeforeReadVerbatim)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        QStringList extensions;
        QString templ;
    };
    const Case cases[] = {
        {"backslashes of an unmarked file stay", "[.tex]\r\n\\newline\\\\$nomfic\r\n", {".tex"},
            QStringLiteral("\\newline\\\\$nomfic")},
        {"Windows-1252", "[.PNG .Jpg]\r\n<img alt=\"\xe9t\xe9\">\r\n", {".png", ".jpg"},
            QStringLiteral("<img alt=\"été\">")},
        {"marked UTF-8, LF ends", "\xef\xbb\xbf[ .gif ]\n\xc3\xa9\n", {".gif"},
            QStringLiteral("é")},
        {"a header at the end gives an empty template", "[.bmp]", {".bmp"}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QList<TDropTemplate> read = ParseDragDropIni(DecodeOwnText(c.bytes));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].Extensions, c.extensions);
        EXPECT_EQ(read[0].Template, c.templ);
    }
}

TEST_F(DropsTest, PlaceholdersAreFilledOnceEachWithoutEatingOneAnother)
{
    TDropFacts facts;
    facts.FileName = QStringLiteral("/site/img/a$fichier.png");
    facts.ActiveFolder = QStringLiteral("/site");
    int asked = 0;
    facts.ImageSize = [&asked] {
        ++asked;
        return std::optional<QSize>(QSize(640, 480));
    };
    struct Case
    {
        const char *label;
        const char *templ;
        const char *expected;
    };
    const Case cases[] = {
        {"relative before full", "$relativenomfic|$nomfic",
            "img/a$fichier.png|/site/img/a$fichier.png"},
        {"case does not matter", "$RelativeNomFic $NOMFIC $Fichier",
            "img/a$fichier.png /site/img/a$fichier.png a$fichier.png"},
        {"sizes", "<img width=\"$imagewidth\" height=\"$ImageHeight\">",
            "<img width=\"640\" height=\"480\">"},
        {"no placeholder", "$ $nom $$fichier", "$ $nom $a$fichier.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            ExpandDropTemplate(QString::fromUtf8(c.templ), facts), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(asked, 1) << "the picture is read only for the template that needs it";

    facts.ActiveFolder = QStringLiteral("/site/pages");
    EXPECT_EQ(ExpandDropTemplate(QStringLiteral("$relativenomfic"), facts),
        QStringLiteral("../img/a$fichier.png"));
    facts.ActiveFolder.clear();
    EXPECT_EQ(ExpandDropTemplate(QStringLiteral("$relativenomfic"), facts), facts.FileName);
    facts.ImageSize = [] { return std::optional<QSize>(); };
    EXPECT_EQ(ExpandDropTemplate(QStringLiteral("x $imagewidth"), facts), std::nullopt);
}

TEST_F(DropsTest, PictureSizesAndExtensions)
{
    const QString png = Picture("p/a.png", 7, 5);
    EXPECT_EQ(DroppedImageSize(png), QSize(7, 5));
    EXPECT_EQ(DroppedImageSize(File("p/bad.jpg", "not a picture")), std::nullopt);
    EXPECT_EQ(DroppedImageSize(File("p/a.gif", "GIF89a")), QSize(0, 0)) << "only bmp, png, jpg";

    const QList<TDropTemplate> templates
        = {{{".pn"}, "1"}, {{".png", ".jpg"}, "2"}, {{".PNG"}, "3"}, {{".png"}, "4"}};
    QStringList found;
    for (const TDropTemplate &t : MatchingTemplates(templates, QStringLiteral("/x/A.PNG")))
        found << t.Template;
    EXPECT_EQ(found, QStringList({"2", "4"})) << "whole extensions, in file order";
    EXPECT_TRUE(MatchingTemplates(templates, QStringLiteral("/x/png")).isEmpty());
}

TEST_F(DropsTest, DroppedPictureInsertsItsTemplateAndOtherFilesOpen)
{
    auto form = Form();
    const QString page = File("site/index.html", "<body>\r\n");
    const QString png = Picture("site/img/a.png", 12, 9);
    const QString other = File("site/notes.txt", "notes");
    WriteDragDropIni(QDir(ConfigDir()).filePath("dragdrop.ini"),
        {{{".png", ".jpg"}, "<img src=\"$relativenomfic\" width=\"$imagewidth\">"},
            {{".pn"}, "never"}, {{".png"}, "[$fichier]"}});
    form->CreateMDIChild(page);
    TMDIChild *doc = form->ActiveChild();
    ASSERT_TRUE(doc);
    doc->Editeur()->SetCaretPos(QPoint(0, 1));

    form->DropFiles({png});
    EXPECT_EQ(form->DocumentWindows().size(), 1);
    EXPECT_EQ(Text(doc), "<body>\r\n<img src=\"img/a.png\" width=\"12\">[a.png]");

    // No header lists .txt: it opens.
    form->DropFiles({other});
    EXPECT_EQ(form->DocumentWindows().size(), 2);
    EXPECT_EQ(form->ActiveChild()->nomfic(), other);

    // A picture that cannot be read is left alone; the next file is still handled.
    const QString broken = File("site/img/broken.png", "garbage");
    form->CreateMDIChild(page);
    const QString before = Text(doc);
    form->DropFiles({broken, png});
    EXPECT_EQ(form->DocumentWindows().size(), 2);
    EXPECT_EQ(Text(doc).size() - before.size(),
        QString("<img src=\"img/a.png\" width=\"12\">[a.png]").size());
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}

TEST_F(DropsTest, WithoutTheTemplatesFileAPictureOpens)
{
    auto form = Form();
    form->CreateMDIChild(File("site/index.html", "<body>"));
    const QString png = Picture("site/a.png", 2, 2);
    form->DropFiles({png, TempPath() + "/site"}); // a folder is no document
    ASSERT_EQ(form->DocumentWindows().size(), 2);
    EXPECT_EQ(form->ActiveChild()->nomfic(), png);
    EXPECT_EQ(Text(form->DocumentWindows()[0]), "<body>");
}

TEST_F(DropsTest, ThreeFilesWithNoDocumentOpenThreeThroughTheWindowsDrop)
{
    auto form = Form();
    WriteDragDropIni(QDir(ConfigDir()).filePath("dragdrop.ini"), {{{".txt"}, "inserted"}});
    // One path well past 259 characters: it is not cut.
    QString deep = QStringLiteral("long");
    while (deep.size() < 300)
        deep += QStringLiteral("/dossier_au_nom_assez_long");
    const QStringList files = {File("a.txt", "a"), File("b.txt", "b"), File(deep + "/c.txt", "c")};
    ASSERT_GT(files[2].size(), 300);

    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    const QList<TMDIChild *> windows = form->DocumentWindows();
    ASSERT_EQ(windows.size(), 3);
    QStringList names;
    for (TMDIChild *window : windows)
        names << window->nomfic();
    EXPECT_EQ(names, files);
    EXPECT_EQ(Text(windows[2]), "c");
}

TEST_F(DropsTest, PanelItemsDroppedOnTheWindowOpen)
{
    auto form = Form();
    const QString folder = TempPath() + "/tree";
    File("tree/b.txt", "b");
    File("tree/a.txt", "a");
    File("tree/sub/c.txt", "c");

    QMimeData none;
    none.setText("plain text");
    QDragEnterEvent refused(QPoint(1, 1), Qt::CopyAction, &none, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData tree;
    tree.setData(editordrops::FileTreeMime, folder.toUtf8());
    // A drop goes where the drag was taken.
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &tree, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &tree, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    QStringList names;
    for (TMDIChild *window : form->DocumentWindows())
        names << QFileInfo(window->nomfic()).fileName();
    EXPECT_EQ(names, QStringList({"a.txt", "b.txt"})) << "the folder's files, not its sub-folders";

    // The project tree needs a project folder; without one nothing opens.
    QMimeData project;
    project.setData(editordrops::ProjectTreeMime, "a.txt\n");
    EXPECT_TRUE(DropFromPanel(&project, *form));
    EXPECT_EQ(form->DocumentWindows().size(), 2);
}

} // namespace
