#pragma once

#include <QPointer>
#include <QWidget>

class GuideIntroView;

// One page of a GuideIntroView. It keeps a link back to the introduction that shows it and may hear
// when it comes into view and goes out of it. A page may also hand its introduction the standard parts
// of an introduction page (header, title, description, separator, picture), which the entrance
// animation brings in whenever the page is reached; the guide's own pages draw everything themselves
// and hand none.
class GuideIntroPanel : public QWidget
{
    Q_OBJECT
public:
    struct StandardParts
    {
        QPointer<QWidget> header;
        QPointer<QWidget> title;
        QPointer<QWidget> description;
        QPointer<QWidget> separator;
        QPointer<QWidget> image;
    };

    explicit GuideIntroPanel(const QRect& frame, QWidget* parent = nullptr);

    GuideIntroView* parentIntroductionView() const;
    void setParentIntroductionView(GuideIntroView* introduction);

    // Told by the introduction, around a move from one page to another.
    virtual void panelDidAppear() { }
    virtual void panelDidDisappear() { }

    const StandardParts& standardParts() const { return m_parts; }

protected:
    void setStandardParts(const StandardParts& parts) { m_parts = parts; }

private:
    QPointer<GuideIntroView> m_introduction;
    StandardParts m_parts;
};
