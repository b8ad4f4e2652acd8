/*
 * Exercises the clipboard text functions against the application's real clipboard: what one call
 * publishes, how a writer gathers several formats, and which of two stored text forms is read. A
 * test either writes through the functions or plants a QMimeData by hand, then reads back through
 * the getters. The clipboard is shared by the whole process, so SetUp clears it to keep one test's
 * content out of the next.
 */
#include "engine/text/chars/clipboardtext.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

namespace {

class ClipboardTextTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    // Publishes two forms that may disagree, which lets a test see which one a getter picks. The
    // clipboard takes ownership of data, so nothing is deleted here.
    static void Publish(const QString &unicode, const QByteArray &ansi)
    {
        auto *data = new QMimeData;
        data->setText(unicode);
        data->setData(QString::fromLatin1(kAnsiTextMimeType), ansi);
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

TEST_F(ClipboardTextTest, SetTextPutsBothFormsAndReplacesTheMarker)
{
    SetClipboardBlockType(2);
    SetClipboardText(QStringLiteral("déjà €"));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("déjà €"));
    // One byte per character, as in Windows-1252: é is E9, à is E0 and € is 80.
    EXPECT_EQ(data->data(QString::fromLatin1(kAnsiTextMimeType)), QByteArray("d\xE9j\xE0 \x80"));
    EXPECT_EQ(GetClipboardBlockType(), 0); // a new write replaces every format
    EXPECT_EQ(GetClipboardText(), QStringLiteral("déjà €"));
}

TEST_F(ClipboardTextTest, OneWriterPublishesEveryFormatOnce)
{
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    {
        TClipboardWriter writer;
        SetClipboardText(QStringLiteral("ab\r\ncd"));
        SetClipboardBlockType(2);
        WriteClipboardData(QString::fromLatin1(kRtfMimeType), QByteArray("{\\rtf1 ab}"));
        {
            TClipboardWriter nested; // opening nests
            nested.PutData(QStringLiteral("application/x-test"), QByteArray("z"));
        }
        // Closing the nested writer published nothing; only the outermost one does, so reads still
        // see the cleared clipboard.
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(GetClipboardText(), QString());
    }
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(GetClipboardText(), QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(GetClipboardBlockType(), 2);
    char buf[4] = {};
    EXPECT_EQ(ReadClipboardData(QString::fromLatin1(kRtfMimeType), buf, 4), 4);
    // The RTF value has ten bytes but the buffer four, so the read stops at four; buf then has no
    // terminator, hence the explicit length.
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("{\\rt"));
    EXPECT_EQ(ReadClipboardData(QStringLiteral("application/x-test"), buf, 4), 1);
    EXPECT_EQ(ReadClipboardData(QStringLiteral("application/x-absent"), buf, 4), 0);
}

TEST_F(ClipboardTextTest, EmptyWriterLeavesTheClipboardAlone)
{
    SetClipboardText(QStringLiteral("kept"));
    {
        TClipboardWriter writer;
    }
    EXPECT_EQ(GetClipboardText(), QStringLiteral("kept"));
}

TEST_F(ClipboardTextTest, BestTextPrefersTheLessLossyForm)
{
    Publish(QStringLiteral("???"), QByteArray("abc"));
    EXPECT_EQ(GetClipboardTextBest(), QStringLiteral("abc"));
    EXPECT_EQ(GetClipboardText(), QStringLiteral("???"));
    // One question mark in each form is a tie, and the Unicode form wins it.
    Publish(QStringLiteral("a?"), QByteArray("b?"));
    EXPECT_EQ(GetClipboardTextBest(), QStringLiteral("a?"));
}

TEST_F(ClipboardTextTest, EightBitTextAloneIsRead)
{
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kAnsiTextMimeType), QByteArray("caf\xE9"));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(GetClipboardText(), QStringLiteral("café"));
    EXPECT_EQ(GetClipboardTextBest(), QStringLiteral("café"));
    EXPECT_EQ(GetClipboardBlockType(), 0);
}

} // namespace
