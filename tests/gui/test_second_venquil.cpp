// A second Venquil started while a real first one (another process, on the same display)
// holds the program folder: it asks every time whether to open read-only or quit, and keys
// that reach its question as it appears (typed for the first Venquil) answer nothing.
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include "gui/app/program_folder.h"
#include "gui/ui/main_window.h"
#include "program_fixture.h"
#include "support.h"

using namespace venquil;

namespace {

// Posts Return, R and Q to the folder question the moment it is shown: what a user typing
// into the first Venquil sends when the question takes the keyboard.
class KeysAsTheQuestionAppears : public QObject {
public:
    int questions = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "FolderInUse") {
            ++questions;
            for (const auto& [key, text] : {std::pair{Qt::Key_Return, "\r"},
                                            std::pair{Qt::Key_R, "r"}, std::pair{Qt::Key_Q, "q"}}) {
                QCoreApplication::postEvent(
                    watched, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
                QCoreApplication::postEvent(
                    watched, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            }
        }
        return false;
    }
};

QByteArray LockHolder(const QString& home) {
    QFile file(home + "/venquil.lock");
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

}  // namespace

class SecondVenquilTest : public QObject {
    Q_OBJECT

private slots:
    void AsksEveryTimeWhileARealFirstHoldsTheFolder() {
        test::ProgramFolderFixture f;
        f.KnownUser();
        QProcess first;
        first.setProgram(QStringLiteral(VENQUIL_PROGRAM));
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start();
        QVERIFY(first.waitForStarted());
        const QByteArray pid = QByteArray::number(first.processId());
        // The first Venquil holds the folder once its lock names it.
        QVERIFY(QTest::qWaitFor([&] { return LockHolder(f.home) == pid; }, 120000));

        KeysAsTheQuestionAppears keys;
        qApp->installEventFilter(&keys);
        for (int round = 0; round < 4; ++round) {
            const bool look = round % 2 == 0;
            QString told;
            auto answer = test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
                told = box->text();
                QVERIFY(box->isVisible());  // the keys answered nothing
                QVERIFY(test::ClickWhenEnabled(box, look ? "Open &Read-Only" : "&Quit"));
            });
            bool started = false;
            auto program = f.Start(&started);
            QCOMPARE(keys.questions, round + 1);
            QVERIFY2(answer->answered, "the question was answered before anyone read it");
            QVERIFY(told.contains("is in use by another Venquil (process " + pid + ")"));
            QCOMPARE(started, look);
            if (look) {
                QVERIFY(program->Window()->IsReadOnly());
                program->Window()->close();
            }
        }
        qApp->removeEventFilter(&keys);

        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(LockHolder(f.home), pid);
        first.kill();
        QVERIFY(first.waitForFinished());
    }
};

VENQUIL_GUI_TEST(SecondVenquilTest);
#include "test_second_venquil.moc"
