/*
 * Shows a weather forecast for the city set in frmProcess, with a list of periods, a picture, a
 * large temperature and wind, pressure, humidity and percentage lines. GetWeather5days starts a
 * download whose finished signal reaches showAnswer. showAnswer parses the answer, fills the list
 * and shows the second period. Any failure clears everything and raises the covering hint frame
 * with its setup button. periods_, shownEntry_ and the list's item data stay in step: each row
 * carries a period's position, and entryPeriod maps a row back to its period.
 */
#include "WeatherPanel.h"

#include "core/SourceText.h"
#include "core/WindowHelpers.h"

#include "frmWeather.h"
#include "core/Fatal.h"
#include "core/Options.h"
#include "core/Resources.h"
#include "core/frmProcess.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Web.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace {

// While the hint covers the forecast, Tab passes over the forecast's controls.
void coverForecast(WeatherPanel& panel, bool covered)
{
    // Covered, the list takes no focus at all; uncovered, it takes focus by Tab and click, while
    // the two labels take it by Tab only.
    panel.Combo3->setFocusPolicy(covered ? Qt::NoFocus : Qt::StrongFocus);
    for (QLabel* control : {panel.Label3, panel.Image3})
        control->setFocusPolicy(covered ? Qt::NoFocus : Qt::TabFocus);
}

// The period's date, then in brackets the language text keyed by PeriodKey of its hour.
QString periodCaption(const ForecastPeriod& period)
{
    return period.date + s(" (") + GetLangText(PeriodKey(period.hour)) + s(")");
}

}  // namespace

WeatherPanel::WeatherPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(s("WeatherPanel"));
    setFixedSize(Px(3000), Px(2700));

    Combo3 = new QComboBox(this);
    Combo3->setObjectName(s("Combo3"));
    Place(Combo3, 0, 0, 3000, 345);
    // Fills, clears and resets of the list run under a QSignalBlocker, so only the user's picks
    // reach Combo3_Click.
    connect(Combo3, &QComboBox::currentIndexChanged, this, &WeatherPanel::Combo3_Click);

    Image2 = MakeControl<QLabel>(this, "Image2", 60, 480, 720, 720);
    Image2->setAlignment(Qt::AlignCenter);

    Label3 = MakeControl<QLabel>(this, "Label3", 900, 480, 2100, 450);
    QFont big = Label3->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    Label3->setFont(big);
    // A click on the temperature only emits todayRequested; the panel does nothing else with it.
    OnClick(Label3, [this] { Label3_Click(); });

    Label4 = MakeControl<QLabel>(this, "Label4", 900, 945, 2100, 300);
    Label13 = MakeControl<QLabel>(this, "Label13", 60, 1380, 2940, 285);
    Label14 = MakeControl<QLabel>(this, "Label14", 60, 1665, 2940, 285);
    Label15 = MakeControl<QLabel>(this, "Label15", 60, 1950, 2940, 285);

    Image3 = MakeControl<QLabel>(this, "Image3", 2640, 2340, 360, 360);
    Image3->setPixmap(ToolbarIcon(s("options")).pixmap(Px(360), Px(360)));
    Image3->setCursor(Qt::PointingHandCursor);
    OnClick(Image3, [this] { Image3_Click(); });

    Picture3 = new QFrame(this);
    Picture3->setObjectName(s("Picture3"));
    Picture3->setFrameShape(QFrame::StyledPanel);
    Picture3->setAutoFillBackground(true);
    // The hint frame covers the whole panel and is raised above the forecast controls, so the
    // panel starts with the hint shown.
    Place(Picture3, 0, 0, 3000, 2700);
    Label5 = MakeControl<QLabel>(Picture3, "Label5", 150, 540, 2700, 900);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setWordWrap(true);
    Command2 = new QPushButton(Picture3);
    Command2->setObjectName(s("Command2"));
    Place(Command2, 450, 1560, 2100, 420);
    connect(Command2, &QPushButton::clicked, this, &WeatherPanel::Command2_Click);
    Picture3->raise();
    coverForecast(*this, true);
}

void WeatherPanel::GetWeather5days()
{
    frmProcess& process = Forms::Get<frmProcess>();
    // The time is stored before the city check, so an attempt without a city counts as an update
    // too.
    process.LastWeatherUpdate = Clock::TickNow();
    // Without a city, any running download is deleted, so its answer cannot replace the hint
    // later.
    if (!HasWeatherCity(process.WeatherCityId)) {
        delete download_.data();
        clearForecast();
        showHint();
        return;
    }
    const QString url = ForecastUrl(process.WeatherCityId);
    // A download already running for the same URL is left to finish; a different URL replaces it.
    if (IsLoading() && download_->Url() == url)
        return;
    // Deleting the old download first means only the newest request can reach showAnswer.
    delete download_.data();
    download_ = new Web::Download(url, this);
    connect(download_, &Web::Download::finished, this, &WeatherPanel::showAnswer);
}

bool WeatherPanel::IsLoading() const { return download_ && download_->IsRunning(); }

