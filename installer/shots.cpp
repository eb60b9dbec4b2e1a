// Walks the wizard of a package through its six pages and saves a picture of
// each, for looking at the layout.
//   setupshots <package> <language index> <output folder>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "installer/wizard.h"

using namespace brikolo::installer;
using namespace brikolo::setup;

// Takes a screenshot of each of the six wizard pages by driving the real form from a 30 ms timer
// that re-arms itself, so the event loop keeps painting between steps. Each tick waits until the
// next step's page is visible and has been for five ticks, saves its grab as a PNG named after the
// step in the output folder, and presses the button that leads on. The copy page is replaced by
// one that answers cancel, so nothing is installed. The last step cancels the group page, and the
// form's closed signal ends the run. Wrong arguments exit with 2, and a package that does not
// start exits with 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: setupshots <package> <language index> <output folder>\n");
        return 2;
    }
    const QString package = QString::fromLocal8Bit(argv[1]);
    const int language = QString::fromLocal8Bit(argv[2]).toInt();
    const QDir out(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(out.path());

    TSetupState state;
    TWizardServices services = DefaultWizardServices();
    services.OpenCopyPage = [](TSetupState&) { return ResultCancel; };
    TForm1 form(state, package, services);
    if (form.Status() != TStartupStatus::Ok) {
        std::fprintf(stderr, "setupshots: the package did not start\n");
        return 1;
    }
    form.cbLanguage->setCurrentIndex(language);
    TWizardPages& p = form.Pages;

    struct Step {
        QWidget* page;
        const char* name;
        std::function<void()> next;
    };
    const std::vector<Step> steps = {
        {&form, "1-language", [&] { form.butOk->click(); }},
        {p.Form2, "2-welcome", [&] { p.Form2->butNext->click(); }},
        {p.Form3, "3-userinfo",
         [&] {
             p.Form3->edUserCompany->setText(QStringLiteral("Brikolo Games"));
             p.Form3->butNext->click();
         }},
        {p.Form4, "4-confirm", [&] { p.Form4->butYes->click(); }},
        {p.Form5, "5-folder", [&] { p.Form5->butNext->click(); }},
        {p.Form6, "6-group", [&] { p.Form6->butCancel->click(); }},
    };
    size_t next = 0;
    int settle = 0;
    std::function<void()> tick = [&] {
        QTimer::singleShot(30, &form, tick);
        if (next >= steps.size() || !steps[next].page->isVisible()) return;
        if (++settle < 5) return;  // let the page paint
        settle = 0;
        const Step& s = steps[next++];
        if (s.page == p.Form3) p.Form3->edUserCompany->setText(QStringLiteral("Brikolo Games"));
        s.page->grab().save(out.filePath(QString::fromUtf8(s.name) + QStringLiteral(".png")));
        s.next();
    };
    QObject::connect(&form, &TForm1::closed, &app, &QApplication::quit);
    form.show();
    QTimer::singleShot(0, &form, tick);
    return app.exec();
}
