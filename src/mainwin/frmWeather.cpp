/*
 * Lets the user pick the city for weather forecasts. A typed name starts a city-search download,
 * and the cities in the answer fill two parallel combo boxes: Combo1 shows each entry, and the
 * hidden Combo2 holds its id at the same index. The stored city is loaded into the same pair by
 * Form_Load. Combo1's index change keeps Combo2 in step, and updateOk enables OK only while both
 * indexes agree. OK writes the name, id and unit to the options and to frmProcess, then asks the
 * main window to fetch the forecast.
 */
#include "frmWeather.h"

#include "WeatherForecast.h"
#include "WeatherPanel.h"
#include "core/Fatal.h"
#include "core/LanguageCodes.h"
#include "core/OpenURL.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/SourceText.h"
#include "core/WindowHelpers.h"
#include "core/clsINI.h"
#include "core/frmProcess.h"
#include "mainwin/frmMain.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Web.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

frmWeather::frmWeather()
    : Form(s("frmWeather"), DialogWindow)
{
    setFixedSize(Px(5700), Px(4200));

    Label5 = MakeControl<QLabel>(this, "Label5", 240, 180, 4440, 375);
    QFont heading = Label5->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    Label5->setFont(heading);

    Image2 = MakeControl<QLabel>(this, "Image2", 4800, 120, 720, 720);
    Image2->setPixmap(WeatherPicture(s("_1_sun_cl.gif")));
    Image2->setCursor(Qt::PointingHandCursor);
    // The tooltip shows the page that a click on the picture opens, and it also serves as the
    // picture's accessible name.
    Image2->setToolTip(WeatherServicePage());
    Image2->setAccessibleName(Image2->toolTip());
    OnClick(Image2, [this] { Image2_Click(); });

    Label12 = MakeControl<QLabel>(this, "Label12", 240, 600, 4440, 780);
    Label12->setWordWrap(true);
    Label12->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Frame2 = MakeControl<QGroupBox>(this, "Frame2", 240, 1500, 5220, 1440);
    Text1 = MakeControl<QLineEdit>(Frame2, "Text1", 180, 390, 3480, 375);
    Command1 = MakeControl<QPushButton>(Frame2, "Command1", 3780, 360, 1260, 435);
    Combo1 = MakeControl<QComboBox>(Frame2, "Combo1", 180, 900, 4860, 375);
    // Combo2 sits in Combo1's place and is never shown. It only carries the id for the entry at
    // the same index.
    Combo2 = MakeControl<QComboBox>(Frame2, "Combo2", 180, 900, 4860, 375);
    Combo1->hide();
    Combo2->hide();
    // Enter in the city box searches; elsewhere it is OK.
    Text1->setProperty("takesEnter", true);
    connect(Text1, &QLineEdit::returnPressed, this, &frmWeather::Command1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmWeather::Command1_Click);
    // Only Combo1 is connected; Combo2 is always set from it in Combo1_Click.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmWeather::Combo1_Click);

    Check1 = MakeControl<QCheckBox>(this, "Check1", 240, 3120, 3600, 330);
    Command3 = MakeControl<QPushButton>(this, "Command3", 2940, 3600, 1200, 435);
    Command2 = MakeControl<QPushButton>(this, "Command2", 4260, 3600, 1200, 435);
    // OK stays off until a city is selected; updateOk is what turns it on.
    Command3->setEnabled(false);
    connect(Command3, &QPushButton::clicked, this, &frmWeather::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &frmWeather::Command2_Click);
    SetCancelButton(Command2);
    SetDefaultButton(Command3);
}

void frmWeather::Form_Load()
{
    SetFormIcon(this, s("RES_0"), false);
    setWindowTitle(GetLangText(s("mes305")));
    Label5->setText(GetLangText(s("mes305")));
    Label12->setText(GetLangText(s("mes306")));
    Frame2->setTitle(GetLangText(s("mes307")) + s(":"));
    Command1->setText(GetLangText(s("mes308")));
    Text1->setAccessibleName(GetLangText(s("mes307")));
    Combo1->setAccessibleName(GetLangText(s("mes122")));
    Combo2->setAccessibleName(Combo1->accessibleName());
    Check1->setText(GetLangText(s("mes309")) + s(" - ° F"));
    Command3->setText(s("OK"));
    Command2->setText(GetLangText(s("cmd2")));

    // The stored city is offered only whole: a name without its id cannot be stored
    // again, nor an id without its name.
    const QString id = NoNul(ReadOption(s("General"), s("wcityid")));
    const QString name = NoNul(ReadOption(s("General"), s("wcityname")));
    if (!id.isEmpty() && !name.isEmpty()) {
        // showCities selects the stored city, which runs Combo1_Click, so Combo2 follows and OK is
        // enabled.
        addCity(name, id);
        showCities();
    }
    // Any stored unit other than "F" leaves the box unticked, so Celsius is the default.
    Check1->setChecked(NoNul(ReadOption(s("General"), s("wtempid"))) == QLatin1String("F"));
    updateOk();
}

