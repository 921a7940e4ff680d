// Choosing the file with "Выбор файла": the dialog's name field starts with the last confirmed
// name, a confirmed name (also of a missing file, in a missing folder, or holding "&") reaches
// the path label and ChosenFileName as the full path, byte for byte, and a cancel leaves both
// with the dialog's previous name, empty before the first confirmed choice. The name field has
// the focus when the dialog opens, so a person can type the name at once.

#include "window_test_support.h"

#include "app/unit1.h"
#include "conversion/conversion_state.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace {

// A step is the name typed into the dialog and confirmed with Return, or kCancel.
const QString kCancel = QStringLiteral("<cancel>");

struct TDialogVisit {
    bool Answered = false;
    bool NameFieldFocusedAtOpen = false;
    std::optional<QString> NameFieldAtOpen;
    QString FolderShown;
};

}  // namespace

class ChooseFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QFile existing(folder_.filePath("input.txt"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
    }

    void init() { CreateForm1(); }
    void cleanup() { DestroyForm1(); }

    void choose_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("nameFieldAtLastOpen");

        // {dir} stands for the test's folder, {shown} for the folder the dialog showed.
        QTest::newRow("cancel first: all stays empty") << QStringList{kCancel} << ""
                                                       << "";
        QTest::newRow("an existing file") << QStringList{"{dir}/input.txt"} << "{dir}/input.txt"
                                          << "";
        QTest::newRow("a missing file in a missing folder")
            << QStringList{"{dir}/no/such/folder/x.txt"} << "{dir}/no/such/folder/x.txt"
            << "";
        QTest::newRow("a relative name, made absolute") << QStringList{"typed.txt"} << "{shown}/typed.txt"
                                                        << "";
        QTest::newRow("a path with & kept as it is") << QStringList{"{dir}/a&b && c.txt"} << "{dir}/a&b && c.txt"
                                                     << "";
        QTest::newRow("cancel after a choice keeps it") << QStringList{"{dir}/input.txt", kCancel} << "{dir}/input.txt"
                                                        << "input.txt";
        QTest::newRow("the same file again") << QStringList{"{dir}/input.txt", "{dir}/input.txt"} << "{dir}/input.txt"
                                             << "input.txt";
        QTest::newRow("another file replaces the first")
            << QStringList{"{dir}/input.txt", "{dir}/other.txt"} << "{dir}/other.txt"
            << "input.txt";
    }

    void choose()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, chosen);
        QFETCH(QString, nameFieldAtLastOpen);

        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        TDialogVisit visit;
        for (const QString& step : steps) {
            visit = ClickChooseAndAnswer(*window, Expanded(step, QString()));
            QVERIFY(visit.Answered);
            QVERIFY(visit.NameFieldFocusedAtOpen);  // typing goes straight into the name
        }

        const std::string expected = QFile::encodeName(Expanded(chosen, visit.FolderShown)).toStdString();
        QCOMPARE(*visit.NameFieldAtOpen, nameFieldAtLastOpen);
        QCOMPARE(ChosenFileName, expected);
        QCOMPARE(Form1->Label1->Caption(), expected);
        QCOMPARE(Form1->OpenDialog1->FileName, expected);
    }

    // A path typed key by key into the name field, in a folder of many files, then Enter: the
    // name field's completer lists the folder's matching files as the path is typed, and the
    // first Enter must open the file all the same, every time.
    void typedPathOpensWithEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");

        QTest::newRow("a whole path") << "{many}/c3.txt"
                                      << "{many}/c3.txt";
        QTest::newRow("a name alone") << "c3.txt"
                                      << "{many}/c3.txt";
        QTest::newRow("a whole path that other names begin with") << "{many}/c1"
                                                                  << "{many}/c1";
        QTest::newRow("a whole path of a missing file") << "{many}/d.txt"
                                                        << "{many}/d.txt";
        QTest::newRow("a whole path in another folder of many files") << "{others}/c3.txt"
                                                                      << "{others}/c3.txt";
    }

    void typedPathOpensWithEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);

        const QString many = folder_.filePath("many");
        const QString others = folder_.filePath("others");
        for (const QString& folder : {many, others}) {
            QVERIFY(QDir().mkpath(folder));
            for (int number = 1; number <= 30; ++number) {
                QFile file(QStringLiteral("%1/c%2.txt").arg(folder).arg(number));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QFile(many + "/c1").open(QIODevice::WriteOnly);
        QWidget* window = TopLevelNamed("Form1");
        QVERIFY(ShowActive(*window));
        typed.replace("{many}", many).replace("{others}", others);
        chosen.replace("{many}", many).replace("{others}", others);

        constexpr int kTries = 5;
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            // The dialog opens in the folder of many files, its name field holding the last choice.
            Form1->OpenDialog1->FileName = QFile::encodeName(many + "/c2.txt").toStdString();
            bool openedByEnter = false;
            TModalDriver driver([&](QWidget& dialog) {
                auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
                if (!fileDialog)
                    return;
                auto* nameField = fileDialog->findChild<QLineEdit*>("fileNameEdit");
                nameField->selectAll();
                QTest::keyClicks(nameField, typed, Qt::NoModifier, 5);
                QTest::keyClick(nameField, Qt::Key_Return);
                openedByEnter = !fileDialog->isVisible();
                if (!openedByEnter)
                    fileDialog->reject();
            });
            QTest::mouseClick(window->findChild<QPushButton*>("Button2"), Qt::LeftButton);
            QVERIFY(!driver.TimedOut());
            QVERIFY2(openedByEnter, qPrintable(QStringLiteral("Enter was ignored in try %1").arg(attempt)));
            QCOMPARE(ChosenFileName, QFile::encodeName(chosen).toStdString());
        }
    }

private:
    QString Expanded(QString text, const QString& shownFolder) const
    {
        return text.replace("{dir}", folder_.path()).replace("{shown}", shownFolder);
    }

    // Clicks Button2 and answers the dialog it opens, as a person typing the name would.
    TDialogVisit ClickChooseAndAnswer(QWidget& window, const QString& step)
    {
        TDialogVisit visit;
        TModalDriver driver([&](QWidget& dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
            if (!fileDialog)
                return;  // left to the driver's budget, which fails the test
            auto* nameField = fileDialog->findChild<QLineEdit*>("fileNameEdit");
            if (!visit.NameFieldAtOpen) {
                visit.NameFieldAtOpen = nameField->text();
                visit.NameFieldFocusedAtOpen = nameField->hasFocus();
            }
            visit.FolderShown = fileDialog->directory().absolutePath();
            if (step == kCancel) {
                fileDialog->reject();
                return;
            }
            nameField->setText(step);
            QTest::keyClick(nameField, Qt::Key_Return);
        });
        QTest::mouseClick(window.findChild<QPushButton*>("Button2"), Qt::LeftButton);
        visit.Answered = !driver.TimedOut() && visit.NameFieldAtOpen.has_value();
        return visit;
    }

    QTemporaryDir folder_;
};

WINDOW_TEST_MAIN(ChooseFile)

#include "choose_file_test.moc"
