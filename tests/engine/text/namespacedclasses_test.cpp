// Classes declared inside a namespace, as the engine's editor control is: the text form writes,
// reads and renames them by their published (short) name.

#include "engine/text/textform/componentstream.h"
#include "engine/text/textform/loadablecomponent.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace probes {

// A loadable child with one published property. FSize starts at the 0 that the class info gives as
// Size's default, so a part whose text has no Size line still reads as 0; change the two together.
class TNamedPart : public TLoadableComponent
{
    Q_OBJECT
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_CLASSINFO("Default.Size", "0")

public:
    // Q_INVOKABLE puts the constructor in the meta-object, so an instance can be made from the
    // meta-object alone, which is all that RegisterChildClass is handed.
    Q_INVOKABLE explicit TNamedPart(TComponent *AOwner = nullptr) : TLoadableComponent(AOwner) {}
    int Size() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }

private:
    int FSize = 0;
};

class TPartList : public TLoadableComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPartList(TComponent *AOwner = nullptr) : TLoadableComponent(AOwner) {}
};

} // namespace probes

namespace {

class NamespacedClassesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterChildClass(
            probes::TPartList::staticMetaObject, probes::TNamedPart::staticMetaObject);
    }
};

TEST_F(NamespacedClassesTest, TextFormRoundTripCreatesTheRegisteredClass)
{
    probes::TPartList list;
    list.SetName(QStringLiteral("Parts"));
    auto *part = new probes::TNamedPart(&list);
    part->SetName(QStringLiteral("Wheel"));
    part->SetSize(3);
    const QString text = WriteComponentText(&list);
    // The match is exact: CRLF line ends, two spaces a level, and class names without the probes::
    // prefix.
    EXPECT_EQ(text,
        QStringLiteral("object Parts: TPartList\r\n"
                       "  object Wheel: TNamedPart\r\n"
                       "    Size = 3\r\n"
                       "  end\r\n"
                       "end\r\n"));

    probes::TPartList copy;
    TComponentReader reader;
    reader.ReadComponentText(text, &copy);
    ASSERT_EQ(copy.ComponentCount(), 1);
    // The cast gives null for any other class, so this checks which type the reader created before
    // the properties are read.
    auto *read = qobject_cast<probes::TNamedPart *>(copy.Components(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name(), QStringLiteral("Wheel"));
    EXPECT_EQ(read->Size(), 3);

    // The qualified C++ name is no published name.
    EXPECT_EQ(FindChildClass(probes::TPartList::staticMetaObject, QStringLiteral("tnamedpart")),
        &probes::TNamedPart::staticMetaObject);
    // The lower-case spelling above is found, so the null here comes from the prefix and not from
    // letter case.
    EXPECT_EQ(
        FindChildClass(probes::TPartList::staticMetaObject, QStringLiteral("probes::TNamedPart")),
        nullptr);
}

// Wheel and wheel differ only in case and still clash. The second part is renamed from its class:
// TNamedPart loses the T and gains a number, giving NamedPart1 with no trace of the namespace.
TEST_F(NamespacedClassesTest, NameClashWhileLoadingRenamesAfterTheShortName)
{
    QByteArray bytes("object Parts: TPartList\n"
                     "  object Wheel: TNamedPart\n  end\n"
                     "  object wheel: TNamedPart\n  end\n"
                     "end\n");
    // QBuffer works on the array it is given and does not copy it, so bytes has to outlive buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    probes::TPartList list;
    list.LoadFromStream(buffer);
    ASSERT_EQ(list.ComponentCount(), 2);
    EXPECT_EQ(list.Components(0)->Name(), QStringLiteral("Wheel"));
    EXPECT_EQ(list.Components(1)->Name(), QStringLiteral("NamedPart1"));
}

} // namespace

#include "namespacedclasses_test.moc"