void frmWeather::Command1_Click()
{
    const QString text = Text1->text().trimmed();
    // Blank text warns and keeps the cities already listed.
    if (text.isEmpty()) {
        MsgBox(GetLangText(s("mes134")) + s("!"), vbExclamation, ProductName());
        return;
    }
    // Clearing first keeps OK off while the download runs. The search button stays off until
    // showSearchAnswer, so only one search is pending.
    clearCities();
    Command1->setEnabled(false);

    const QString url = CitySearchUrl(text, LanguageCode(Forms::Get<frmProcess>().LanguageName));
    // An earlier download still running is deleted, which also drops its connection so its answer
    // never arrives. Deleting a null pointer does nothing.
    delete search_.data();
    search_ = new Web::Download(url, this);
    connect(search_, &Web::Download::finished, this, &frmWeather::showSearchAnswer);
    setCursor(Qt::BusyCursor);
}

void frmWeather::showSearchAnswer(const QByteArray& answer, bool ok)
{
    unsetCursor();
    // A failed download skips parsing. ParseCities is handed ok so that it can report an answer it
    // could not read.
    const QList<FoundCity> cities = ok ? ParseCities(answer, &ok) : QList<FoundCity>();
    for (const FoundCity& city : cities)
        addCity(city.Entry(), city.id);
    // With no cities, showCities hides the list and OK stays off.
    showCities();
    Command1->setEnabled(true);
    // The warning comes after the list is shown, so whatever was parsed stays selectable.
    if (!ok)
        MsgBox(GetLangText(s("mes333")), vbExclamation, ProductName());
}

// Unloading deletes a running download, so its finished signal never reaches a closed window.
void frmWeather::Form_Unload() { delete search_.data(); }

void frmWeather::Combo1_Click()
{
    // Keeping both indexes equal makes Combo2's current text the id of the entry shown in Combo1.
    Combo2->setCurrentIndex(Combo1->currentIndex());
    updateOk();
}

void frmWeather::Command3_Click()
{
    // This repeats updateOk's rule, so a name is never stored with another entry's id.
    if (Combo1->currentIndex() < 0 || Combo2->currentIndex() != Combo1->currentIndex())
        return;
    const QString name = Combo1->currentText();
    const QString id = Combo2->currentText();
    const QString unit = Check1->isChecked() ? s("F") : s("C");
    // All three values are written in one call. On failure, frmProcess keeps its old city and the
    // window stays open.
    if (!WriteOptions(s("General"), {{s("wcityname"), name}, {s("wcityid"), id}, {s("wtempid"), unit}})) {
        MsgBox(GetLangText(s("mes395")), vbExclamation, ProductName());
        return;
    }
    frmProcess& process = Forms::Get<frmProcess>();
    process.WeatherCityName = name;
    process.WeatherCityId = id;
    process.WeatherTempId = unit;

    // The window is unloaded only if it still exists after the main window's forecast request
    // returns.
    const QPointer<frmWeather> self(this);
    Forms::Get<frmMain>().GetWeather5days();
    if (self)
        Forms::Unload(this);
}

void frmWeather::Command2_Click() { Forms::Unload(this); }

void frmWeather::Image2_Click() { OpenURL(WeatherServicePage()); }

void frmWeather::addCity(const QString& entry, const QString& id)
{
    // Signals are held because Combo1 gets its item first. Adding into an empty Combo1 makes index
    // 0 current, and Combo1_Click would then move Combo2 to an index it does not yet have.
    const QSignalBlocker blocker1(Combo1);
    const QSignalBlocker blocker2(Combo2);
    Combo1->addItem(entry);
    Combo2->addItem(id);
}

void frmWeather::showCities()
{
    if (Combo1->count() == 0) {
        Combo1->hide();
        updateOk();
        return;
    }
    Combo1->show();
    {
        const QSignalBlocker blocker(Combo1);
        // Going to -1 silently first makes the next call a real change, so it emits even when
        // index 0 was already current after addItem.
        Combo1->setCurrentIndex(-1);
    }
    // Selecting runs Combo1's click: Combo2 follows and OK is enabled.
    Combo1->setCurrentIndex(0);
}

void frmWeather::clearCities()
{
    // With signals held, Combo1_Click does not run, so OK is updated explicitly below.
    const QSignalBlocker blocker1(Combo1);
    const QSignalBlocker blocker2(Combo2);
    Combo1->clear();
    Combo2->clear();
    Combo1->hide();
    updateOk();
}

void frmWeather::updateOk()
{
    // After clearCities both indexes are -1: they are equal, but the first test keeps OK off.
    Command3->setEnabled(Combo1->currentIndex() >= 0 && Combo2->currentIndex() == Combo1->currentIndex());
}
