/*
 * Checks the name under which a class is published, as derived from its Qt meta-object, and where
 * that name shows up in components, collection items and an error text. The probe classes share a
 * short name across scopes or set their own through class info; the first test passes their static
 * meta-objects, the second goes through live objects. The moc output is included at the end
 * because the Q_OBJECT classes are declared in this source file.
 */
#include "platform/core/classname.h"

#include "platform/core/collection.h"
#include "platform/core/component.h"

#include <gtest/gtest.h>

// The same short name in the global namespace and in nested namespaces: every one is published
// under that short name.
class TNameProbe : public TComponent
{
    Q_OBJECT

public:
    using TComponent::TComponent;
};

namespace probes {

class TNameProbe : public TComponent
{
    Q_OBJECT

public:
    using TComponent::TComponent;
};

namespace inner {

class TPlainProbe : public QObject
{
    Q_OBJECT
};

} // namespace inner

// A class that chooses the name it is written under; classes derived from it do not inherit it.
class TRenamedProbe : public TComponent
{
    Q_OBJECT
    Q_CLASSINFO("ClassName", "TPublishedProbe")

public:
    using TComponent::TComponent;
};

// Qt's class info lookup also searches base classes, so the name lookup has to tell an inherited
// entry from an own one; otherwise this class would be published as "TPublishedProbe".
class TDerivedProbe : public TRenamedProbe
{
    Q_OBJECT

public:
    using TRenamedProbe::TRenamedProbe;
};

class TProbeItem : public TCollectionItem
{
    Q_OBJECT

public:
    // Q_INVOKABLE puts the constructor into the meta-object, which is all the collection is given
    // to create its items from.
    Q_INVOKABLE explicit TProbeItem(TCollection *Collection = nullptr) : TCollectionItem(Collection)
    {}
};

// No invokable constructor: a collection cannot create it.
class TStuckItem : public TCollectionItem
{
    Q_OBJECT
};

} // namespace probes

namespace {

TEST(ClassNameTest, PublishedNameDropsNamespacesAndHonoursClassInfo)
{
    const struct
    {
        const char *label;
        const QMetaObject &meta;
        const char *expected;
    } cases[] = {
        {"global", TNameProbe::staticMetaObject, "TNameProbe"},
        {"namespace", probes::TNameProbe::staticMetaObject, "TNameProbe"},
        {"nested namespaces, plain QObject", probes::inner::TPlainProbe::staticMetaObject,
            "TPlainProbe"},
        {"class info", probes::TRenamedProbe::staticMetaObject, "TPublishedProbe"},
        {"class info of a base is not inherited", probes::TDerivedProbe::staticMetaObject,
            "TDerivedProbe"},
        {"library class", TComponent::staticMetaObject, "TComponent"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PublishedClassName(c.meta), QLatin1String(c.expected));
    }
}

TEST(ClassNameTest, ComponentsAndItemsShowThePublishedName)
{
    TNameProbe global;
    probes::TNameProbe scoped;
    probes::TRenamedProbe renamed;
    EXPECT_EQ(global.ClassName(), QStringLiteral("TNameProbe"));
    EXPECT_EQ(scoped.ClassName(), QStringLiteral("TNameProbe"));
    EXPECT_EQ(renamed.ClassName(), QStringLiteral("TPublishedProbe"));

    // The item has no display text of its own here, so DisplayName() shows the published class
    // name.
    TCollection items(probes::TProbeItem::staticMetaObject);
    EXPECT_EQ(items.Add()->DisplayName(), QStringLiteral("TProbeItem"));

    TCollection stuck(probes::TStuckItem::staticMetaObject);
    try {
        stuck.Add();
        FAIL() << "an item without an invokable constructor was created";
    } catch (const Exception &e) {
        // The message too carries the short name, without "probes::".
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create an item of class TStuckItem"));
    }
}

} // namespace

#include "classname_test.moc"