void WeatherPanel::showAnswer(const QByteArray& answer, bool ok)
{
    // A failed transfer skips parsing; ParseForecast can also clear ok for an answer it cannot
    // read.
    QList<ForecastPeriod> periods = ok ? ParseForecast(answer, &ok) : QList<ForecastPeriod>();
    clearForecast();
    // The second period (index 1) is shown first, so at least two are needed. For example, an
    // answer with a single period ends in the hint.
    if (!ok || periods.size() < 2) {
        showHint();
        return;
    }
    periods_ = std::move(periods);
    {
        const QSignalBlocker blocker(Combo3);
        // Each row stores the period's position as item data; entryPeriod finds the period by it,
        // not by row.
        for (const ForecastPeriod& period : std::as_const(periods_))
            Combo3->addItem(periodCaption(period), period.position);
        Combo3->setCurrentIndex(1);
    }
    // If that period's picture or temperature cannot be produced, the list just filled is cleared
    // again.
    if (!showPeriod(periods_.at(1))) {
        clearForecast();
        showHint();
        return;
    }
    shownEntry_ = 1;
    Picture3->hide();
    coverForecast(*this, false);
}

void WeatherPanel::ShowForecast(int index)
{
    const ForecastPeriod* period = entryPeriod(index);
    if (period && showPeriod(*period)) {
        shownEntry_ = index;
        return;
    }
    // MsgBox runs its own event loop, in which the panel may be deleted; the QPointer is then null
    // and nothing more is touched.
    const QPointer<WeatherPanel> self(this);
    MsgBox(GetLangText(s("mes310")), vbExclamation, ProductName());
    if (!self)
        return;
    // The list goes back to the period the panel shows.
    const QSignalBlocker blocker(Combo3);
    // With signals blocked, Combo3_Click does not rerun ShowForecast. If nothing was shown yet,
    // shownEntry_ is -1 and the list is left with no selection.
    Combo3->setCurrentIndex(shownEntry_);
}

void WeatherPanel::ApplyLanguage()
{
    Label5->setText(GetLangText(s("mes311")));
    Command2->setText(GetLangText(s("mes312")));
    Image3->setToolTip(GetLangText(s("mes312")));
    Image3->setAccessibleName(Image3->toolTip());
    Combo3->setAccessibleName(GetLangText(s("mes419")));
    for (int i = 0; i < Combo3->count(); ++i) {
        if (const ForecastPeriod* period = entryPeriod(i))
            Combo3->setItemText(i, periodCaption(*period));
    }
    // The shown period is drawn again, so its labels pick up the new language texts.
    if (const ForecastPeriod* period = entryPeriod(shownEntry_))
        showPeriod(*period);
}

void WeatherPanel::Combo3_Click()
{
    // An index of -1, from an empty list, is ignored.
    if (Combo3->currentIndex() >= 0)
        ShowForecast(Combo3->currentIndex());
}

void WeatherPanel::Command2_Click() { openSetup(); }

void WeatherPanel::Image3_Click() { openSetup(); }

void WeatherPanel::Label3_Click() { emit todayRequested(); }

const ForecastPeriod* WeatherPanel::entryPeriod(int index) const
{
    // Rows out of range, or with data that is not an integer, give nullptr. The pointer into
    // periods_ holds only until periods_ is next cleared or replaced.
    if (index < 0 || index >= Combo3->count())
        return nullptr;
    bool ok = false;
    const int position = Combo3->itemData(index).toInt(&ok);
    for (const ForecastPeriod& period : periods_) {
        if (ok && period.position == position)
            return &period;
    }
    return nullptr;
}

bool WeatherPanel::showPeriod(const ForecastPeriod& period)
{
    const QPixmap picture = WeatherPicture(period.pict);
    // Fahrenheit is passed only when the stored unit is exactly "F".
    const bool fahrenheit = Forms::Get<frmProcess>().WeatherTempId == QLatin1String("F");
    QString temperature;
    // Both checks come before any label changes, so on failure the panel keeps the previous
    // period's display.
    if (picture.isNull() || !TemperatureText(period.tMin, period.tMax, fahrenheit, &temperature))
        return false;

    Image2->setPixmap(picture);
    Label3->setText(temperature);
    Label13->setText(GetLangText(s("mes319")) + s(": ") + period.windMin + s("-") + period.windMax + s(" ")
                     + GetLangText(s("mes322")));
    Label14->setText(GetLangText(s("mes320")) + s(": ") + period.pMin + s("-") + period.pMax);
    Label15->setText(GetLangText(s("mes321")) + s(": ") + period.hmidMin + s("-") + period.hmidMax);
    Label4->setText(s("~") + period.wpi + s("%"));
    return true;
}

void WeatherPanel::clearForecast()
{
    {
        const QSignalBlocker blocker(Combo3);
        Combo3->clear();
    }
    periods_.clear();
    // -1 means no period is shown; entryPeriod returns nullptr for it.
    shownEntry_ = -1;
    Image2->clear();
    for (QLabel* text : {Label3, Label4, Label13, Label14, Label15})
        text->clear();
}

void WeatherPanel::showHint()
{
    Picture3->show();
    Picture3->raise();
    coverForecast(*this, true);
}

void WeatherPanel::openSetup()
{
    // The top-level window is passed as owner only if it is a Form; otherwise qobject_cast gives
    // nullptr.
    Form* owner = qobject_cast<Form*>(window());
    Forms::Get<frmWeather>().ShowModal(owner);
}
