// What a screen reader is told, through Qt's accessibility interfaces (the ones its AT-SPI
// bridge serves): the window is a window named by its caption; each label is static text
// whose name and text are its whole caption as drawn, also where the path reaches past the
// client area; the buttons are buttons named by their captions. The controls come in reading
// order, the caption "Файло:" before the path it labels. That a new path is announced
// is seen through AT-SPI in the end-to-end tests: Qt sends no events without a screen reader.

#include "window_test_support.h"

#include "app/unit1.h"

#include <QAccessible>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QAccessibleInterface* InterfaceOf(const char* name)
{
    QWidget* window = TopLevelNamed("Form1");
    QObject* object = QLatin1String(name) == "Form1" ? window : window->findChild<QWidget*>(name);
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

QString WholeText(QAccessibleInterface& node)
{
    QAccessibleTextInterface* text = node.textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
}

QString LongPath() { return "/home/user/" + QString("a-folder-with-a-long-name/").repeated(4) + "file.txt"; }

}  // namespace

class Accessibility : public QObject {
    Q_OBJECT

private slots:
    void init() { CreateForm1(); }
    void cleanup() { DestroyForm1(); }

    void nodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");  // given to Label1 first, unless empty
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("text");  // "<no text>": no text interface

        QTest::newRow("the window: a window named by its caption") << "Form1"
                                                                   << "" << QAccessible::Window << "Form1"
                                                                   << "<no text>";
        QTest::newRow("the caption label") << "Label2"
                                           << "" << QAccessible::StaticText << "Файло:"
                                           << "Файло:";
        QTest::newRow("the path label at start: one space") << "Label1"
                                                            << "" << QAccessible::StaticText << " "
                                                            << " ";
        QTest::newRow("the path label: the whole path") << "Label1"
                                                        << "/tmp/in.txt" << QAccessible::StaticText << "/tmp/in.txt"
                                                        << "/tmp/in.txt";
        QTest::newRow("the path label: also what is scrolled out of view")
            << "Label1" << LongPath() << QAccessible::StaticText << LongPath() << LongPath();
        QTest::newRow("the path label: as drawn, each & marking the next character")
            << "Label1"
            << "/tmp/R&D && more&" << QAccessible::StaticText << "/tmp/RD & more"
            << "/tmp/RD & more";
        QTest::newRow("a button named by its caption") << "Button2"
                                                       << "" << QAccessible::Button << "Выбор файла"
                                                       << "<no text>";
        QTest::newRow("the other button") << "Button1"
                                          << "" << QAccessible::Button << "Заменить"
                                          << "<no text>";
    }

    void nodes()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, accessibleName);
        QFETCH(QString, text);

        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        if (!path.isEmpty())
            Form1->Label1->SetCaption(path.toLocal8Bit().toStdString());
        if (path == LongPath())
            QTRY_VERIFY(window->findChild<QScrollArea*>()->horizontalScrollBar()->isVisible());

        QAccessibleInterface* node = InterfaceOf(name.toLatin1().constData());
        QVERIFY(node);
        QCOMPARE(node->role(), role);
        QCOMPARE(node->text(QAccessible::Name), accessibleName);
        QCOMPARE(WholeText(*node), text);
    }

    // The path label was made first and came before its caption; a reader met the path and then
    // "Файло:" with nothing to tie them.
    void captionReadBeforePath()
    {
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        QAccessibleInterface* label2 = InterfaceOf("Label2");
        QVERIFY(label2);
        QAccessibleInterface* clientArea = label2->parent();
        QVERIFY(clientArea);

        QStringList names;
        for (int index = 0; index < clientArea->childCount(); ++index) {
            QAccessibleInterface* child = clientArea->child(index);
            QVERIFY(child);
            QCOMPARE(clientArea->indexOfChild(child), index);
            QCOMPARE(child->parent(), clientArea);
            names << child->text(QAccessible::Name);
        }
        QCOMPARE(names, QStringList({"Файло:", " ", "Выбор файла", "Заменить"}));
    }

    void captionLabelsPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Relation>("relation");
        QTest::addColumn<QString>("related");  // the name of the related node, "" for none

        QTest::newRow("the path is labelled by the caption")
            << "Label1" << QAccessible::Relation(QAccessible::Label) << "Label2";
        QTest::newRow("the caption is the label for the path")
            << "Label2" << QAccessible::Relation(QAccessible::Labelled) << "Label1";
        QTest::newRow("the caption is labelled by nothing")
            << "Label2" << QAccessible::Relation(QAccessible::Label) << "";
        QTest::newRow("the path labels nothing") << "Label1" << QAccessible::Relation(QAccessible::Labelled) << "";
        QTest::newRow("a button is labelled by nothing")
            << "Button2" << QAccessible::Relation(QAccessible::Label) << "";
    }

    void captionLabelsPath()
    {
        QFETCH(QString, name);
        QFETCH(QAccessible::Relation, relation);
        QFETCH(QString, related);

        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        // A path long enough to reach past the window changes nothing.
        Form1->Label1->SetCaption(LongPath().toStdString());
        QAccessibleInterface* node = InterfaceOf(name.toLatin1().constData());
        QVERIFY(node);

        QStringList found;
        for (const auto& [other, kind] : node->relations(relation)) {
            QCOMPARE(kind, relation);
            found << other->object()->objectName();
        }
        QCOMPARE(found, related.isEmpty() ? QStringList() : QStringList(related));
    }

    void labelTextPieces()
    {
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        QAccessibleTextInterface* text = InterfaceOf("Label2")->textInterface();

        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(1, 4), QStringLiteral("айл"));
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &start, &end), QStringLiteral("Файло"));
        // Each character's box is where it is drawn, one after the other along the line.
        const QRect first = text->characterRect(0);
        const QRect second = text->characterRect(1);
        QCOMPARE(first.topLeft(), window->findChild<QWidget*>("Label2")->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(second.left(), first.right() + 1);
        QCOMPARE(text->offsetAtPoint(second.center()), 1);
        QCOMPARE(text->characterRect(6), QRect());
    }
};

WINDOW_TEST_MAIN(Accessibility)

#include "accessibility_test.moc"
