// Renders the README's pictures from the real windows: `sluchovka_screenshots <folder>`. Under
// qt6ct's platform theme it renders only the picture of the window in the face qt6ct forces.
#include "darkpalette.h"
#include "ui/appsetup.h"
#include "about/frmCoJe.h"
#include "about/frmHelp.h"
#include "window/frmSluchovka.h"
#include "window/frmSouhrn.h"
#include "window/setcompanion.h"
#include "settings/frmNastaveni.h"
#include "settings/frmZpusob.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>

using namespace sluchovka;
using sluchovka::testing::breezeDarkPalette;

namespace {

void save(QWidget &w, const QString &folder, const QString &name)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(QDir(folder).filePath(name));
}

void setTask(frmSluchovka &w, int clef, int abs1, int pos1, int abs2, int pos2)
{
    Ukol task{clef, std::make_shared<clsNota>(), std::make_shared<clsNota>(), Volny};
    task.Nota1->setAbsVyska(static_cast<std::int16_t>(abs1));
    task.Nota1->setPosuvka(static_cast<std::int16_t>(pos1));
    task.Nota2->setAbsVyska(static_cast<std::int16_t>(abs2));
    task.Nota2->setPosuvka(static_cast<std::int16_t>(pos2));
    w.drill().prepareTask(w.drill().Aktualni(), task);
    w.ShowTask();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    sluchovka::setUpApplication();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    if (QApplication::style()->name() == QLatin1String("qt6ct-style")) {
        frmSluchovka w;
        w.setRandomSource(std::make_unique<SeededRandom>(7));
        w.showModal = [](QDialog &) {};
        w.cmdStart_Click();
        setTask(w, 0, 25, 1, 30, 0);
        w.selectAnswer(AnswerGroup::Quality, 1);
        w.selectAnswer(AnswerGroup::Interval, 5);
        save(w, folder, QStringLiteral("desktop-font.png"));
        return 0;
    }
    const QPalette light = QApplication::palette();

    // On KDE's Breeze Dark from the start, answered wrongly, and a set that the desktop switches
    // to it while a right answer shows.
    {
        QApplication::setPalette(breezeDarkPalette());
        frmSluchovka dark;
        dark.setRandomSource(std::make_unique<SeededRandom>(7));
        dark.showModal = [](QDialog &) {};
        dark.cmdStart_Click();
        setTask(dark, 0, 25, 1, 30, 0);
        dark.tmrTimer_Timer();
        dark.selectAnswer(AnswerGroup::Interval, 4);
        save(dark, folder, QStringLiteral("main-dark.png"));
        QApplication::setPalette(light);
    }
    {
        frmSluchovka switched;
        switched.setRandomSource(std::make_unique<SeededRandom>(7));
        switched.showModal = [](QDialog &) {};
        switched.cmdStart_Click();
        setTask(switched, 0, 25, 1, 30, 0);
        switched.selectAnswer(AnswerGroup::Quality, 1);
        switched.selectAnswer(AnswerGroup::Interval, 5);
        save(switched, folder, QStringLiteral("switch-before.png"));
        QApplication::setPalette(breezeDarkPalette());
        save(switched, folder, QStringLiteral("switch-after.png"));
        QApplication::setPalette(light);
    }

    frmSluchovka w;
    w.setRandomSource(std::make_unique<SeededRandom>(7));
    w.showModal = [](QDialog &) {};
    w.cmdStart_Click();
    // Treble clef: F sharp up to D, a minor sixth.
    setTask(w, 0, 25, 1, 30, 0);
    w.tmrTimer_Timer();
    save(w, folder, QStringLiteral("main-task.png"));
    w.selectAnswer(AnswerGroup::Quality, 1);
    w.selectAnswer(AnswerGroup::Interval, 5);
    save(w, folder, QStringLiteral("main-right.png"));

    // A few more tasks of the set, two of them missed, for its summary.
    struct Answered { int clef, abs1, pos1, abs2, pos2, interval, quality; };
    const Answered more[] = {
        {2, 15, 0, 17, -1, 2, 1}, // bass clef, C up to Es: malá tercie, right
        {0, 26, 0, 29, 0, 4, 2},  // G up to C: čistá kvarta, answered as a kvinta
        {1, 22, 0, 26, 1, 4, 4},  // alto clef, C up to Gis: zvětšená kvinta, right
        {0, 24, 0, 30, 0, 5, 3},  // E up to D: malá septima, answered as a velká sexta
        {3, 21, 0, 25, 0, 4, 0},  // tenor clef, H up to F: zmenšená kvinta, right
    };
    for (const Answered &a : more) {
        while (w.drill().Prodleva() != -1)
            w.tmrTimer_Timer();
        setTask(w, a.clef, a.abs1, a.pos1, a.abs2, a.pos2);
        w.selectAnswer(AnswerGroup::Interval, a.interval);
        w.selectAnswer(AnswerGroup::Quality, a.quality);
    }
    w.companion().showSummary();
    save(*w.companion().summaryWindow(), folder, QStringLiteral("summary.png"));
    w.companion().summaryWindow()->hide();
    w.EndSet(false);

    // Construct mode in the bass clef, answered wrongly.
    frmZpusob &method = w.Zpusob();
    method.findChild<QRadioButton *>(QStringLiteral("optZpusob(1)"))->click();
    method.cmdOK_Click();
    w.applyZpusob();
    w.cmdStart_Click();
    setTask(w, 2, 16, -1, 20, 0);
    save(w, folder, QStringLiteral("construct-task.png"));
    w.selectAnswer(AnswerGroup::Letter, 5);
    w.selectAnswer(AnswerGroup::Accidental, 1);
    save(w, folder, QStringLiteral("construct-wrong.png"));
    w.EndSet(false);
    w.hide();

    save(w.Nastaveni(), folder, QStringLiteral("range-dialog.png"));
    w.Nastaveni().hide();
    save(method, folder, QStringLiteral("method-dialog.png"));
    method.hide();
    frmHelp help(&w);
    save(help, folder, QStringLiteral("help.png"));
    frmCoJe about(&w);
    save(about, folder, QStringLiteral("about.png"));
    return 0;
}
