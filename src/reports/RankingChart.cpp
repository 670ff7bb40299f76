#include "reports/RankingChart.h"

#include "reports/SalesRanking.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace reports {

namespace {

// Room beside the bars: the amount axis on the left and the chart's margins.
constexpr int kRoomBesideBars = 110;

int widestText(const QFont& font, const QStringList& texts) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest;
}

} // namespace

RankingChart::RankingChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartPanel"));
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->setVisible(false);

    series_ = new QBarSeries;
    series_->setObjectName(QStringLiteral("Series1"));
    series_->setBarWidth(0.7);
    series_->setLabelsVisible(true);
    series_->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series_->setLabelsFormat(QStringLiteral("@value"));
    series_->setLabelsPrecision(15);  // amounts as the table shows them, never in exponent form
    chart->addSeries(series_);

    categories_ = new QBarCategoryAxis;
    amountAxis_ = new QValueAxis;
    chart->addAxis(categories_, Qt::AlignBottom);
    chart->addAxis(amountAxis_, Qt::AlignLeft);
    series_->attachAxis(categories_);
    series_->attachAxis(amountAxis_);

    view_ = new QChartView(chart, this);
    view_->setObjectName(QStringLiteral("DBChart1"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setBackgroundBrush(Qt::white);
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName(QStringLiteral("ScrollBar1"));
    scrollBar_->setAccessibleName(QStringLiteral("图表滚动条"));
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, &RankingChart::showFrom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(scrollBar_);
}

QChart* RankingChart::chart() const {
    return view_->chart();
}

void RankingChart::showBars(const QString& title, const RankingBars& bars) {
    chart()->setTitle(title);
    labels_ = distinctBarLabels(bars.names);
    amounts_ = bars.amounts;
    const double largest = amounts_.isEmpty() ? 0 : *std::max_element(amounts_.begin(), amounts_.end());
    // Headroom above the highest bar for its amount.
    amountAxis_->setRange(0, largest > 0 ? largest * 1.15 : 1);
    amountAxis_->applyNiceNumbers();
    // Whole numbers once the steps are whole; small amounts keep their cents.
    amountAxis_->setLabelFormat(largest >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setValue(0);
    fitBars();
}

// The room of one bar: wide enough for its amount written above it.
int RankingChart::barRoom() const {
    QStringList amounts;
    for (const double amount : amounts_)
        amounts << QString::number(amount, 'g', 15);
    return std::max(kLeastBarRoom, widestText(QFont(), amounts) + 8);  // the bar sets' label font
}

int RankingChart::plotWidth() const {
    return std::max(kLeastBarRoom, view_->width() - kRoomBesideBars);
}

int RankingChart::barsInView() const {
    return std::min(int(labels_.size()), std::max(1, plotWidth() / barRoom()));
}

int RankingChart::firstBarInView() const {
    return scrollBar_->value();
}

// As many bars as fit in view, the scroll bar for the rest; names that do not fit under
// their bars stand upright.
void RankingChart::fitBars() {
    const int bars = int(labels_.size());
    const int inView = barsInView();
    {
        const QSignalBlocker quiet(scrollBar_);
        scrollBar_->setRange(0, std::max(0, bars - inView));
        scrollBar_->setPageStep(std::max(1, inView));
    }
    scrollBar_->setVisible(bars > inView);
    const int room = plotWidth() / std::max(1, inView);
    const bool namesFit = widestText(categories_->labelsFont(), labels_) + 8 <= room;
    categories_->setLabelsAngle(namesFit ? 0 : -90);
    showFrom(scrollBar_->value());
}

// The series takes the bars from the first one given on, as many as are in view.
void RankingChart::showFrom(int firstBar) {
    const int count = barsInView();
    series_->clear();
    auto* amounts = new QBarSet(QStringLiteral("SXJE"));
    amounts->setColor(Qt::red);
    amounts->setBorderColor(Qt::red);
    amounts->setLabelColor(Qt::black);
    amounts->append(amounts_.mid(firstBar, count));
    series_->append(amounts);
    categories_->clear();
    categories_->append(labels_.mid(firstBar, count));
}

void RankingChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitBars();
}

} // namespace reports
