// Choosing the file with "Выбор файла": the dialog's name field starts with the last confirmed
// name, a confirmed name (also of a missing file, in a missing folder, or holding "&") reaches
// the path label and ChosenFileName as the full path, byte for byte, and a cancel leaves both
// with the dialog's previous name, empty before the first confirmed choice. The name field has
// the focus when the dialog opens, so a person can type the name at once.

#include "window_test_support.h"

#include "app/unit1.h"
#include "conversion/conversion_state.h"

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
