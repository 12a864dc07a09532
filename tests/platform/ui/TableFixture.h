#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

// A cell that writes its selection calls into the fixture's log, named by the row it shows.
class ProbeCell : public TableViewCell
{
public:
    ProbeCell(Style style, const QString& reuseIdentifier, QStringList* log)
        : TableViewCell(style, reuseIdentifier)
        , m_log(log)
    { }

    void setSelected(bool selected, bool animated) override
    {
        if (m_log)
            m_log->append(QStringLiteral("%1.setSelected(%2)").arg(objectName()).arg(selected));
        TableViewCell::setSelected(selected, animated);
    }

private:
    QStringList* m_log;
};

// Rows scripted by the test: counts per section, heights, reuse identifiers and titles. It records the
// rows asked for and, in one log, the delegate calls and the cells' selection calls in their order.
class ScriptedRows final : public QObject, public TableViewDataSource, public TableViewDelegate
{
public:
    QList<int> rows { 20 };
    std::function<std::optional<int>(const IndexPath&)> height = [](const IndexPath&) { return std::nullopt; };
    std::function<QString(const IndexPath&)> identifier = [](const IndexPath&) { return QStringLiteral("cell"); };
    bool dequeues = true;
    QStringList headerTitles;
    QStringList footerTitles;
    QList<std::optional<int>> headerHeights;
    // Runs on every cell handed out, after its title is set.
    std::function<void(TableView*, const IndexPath&, ProbeCell*)> configure;

    QList<IndexPath> asked;
    int heightsAsked = 0;
    int created = 0;
    QStringList log;
    bool logScrolls = false;

    int numberOfSections(TableView*) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView*, int section) override { return rows.value(section); }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override
    {
        asked << path;
        const QString id = identifier(path);
        ProbeCell* cell = nullptr;
        if (dequeues) {
            TableViewCell* pooled = table->dequeueReusableCell(id);
            cell = dynamic_cast<ProbeCell*>(pooled);
            if (pooled && (!cell || pooled->reuseIdentifier() != id))
                qFatal("a cell came back from another identifier's pool");
        }
        if (!cell) {
            cell = new ProbeCell(TableViewCell::Style::Value1, id, &log);
            ++created;
        }
        cell->textLabel()->setText(QStringLiteral("Row %1").arg(path.row));
        if (configure)
            configure(table, path, cell);
        return cell;
    }
    QString titleForHeaderInSection(TableView*, int section) override { return headerTitles.value(section); }
    QString titleForFooterInSection(TableView*, int section) override { return footerTitles.value(section); }

    std::optional<int> heightForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        ++heightsAsked;
        return height(path);
    }
    std::optional<int> heightForHeaderInSection(TableView*, int section) override
    {
        return headerHeights.value(section);
    }

    void didSelectRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        log << QStringLiteral("didSelect(%1,%2)").arg(path.section).arg(path.row);
    }
    void didDeselectRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        log << QStringLiteral("didDeselect(%1,%2)").arg(path.section).arg(path.row);
    }
    void scrollViewDidScroll(TableView*) override
    {
        // Scrolls come in runs; one entry per run keeps the order readable.
        if (logScrolls && log.value(log.size() - 1) != QLatin1String("didScroll"))
            log << QStringLiteral("didScroll");
    }
    void scrollViewWillBeginDragging(TableView*) override { log << QStringLiteral("willBeginDragging"); }
    void scrollViewDidEndDragging(TableView*, bool willDecelerate) override
    {
        log << QStringLiteral("didEndDragging(%1)").arg(willDecelerate);
    }
    void scrollViewDidEndDecelerating(TableView*) override { log << QStringLiteral("didEndDecelerating"); }
};

// A table filling an offscreen window of the phone's size.
struct TableHost
{
    explicit TableHost(TableView::Style style = TableView::Style::Plain)
        : window(std::make_unique<Window>(QSize(375, 667)))
    {
        table = new TableView(style, window.get());
        table->setGeometry(window->rect());
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window->show();
    }

    // Declared first so it outlives the table that asks it.
    ScriptedRows rows;
    std::unique_ptr<Window> window;
    TableView* table = nullptr;
};
