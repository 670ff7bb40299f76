#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QBarCategoryAxis;
class QBarSeries;
class QChart;
class QChartView;
class QScrollBar;
class QValueAxis;

namespace reports {

struct RankingBars;

// The ranking's bar chart: one series of red bars with their amounts above them, flat,
// on white, one bar per product in the order given, each named below it. However many
// products there are, every bar keeps a readable width: the series holds the bars that
// fit, from the one the scroll bar under the chart points to, while the title and the
// amount axis (scaled to the largest amount of all) stay in view.
class RankingChart : public QWidget {
    Q_OBJECT
public:
    // The narrowest room a bar and its gap get, in pixels.
    static constexpr int kLeastBarRoom = 36;

    explicit RankingChart(QWidget* parent = nullptr);

    QChartView* view() const { return view_; }
    QChart* chart() const;
    QBarSeries* series() const { return series_; }
    QBarCategoryAxis* categoryAxis() const { return categories_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    // How many bars are in view at once, and the first of them (0 for the first bar given).
    int barsInView() const;
    int firstBarInView() const;

    // Replaces the bars with the amounts and names given, under the title; the first bars
    // come into view.
    void showBars(const QString& title, const RankingBars& bars);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitBars();
    void showFrom(int firstBar);
    int barRoom() const;
    int plotWidth() const;

    QStringList labels_;
    QList<double> amounts_;
    QChartView* view_;
    QScrollBar* scrollBar_;
    QBarSeries* series_;
    QBarCategoryAxis* categories_;
    QValueAxis* amountAxis_;
};

} // namespace reports
